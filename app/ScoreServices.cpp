#include "ScoreServices.h"

#include "ScoreClient.h"

#include "Core/GameManager.h"

#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>
#include <pk/files/FileWriter.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

namespace {

constexpr size_t KEY_BYTES = 16;

std::filesystem::path writable() { return pk::FileUtils::getInstance()->getWritablePath(); }

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The same game always gets the same file, so queueing it twice keeps one copy.
std::string outboxName(const std::string& body) {
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : body) hash = (hash ^ c) * 1099511628211ULL;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.json", static_cast<unsigned long long>(hash));
    return name;
}

void writeDurably(const std::filesystem::path& path, const std::string& text) {
    pk::FileWriter::getInstance()->writeReplacing(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace

ScoreServices::ScoreServices(PlatformServices& inner, std::string url, GameReplay& replay,
                             std::function<unsigned long()> frames)
    : inner_(inner), url_(std::move(url)), replay_(replay), frames_(std::move(frames)) {
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
    sendOutbox();
}

void ScoreServices::signIn() { pk::log("signIn: the score service at %s needs no sign-in", url_.c_str()); }

void ScoreServices::showLeaderboards() { inner_.openURL(url_ + "/"); }

void ScoreServices::submitScore(const std::string&, int64_t) {
    if (sentGame_ == replay_.games()) return;
    sentGame_ = replay_.games();
    if (!replay_.replayable()) {
        pk::log("scores: this game cannot be replayed (continued from a save without its chain), so it is not sent");
        return;
    }
    // Sent from inside the frame that lost the game: the replay runs to the end of that frame.
    const std::string text = replay_.toJson(frames_() + 1, GameManager::getInstance()->getScore(), playerKey());
    replay_.dropChain();
    // Queued games go first: the service hears an install's games in the order they were played,
    // so the best each claims to begin with can be held to the games before it.
    if (sendOutbox() && send(text)) return;
    std::error_code failed;
    std::filesystem::create_directories(writable() / OUTBOX, failed);
    writeDurably(writable() / OUTBOX / outboxName(text), text);
}

bool ScoreServices::sendOutbox() {
    std::error_code failed;
    // Oldest first, each file's time read once.
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> queued;
    for (const auto& entry : std::filesystem::directory_iterator(writable() / OUTBOX, failed)) {
        std::error_code unknown;
        if (entry.path().extension() == ".json") queued.emplace_back(entry.last_write_time(unknown), entry.path());
    }
    std::sort(queued.begin(), queued.end());
    bool all = true;
    bool sent = false;
    for (const auto& [written, path] : queued) {
        if (!send(readFile(path))) {
            all = false;
            break;
        }
        sent = std::filesystem::remove(path, failed) || sent;
    }
    // A sent game gone from memory only (the browser's storage) would come back, and go again.
    if (sent) pk::FileUtils::getInstance()->flushWritablePath();
    return all;
}

bool ScoreServices::send(const std::string& body) {
    const ScoreAnswer answer = postReplay(url_, body);
    if (answer.outcome == ScoreAnswer::Outcome::Unreachable) {
        pk::log("scores: %s did not take the game (%s); it waits in the outbox", url_.c_str(), answer.text.c_str());
        return false;
    }
    pk::log("scores: %s", answer.text.c_str());
    return true;
}

std::string ScoreServices::playerKey() {
    const std::filesystem::path path = writable() / PLAYER_KEY_FILE;
    std::string key = readFile(path);
    if (key.size() == 2 * KEY_BYTES && key.find_first_not_of("0123456789abcdef") == std::string::npos) return key;
    // From the system's generator: the game's own engines must not move for it.
    std::random_device device;
    key.clear();
    for (size_t i = 0; i < KEY_BYTES; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(device() & 0xff));
        key += pair;
    }
    writeDurably(path, key);
    return key;
}
