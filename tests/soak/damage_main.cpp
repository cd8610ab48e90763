// plonkit_damage: the game started on damaged saved files, on a read-only data folder and on a
// full disk. Each time it must start and run, show no impossible value, and leave the files it
// could not or need not write as they were. The folders are small tmpfs mounts where the machine
// allows mounting; otherwise those two cases are skipped with a message.

#include "Json.h"

#include "Core/ModeSave.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<uint8_t>>;

// A few seconds of play with trips to the background and a pause, each of which saves.
constexpr const char* PLAY = "4 key space\n4.5 background\n5 foreground\n6 key left\n6.5 key space\n"
                             "7 key p\n7.5 key p\n8 background\n8.5 foreground\n9 quit\n";

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Files savedFiles(const fs::path& dir) {
    Files files;
    for (const char* name : {"classic.sav", "endless.sav", "data.sav", "archievement.sav"}) {
        if (fs::exists(dir / name)) files[name] = readFile(dir / name);
    }
    return files;
}

// The values a player sees: the game's counters and the display's numbers.
std::string impossibleValue(const Json& dump) {
    const Json& game = dump["game"];
    for (const char* counter : {"score", "goal", "combo", "clock"}) {
        if (game[counter].number < 0) return std::string("a negative ").append(counter);
    }
    if (game["level"].number < 1 || game["level"].number > ModeSave::MAX_LEVEL)
        return "level " + std::to_string(game["level"].asInt());
    for (const auto& [label, text] : dump["hud"].fields) {
        if (text.text.find('-') != std::string::npos && text.text != "-" && text.text != "--")
            return label + " shows " + text.text;
    }
    return "";
}

class Checks {
public:
    // Runs the game on the folder; empty when it ran and showed nothing impossible.
    std::string play(const fs::path& dir, const std::string& input) {
        const fs::path script =
            fs::temp_directory_path() / ("plonkit-damage-input-" + std::to_string(getpid()) + ".txt");
        writeFile(script, std::vector<uint8_t>(input.begin(), input.end()));
        const fs::path dumpFile = fs::temp_directory_path() / ("plonkit-damage-" + std::to_string(getpid()) + ".json");
        const std::string command = std::string(PK_PLONKIT) + " --headless --mode classic --data-dir " + dir.string() +
                                    " --input " + script.string() + " --dump-state " + dumpFile.string() +
                                    " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        const std::vector<uint8_t> text = readFile(dumpFile);
        fs::remove(script);
        fs::remove(dumpFile);
        if (status != 0) return "the game did not run (status " + std::to_string(status) + ")";
        const std::optional<Json> dump = Json::parse(std::string(text.begin(), text.end()));
        if (!dump) return "the dump is no JSON";
        return impossibleValue(*dump);
    }

    void expect(const std::string& what, const std::string& problem) {
        ++cases_;
        if (problem.empty()) return;
        ++failed_;
        std::printf("damage %s: FAILED, %s\n", what.c_str(), problem.c_str());
    }

    int report() const {
        std::printf("damage: %d cases, %d failed\n", cases_, failed_);
        return failed_ ? 1 : 0;
    }

private:
    int cases_ = 0, failed_ = 0;
};

// The files a short game of each playable mode wrote, as a player's folder holds them.
Files playedFiles(Checks& checks, const fs::path& scratch) {
    fs::create_directories(scratch);
    checks.play(scratch, "4 key space\n5 key left\n5.5 key space\n6 background\n6.5 quit\n");
    return savedFiles(scratch);
}

std::string unchanged(const Files& before, const fs::path& dir, const std::string& except = "") {
    const Files after = savedFiles(dir);
    for (const auto& [name, bytes] : before) {
        if (name == except) continue;
        auto found = after.find(name);
        if (found == after.end()) return name + " is gone";
        // "data.sav" is written back at start when it was sound: the same bytes.
        if (found->second != bytes) return name + " changed";
    }
    return "";
}

void damagedFiles(Checks& checks, const Files& sound, const fs::path& dir) {
    std::mt19937 random(16);
    for (const auto& [name, bytes] : sound) {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> variants;
        for (size_t bit = 0; bit < bytes.size() * 8; bit += 97) {
            std::vector<uint8_t> flipped = bytes;
            flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            variants.push_back({"bit " + std::to_string(bit), flipped});
        }
        std::vector<uint8_t> inverted = bytes;
        for (uint8_t& byte : inverted) byte = static_cast<uint8_t>(~byte);
        variants.push_back({"every byte inverted", inverted});
        variants.push_back(
            {"cut in half",
             std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2))});
        std::vector<uint8_t> noise(bytes.size());
        for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
        variants.push_back({"random", noise});
        for (const auto& [how, damaged] : variants) {
            fs::remove_all(dir);
            fs::create_directories(dir);
            for (const auto& [other, content] : sound) writeFile(dir / other, content);
            writeFile(dir / name, damaged);
            const Files before = savedFiles(dir);
            std::string problem = checks.play(dir, "3 quit\n");
            if (problem.empty()) problem = unchanged(before, dir, name);
            checks.expect(name + " " + how, problem);
        }
    }
}

// The player's files on a small tmpfs at `dir`, made what `spoil` makes of it; then the game plays
// on it and must leave every file as it was. Skipped with a message where mounting is not allowed.
void onSmallFolder(Checks& checks, const Files& sound, const fs::path& dir, const char* what, int kilobytes,
                   bool (*spoil)(const fs::path& dir)) {
    fs::create_directories(dir);
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        std::printf("damage: %s skipped: cannot mount a tmpfs here (%s)\n", what, std::strerror(errno));
        return;
    }
    for (const auto& [name, bytes] : sound) writeFile(dir / name, bytes);
    std::string problem = spoil(dir) ? "" : "cannot make it so";
    if (problem.empty()) problem = checks.play(dir, PLAY);
    if (problem.empty()) problem = unchanged(sound, dir);
    checks.expect(what, problem);
    umount(dir.c_str());
}

bool makeReadOnly(const fs::path& dir) { return mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "") == 0; }

// Fills what is left, so that every new file fails to grow.
bool fill(const fs::path& dir) {
    std::ofstream filler(dir / "filler", std::ios::binary);
    const std::vector<char> block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {}
    return true;
}

} // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "plonkit-damage-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path root = pattern;
    Checks checks;
    const Files sound = playedFiles(checks, root / "played");
    damagedFiles(checks, sound, root / "damaged");
    onSmallFolder(checks, sound, root / "read-only", "read-only folder", 256, makeReadOnly);
    onSmallFolder(checks, sound, root / "full", "full disk", 64, fill);
    fs::remove_all(root);
    return checks.report();
}
