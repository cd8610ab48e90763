#pragma once
// The plonkit program run headless as a player would, one script at a time on a data directory
// of its own: the scripts' lines, the dumps they write, the saved files' bytes and the log.

#include "support/FileText.h"
#include "support/DumpReading.h"
#include "support/TempPath.h"
#include "support/UnexpectedAssertions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace playerrun {

namespace fs = std::filesystem;
using namespace dumpreading;

using pktest::slurp;

/// One dump, read by text search.
struct Dump {
    std::string json;

    std::string sceneName() const { return quotedAtStart(after(json, "\"sceneName\":")); }
    int mode() const { return std::atoi(after(json, "\"mode\":").c_str()); }
    int score() const { return std::atoi(after(json, "\"game\":{\"score\":").c_str()); }
    bool flag(const std::string& name) const {
        return after(json, "\"" + name + "\":", json.find("\"game\":{")).rfind("true", 0) == 0;
    }
    bool popupShown(const std::string& name) const {
        return json.find("{\"name\":\"" + name + "\",\"visible\":true") != std::string::npos;
    }
    int popupsShown() const {
        int shown = 0;
        const std::string popups = after(json, "\"popups\":[");
        for (size_t at = popups.find("\"visible\":true"); at != std::string::npos;
             at = popups.find("\"visible\":true", at + 1))
            ++shown;
        return shown;
    }
    int number(const std::string& key) const { return std::atoi(after(json, "\"" + key + "\":").c_str()); }
    /// The popup's entry in "popups".
    std::string popup(const std::string& name) const {
        const std::string entry = after(json, "{\"name\":\"" + name + "\",\"visible\":", json.find("\"popups\":["));
        return entry.substr(0, entry.find("]}"));
    }
    /// The text of a named label of a popup.
    std::string popupLabel(const std::string& name, const std::string& label) const {
        return quotedAtStart(after(after(popup(name), "\"labels\":{"), "\"" + label + "\":"));
    }
    bool popupShows(const std::string& name, const std::string& shown) const {
        return after(popup(name), "\"shown\":[").find("\"" + shown + "\"") != std::string::npos;
    }
    /// The landed cells of the board, top row first: '#' landed, '.' anything else, '/' between rows.
    std::string landed() const {
        const std::string board = after(json, "\"board\":[");
        std::string cells;
        for (char c : board.substr(0, board.find(']'))) {
            if (c == '#' || c == '.') cells += c;
            if (c == '@') cells += '.';
            if (c == ',') cells += '/';
        }
        return cells;
    }
    /// The item with the keyboard highlight; empty when none has it.
    std::string focus() const { return quotedAtStart(after(json, "\"focus\":")); }
    int callsTo(const std::string& service) const {
        int calls = 0;
        const std::string pattern = "{\"name\":\"" + service + "\"";
        for (size_t at = json.find(pattern, json.find("\"services\":[")); at != std::string::npos;
             at = json.find(pattern, at + 1))
            ++calls;
        return calls;
    }
    bool calls(const std::string& service) const { return callsTo(service) > 0; }
    /// The centre of the dumped button, as an input line's X Y; empty when it is not listed.
    std::string centreOf(const std::string& name) const {
        for (const Button& b : buttonsOf(json))
            if (b.name == name) return std::to_string(b.x + b.w / 2) + " " + std::to_string(b.y + b.h / 2);
        return "";
    }
};

inline int32_t int32At(const std::string& bytes, size_t offset) {
    if (bytes.size() < offset + 4) return -1;
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[offset + i])) << (8 * i);
    return int32_t(value);
}

/// Offsets in the saved files.
constexpr size_t CLASSIC_BEST_AT = 6;
constexpr size_t SAVED_SCORE_AT = 812;
constexpr size_t CAN_CONTINUE_AT = 848;

class PlayerRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = pktest::tempPath(std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// Runs the script with the options on the data directory as it is now; returns the log.
    std::string play(const std::string& script, const std::string& options = "") {
        std::ofstream(dir_ / "script.txt") << script;
        const std::string command = "cd '" + dir_.string() +
                                    "' && '" PK_PLONKIT "' --headless --seed 7 --data-dir data --input script.txt " +
                                    options + " >/dev/null 2>log.txt";
        EXPECT_EQ(std::system(command.c_str()), 0) << script;
        const std::string log = slurp(dir_ / "log.txt");
        pktest::expectNoAssertionIn(log);
        return log;
    }
    Dump dump(const std::string& name) const { return {slurp(dir_ / name)}; }
    std::string saved(const std::string& file) const { return slurp(dir_ / "data" / file); }
    bool continues(const std::string& file) const {
        const std::string bytes = saved(file);
        return bytes.size() > CAN_CONTINUE_AT && bytes[CAN_CONTINUE_AT] == 1;
    }
    /// Hard drops (the d-pad's up, which no popup presses on) every 0.3 s from `from` to `to`.
    static std::string drops(double from, double to) {
        std::string lines;
        for (double at = from; at < to; at += 0.3) lines += std::to_string(at) + " key pad-up\n";
        return lines;
    }
    /// A game of the mode in progress, saved as the app went to the background.
    void saveGameInProgress(const std::string& mode) {
        play("4.5 key space\n5 key space\n6 background\n6.5 quit\n", "--mode " + mode);
        ASSERT_TRUE(continues(mode + ".sav")) << mode;
    }

    fs::path dir_;
};

} // namespace playerrun
