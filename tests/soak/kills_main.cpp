// plonkit_kills: kills the game at random moments while it saves every few frames, then checks
// what is on disk: each saved file is absent or whole (a saved game byte for byte a version that
// was written), and the game started again on the folder restores the saved
// game's board and score. See --help.

#include "Bot.h"
#include "Frontends.h"
#include "Json.h"
#include "ModeStart.h"

#include "App/GameApp.h"
#include "App/StateDump.h"
#include "Core/GameManager.h"
#include "Core/ModeSave.h"
#include "Core/ModeTable.h"
#include "Persistence/Archievement.h"
#include "Persistence/UserData.h"

#include <pk/base/Log.h>
#include <pk/base/Random.h>
#include <pk/files/FileUtils.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* HELP = R"(plonkit_kills: kills the game while it saves, then checks the files.
  --kills N    how many kills (default 20)
  --seed N     the first kill's seed (default 1)
  --jobs N     kills at once (default the number of cores)
  --out DIR    where a failed kill leaves its data folder (default kill-failures)
Exit status 0 when every kill left sound files, 1 otherwise, 2 for a bad option.
)";

// Each version of the saved game this program asks for is logged before it is written, and each
// the game writes by itself once it is written, so the checker knows what a write cut short may
// leave: the version before it or its own.
constexpr const char* VERSIONS = "versions.log";

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ── the game that is killed ──

void logVersion(std::ofstream& versions, const std::vector<uint8_t>& bytes) {
    versions.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    versions.flush();
}

[[noreturn]] void saveUntilKilled(const fs::path& dir, const std::string& mode, uint32_t seed) {
    std::ofstream versions(dir / VERSIONS, std::ios::binary | std::ios::app);
    // The game saves on its own too (pauses, trips to the background, a lost game's erase): each
    // version it finished writing joins the log.
    const std::string saved = std::string("#save ") + findModeNamed(mode)->saveFile;
    pk::setLogSink([&versions, saved, file = dir / findModeNamed(mode)->saveFile](const std::string& line) {
        if (line == saved) logVersion(versions, readFile(file));
    });
    pk::FileUtils::getInstance()->setResourceRoot(PK_RESOURCE_DIR);
    pk::FileUtils::getInstance()->setWritablePath(dir.string() + "/");
    pk::seedRandomEngine(seed);
    GameApp app;
    startChosenMode(mode, app);
    Options options;
    options.headless = true;
    std::string error;
    std::unique_ptr<Frontend> frontend = launchHeadless(app, options, error);
    if (!frontend) _exit(3);
    Bot bot(seed);
    std::mt19937 random(seed);
    StateDump::SoundMark sounds;
    const eGameMode id = findModeNamed(mode)->id;
    Json dump;
    for (;;) {
        const unsigned long frame = frontend->framesRun();
        if (bot.choosesAt(frame))
            dump = Json::parse(StateDump::toJson(frame, frontend->now(), sounds)).value_or(Json{});
        for (const ScriptEvent& event : bot.eventsFor(frame, frontend->now(), dump)) frontend->deliver(event);
        frontend->runFrame();
        if (std::uniform_int_distribution<int>(0, 3)(random) != 0) continue;
        logVersion(versions, GameManager::getInstance()->getCurrGameState().toBytes());
        UserData::getInstance()->saveMode(id);
        UserData::getInstance()->saveData();
        UserData::getInstance()->saveArchievement();
    }
}

// ── the checks after the kill ──

// The file must be a version that was asked for, whole: the last two logged (the previous one or
// the one being written), or one the game was writing by itself when the kill came, which is then
// an erased record or one it wrote before (its new version is logged only once it is written).
std::string checkSavedGame(const fs::path& dir, const ModeEntry& mode) {
    const fs::path file = dir / mode.saveFile;
    if (!fs::exists(file)) return "";
    const std::vector<uint8_t> bytes = readFile(file);
    const std::vector<uint8_t> log = readFile(dir / VERSIONS);
    if (bytes == ModeSave{}.toBytes()) return "";
    for (size_t at = 0; bytes.size() == ModeSave::FILE_SIZE && at + ModeSave::FILE_SIZE <= log.size();
         at += ModeSave::FILE_SIZE) {
        const auto start = log.begin() + static_cast<std::ptrdiff_t>(at);
        if (std::equal(bytes.begin(), bytes.end(), start)) return "";
    }
    return std::string(mode.saveFile) + " is no version that was written whole (" + std::to_string(bytes.size()) +
           " bytes)";
}

std::string checkSettings(const fs::path& dir) {
    if (fs::exists(dir / "data.sav") && readFile(dir / "data.sav").size() != UserData::DATA_FILE_SIZE) {
        return "data.sav is not whole";
    }
    const fs::path achievements = dir / "archievement.sav";
    if (fs::exists(achievements)) {
        const std::vector<uint8_t> bytes = readFile(achievements);
        if (bytes.size() != Archievement::FILE_SIZE || !Archievement::fromBytes(bytes))
            return "archievement.sav is not whole";
    }
    return "";
}

// How many kills left a saved game to continue, whose restore was then compared.
std::atomic<int> restoresCompared{0};

// The game started again on the folder shows the saved game's board and score.
std::string checkRestore(const fs::path& dir, const ModeEntry& mode) {
    const std::optional<ModeSave> saved = ModeSave::fromBytes(readFile(dir / mode.saveFile));
    const std::string dumpFile = (dir / "restored.json").string();
    const std::string command = std::string(PK_PLONKIT) + " --headless --mode " + mode.name +
                                " --frames 3 --data-dir " + dir.string() + " --dump-state " + dumpFile +
                                " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return "the game does not start again on the folder";
    std::ifstream in(dumpFile);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<Json> dump = Json::parse(text);
    if (!dump) return "the restarted game's dump is no JSON";
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".tmp") return entry.path().filename().string() + " is left after a restart";
    }
    if (!saved || !saved->canContinue) return "";
    ++restoresCompared;
    const int score = (*dump)["game"]["score"].asInt();
    if (score != saved->score)
        return "restored score " + std::to_string(score) + ", saved " + std::to_string(saved->score);
    const std::vector<Json>& rows = (*dump)["board"].items;
    for (int row = 0; row < ModeSave::Rows; ++row) {
        const std::string& line = rows[rows.size() - 1 - static_cast<size_t>(row)].text;
        for (int column = 0; column < ModeSave::Columns; ++column) {
            if ((line[static_cast<size_t>(column)] == '#') != (saved->cell(column, row) == 1)) {
                return "restored board differs from the saved one at (" + std::to_string(column) + "," +
                       std::to_string(row) + ")";
            }
        }
    }
    return "";
}

std::string killOnce(const fs::path& dir, const ModeEntry& mode, uint32_t seed) {
    const pid_t pid = fork();
    if (pid == 0) saveUntilKilled(dir, mode.name, seed);
    std::mt19937 random(seed);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(300, 3000)(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) return "the game ended before it was killed (status " + std::to_string(status) + ")";
    if (std::string problem = checkSavedGame(dir, mode); !problem.empty()) return problem;
    if (std::string problem = checkSettings(dir); !problem.empty()) return problem;
    return checkRestore(dir, mode);
}

} // namespace

int main(int argc, char** argv) {
    int kills = 20, jobs = static_cast<int>(std::thread::hardware_concurrency());
    uint32_t seed = 1;
    std::string out = "kill-failures";
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            std::fputs(HELP, stdout);
            return 0;
        }
        if (i + 1 >= argc) return std::fputs(HELP, stderr), 2;
        const char* value = argv[++i];
        if (option == "--kills") kills = std::atoi(value);
        else if (option == "--seed") seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        else if (option == "--jobs") jobs = std::atoi(value);
        else if (option == "--out") out = value;
        else return std::fputs(HELP, stderr), 2;
    }
    std::vector<const ModeEntry*> modes;
    for (const ModeEntry& mode : MODES) modes.push_back(&mode);
    int failed = 0, done = 0;
    std::vector<std::thread> workers;
    std::mutex lock;
    for (int worker = 0; worker < std::max(1, jobs); ++worker) {
        workers.emplace_back([&] {
            for (;;) {
                int index = 0;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    if (done >= kills) return;
                    index = done++;
                }
                const uint32_t kill = seed + static_cast<uint32_t>(index);
                const ModeEntry& mode = *modes[static_cast<size_t>(index) % modes.size()];
                std::string pattern = (fs::temp_directory_path() / "plonkit-kill-XXXXXX").string();
                if (!mkdtemp(pattern.data())) continue;
                const std::string problem = killOnce(pattern, mode, kill);
                std::lock_guard<std::mutex> guard(lock);
                if (problem.empty()) {
                    fs::remove_all(pattern);
                    continue;
                }
                ++failed;
                const fs::path kept = fs::path(out) / (std::string(mode.name) + "-" + std::to_string(kill));
                fs::create_directories(kept.parent_path());
                fs::rename(pattern, kept);
                std::printf("kill %s seed %u: FAILED, %s; files in %s\n", mode.name, kill, problem.c_str(),
                            kept.c_str());
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    std::printf("kills: %d, %d failed; %d left a game to continue, restored as saved\n", kills, failed,
                restoresCompared.load());
    return failed ? 1 : 0;
}
