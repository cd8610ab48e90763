// The plonkit program run headless with --mode: whole games to their end in every mode (the time
// mode by running out of time and by a loss), garbage rows in the endless mode, a saved game
// carried into the next run, and mode names it does not know.

#include "support/FileText.h"
#include "support/UnexpectedAssertions.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using pktest::slurp;

/// Just enough of the dump to read it: the text right after `"key":`, searched after `within`.
std::string valueOf(const std::string& json, const std::string& key, const std::string& within = "") {
    // This only moves the starting point: the search is not confined to the object named by within
    // and can run on past its end.
    const size_t from = within.empty() ? 0 : json.find("\"" + within + "\":");
    if (from == std::string::npos) return "";
    const size_t at = json.find("\"" + key + "\":", from);
    if (at == std::string::npos) return "";
    // The 3 covers two quotes and the colon: for "mode":3 found at 0, the key's 4 letters put the
    // value at 7.
    const size_t start = at + key.size() + 3;
    // A quoted value is first skipped to its closing quote, so a comma inside it does not cut it
    // short. The quotes stay in the result, which is why the tests compare with "\"menu\"" and not
    // with the bare word.
    const size_t end = json.find_first_of(",}]", json[start] == '"' ? json.find('"', start + 1) : start);
    return json.substr(start, end - start);
}

// A missing key or a null reads as 0, so a test that must tell those apart uses valueOf.
int intOf(const std::string& json, const std::string& key, const std::string& within = "") {
    return std::atoi(valueOf(json, key, within).c_str());
}

/// The board's rows, top row first.
std::vector<std::string> boardOf(const std::string& json) {
    std::vector<std::string> rows;
    size_t at = json.find("\"board\":[");
    if (at == std::string::npos) return rows;
    // Steps over the 9 characters of "board":[ to the first row's opening quote.
    at += 9;
    // Expects rows with no blanks between them; the closing bracket, or an empty board, ends the
    // loop.
    while (json[at] == '"') {
        const size_t end = json.find('"', at + 1);
        rows.push_back(json.substr(at + 1, end - at - 1));
        at = end + 1;
        if (json[at] == ',') ++at;
    }
    return rows;
}

// Built by appending: GCC 12 at -O2 misreads `"d" + std::to_string(n)` as an overlapping copy.
std::string dumpFile(int tenth) {
    std::string name = "d";
    name += std::to_string(tenth);
    name += ".json";
    return name;
}

// Only '#' counts as landed; a cell drawn with any other character is left out.
int cellsIn(const std::string& row) { return int(std::count(row.begin(), row.end(), '#')); }

int landedCells(const std::vector<std::string>& board) {
    int count = 0;
    for (const std::string& row : board) count += cellsIn(row);
    return count;
}

struct Outcome {
    // Stays -1 for a command that did not exit normally, which no expected status matches.
    int status = -1;
    std::string out, err;
};

class ModeProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two checkouts' runs of the same test out of each other's way.
        dir_ = fs::temp_directory_path() / ("plonkit_mode_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, and a save left under the same name would change how a
        // game starts.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    Outcome run(const std::string& args) {
        // The cd makes the input and dump names in the arguments relative to the test's directory.
        // Output and errors go to files that each run overwrites, so they are read back before the
        // next one.
        const std::string command =
            "cd '" + dir_.string() + "' && '" PK_PLONKIT "' --headless --data-dir data " + args + " >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        Outcome result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir_ / "out.txt"), slurp(dir_ / "err.txt")};
        // Checked here so that every run in these tests is covered, whatever else the test looks
        // at.
        pktest::expectNoAssertionIn(result.err);
        return result;
    }

    /// Hard drops every 0.3 s from the start, and the given extra lines.
    void writeDrops(const std::string& name, double until, const std::string& extra = "") {
        std::ofstream out(dir_ / name);
        // The d-pad's up drops as space does, but on the game-over popup it only moves the
        // highlight, where space would press its replay.
        for (int i = 1; i * 0.3 <= until + 1e-9; ++i) out << i * 0.3 << " key pad-up\n";
        out << extra;
    }

    std::string dump(const std::string& name) const { return slurp(dir_ / name); }

    fs::path dir_;
};

} // namespace

// The whole error output is compared, so a second line or a usage text would fail. The second case
// puts --mode last, where no value can follow it.
TEST_F(ModeProgramTest, AnUnknownOrMissingModeSaysSoInOneLine) {
    struct Case {
        const char* args;
        int status;
        const char* says;
    };
    for (const Case& c :
         {Case{"--mode timely --frames 1", 2,
               "plonkit: --mode wants classic, endless, challenge or time, not 'timely'\n"},
          Case{"--frames 1 --mode", 2, "plonkit: --mode needs classic, endless, challenge or time\n"}}) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.says) << c.args;
    }
}

TEST_F(ModeProgramTest, WithoutAModeTheMainMenuOpensAndStaysUntilAModeIsChosen) {
    // The dash sends the dump to standard output, which run collects in out.
    const Outcome r = run("--seconds 4.5 --dump-state -");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(valueOf(r.out, "scene"), "0");
    EXPECT_EQ(valueOf(r.out, "sceneName"), "\"menu\"");
    EXPECT_EQ(valueOf(r.out, "started", "game"), "false");
}

TEST_F(ModeProgramTest, HardDropsEndAClassicOrChallengeGameWithTheBannerTheWhiteFillAndOneOver) {
    // Drops go on to 60 s while the runs stop at 40 s, so the input never dries up before the end.
    // Both modes read the same file.
    writeDrops("in.txt", 60);
    for (const auto& [mode, id] : {std::pair{"classic", "0"}, std::pair{"challenge", "1"}}) {
        const Outcome r = run(std::string("--mode ") + mode + " --seed 7 --input in.txt --seconds 40 --dump-state -");
        ASSERT_EQ(r.status, 0) << mode << ": " << r.err;
        EXPECT_EQ(valueOf(r.out, "mode"), id);
        EXPECT_EQ(valueOf(r.out, "gameOver", "game"), "true") << mode;
        // 22 is the full height of the board, so the fill has covered every row.
        EXPECT_EQ(valueOf(r.out, "fillRows", "gameplay"), "22") << mode;
        EXPECT_EQ(valueOf(r.out, "overPosted", "gameplay"), "1") << mode;
        EXPECT_EQ(valueOf(r.out, "secondsLeft", "gameplay"), "null") << mode;
        EXPECT_NE(r.out.find("\"frame\":\"lb_gover.png\""), std::string::npos) << mode;
        EXPECT_GT(landedCells(boardOf(r.out)), 0) << mode;
    }
}

TEST_F(ModeProgramTest, ATimeGameEndsWhenTheTimeRunsOutOrWhenThePiecesStackUp) {
    // The input holds no key at all, only a dump at 30 s.
    std::ofstream(dir_ / "idle.txt") << "30 dump half.json\n";
    const Outcome idle = run("--mode time --seed 7 --input idle.txt --seconds 70 --dump-state -");
    ASSERT_EQ(idle.status, 0) << idle.err;
    // Half way the clock counts down on the display.
    const std::string half = dump("half.json");
    EXPECT_EQ(valueOf(half, "gameOver", "game"), "false");
    // The clock starts at 4.2 s, so at 30 s it has run for 25.8 s and 60 - 25.8 = 34.2 are left.
    // The display below shows the whole seconds, 34.
    EXPECT_NEAR(std::atof(valueOf(half, "secondsLeft", "gameplay").c_str()), 60 - (30 - 4.2), 0.2);
    EXPECT_EQ(valueOf(half, "lbTimeS", "hud"), "\"34\"");
    // Only gravity lands pieces, far too few to fill the board: the time runs out.
    EXPECT_EQ(valueOf(idle.out, "mode"), "3");
    EXPECT_EQ(valueOf(idle.out, "gameOver", "game"), "true");
    EXPECT_LE(std::atof(valueOf(idle.out, "secondsLeft", "gameplay").c_str()), 0);
    EXPECT_EQ(valueOf(idle.out, "lbTimeM", "hud"), "\"00\"");
    EXPECT_EQ(valueOf(idle.out, "lbTimeS", "hud"), "\"00\"");
    EXPECT_NE(idle.out.find("\"frame\":\"lb_timeover.png\""), std::string::npos);
    // The two endings exclude each other: running out of time must not show the banner of a lost
    // game, and the loss below must not show this one.
    EXPECT_EQ(idle.out.find("\"frame\":\"lb_gover.png\""), std::string::npos);
    EXPECT_EQ(valueOf(idle.out, "overPosted", "gameplay"), "1");

    writeDrops("drops.txt", 60);
    const Outcome lost = run("--mode time --seed 7 --input drops.txt --seconds 40 --dump-state -");
    ASSERT_EQ(lost.status, 0) << lost.err;
    EXPECT_EQ(valueOf(lost.out, "gameOver", "game"), "true");
    // Even a clock running to the end of this 40 s run would read 60 - (40 - 4.2) = 24.2, so the
    // pieces ended the game and not the time.
    EXPECT_GT(std::atof(valueOf(lost.out, "secondsLeft", "gameplay").c_str()), 20);
    EXPECT_NE(lost.out.find("\"frame\":\"lb_gover.png\""), std::string::npos);
    EXPECT_EQ(lost.out.find("\"frame\":\"lb_timeover.png\""), std::string::npos);
    EXPECT_EQ(valueOf(lost.out, "fillRows", "gameplay"), "22");
}

TEST_F(ModeProgramTest, EndlessGarbageRisesAfterThreeEmptyLandingsUntilTheGameIsLost) {
    std::string dumps;
    // One dump every tenth of a second from 4.2 to 8.0 s, 39 in all. Drops come 0.3 s apart, so
    // two neighbouring dumps have at most one drop between them.
    for (int tenth = 42; tenth <= 80; ++tenth)
        dumps += std::to_string(tenth / 10.0) + " dump " + dumpFile(tenth) + "\n";
    writeDrops("in.txt", 60, dumps);
    const Outcome r = run("--mode endless --seed 7 --input in.txt --seconds 40 --dump-state -");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(valueOf(r.out, "mode"), "2");
    EXPECT_EQ(valueOf(r.out, "gameOver", "game"), "true");
    EXPECT_EQ(valueOf(r.out, "fillRows", "gameplay"), "22");
    EXPECT_EQ(valueOf(r.out, "overPosted", "gameplay"), "1");

    // Every third landing without a clear brings a bottom row of 4 to 8 blocks with the piece.
    int garbageRows = 0;
    std::string before = dump(dumpFile(42));
    for (int tenth = 43; tenth <= 80; ++tenth) {
        const std::string after = dump(dumpFile(tenth));
        const int turnsBefore = intOf(before, "hardCount", "counter");
        // The counter going from 1 back to 3 marks the landing that brought the garbage. A dump
        // taken after the game ended is passed over, as its board need not follow the sum below.
        if (turnsBefore == 1 && intOf(after, "hardCount", "counter") == 3 &&
            valueOf(after, "gameOver", "game") == "false") {
            const auto board = boardOf(after);
            ASSERT_EQ(board.size(), 22u);
            const int bottom = cellsIn(board.back());
            EXPECT_GE(bottom, 4) << tenth;
            EXPECT_LE(bottom, 8) << tenth;
            // The piece adds 4 cells and the garbage row its own: 8 cells before and a bottom row
            // of 6 must give 18. A cleared line or a row lost while rising would break the sum.
            EXPECT_EQ(landedCells(board), landedCells(boardOf(before)) + 4 + bottom) << tenth;
            ++garbageRows;
        }
        before = after;
    }
    // Without this the test would pass even if the loop had never met a garbage row.
    EXPECT_GE(garbageRows, 2);
}

TEST_F(ModeProgramTest, ASavedClassicGameIsCarriedIntoTheNextRun) {
    // The drops stop early enough for the game to be still going. It goes to the background at 5.5
    // s, and the dump at 5.6 s records what the next run has to bring back.
    writeDrops("first.txt", 5.1, "5.3 key 0\n5.5 background\n5.6 dump first.json\n5.7 quit\n");
    ASSERT_EQ(run("--mode classic --seed 7 --input first.txt").status, 0);
    // The exact size makes any change to the layout of the save show up here.
    ASSERT_EQ(fs::file_size(dir_ / "data" / "classic.sav"), 852u);
    const std::string first = dump("first.json");
    ASSERT_EQ(valueOf(first, "started", "game"), "true");
    ASSERT_EQ(valueOf(first, "gameOver", "game"), "false");

    // No keys this time. The first dump comes before play starts and shows the restored state
    // untouched; the second, at 4.3 s, comes just after the start.
    std::ofstream(dir_ / "second.txt") << "0.1 dump before.json\n4.3 dump after.json\n4.4 quit\n";
    const Outcome r = run("--mode classic --seed 7 --input second.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string before = dump("before.json");
    const std::string after = dump("after.json");

    // Rows 0 to 19 are kept; the falling piece is not.
    auto firstBoard = boardOf(first), restored = boardOf(before);
    ASSERT_EQ(firstBoard.size(), 22u);
    ASSERT_EQ(restored.size(), 22u);
    EXPECT_GT(landedCells(firstBoard), 0);
    for (size_t row = 2; row < 22; ++row) EXPECT_EQ(restored[row], firstBoard[row]) << "board line " << row;
    for (const char* field : {"score", "level", "goal", "combo"})
        EXPECT_EQ(valueOf(before, field, "game"), valueOf(first, field, "game")) << field;
    EXPECT_NE(valueOf(first, "type", "hold"), "14");
    for (const char* field : {"type", "color"})
        EXPECT_EQ(valueOf(before, field, "hold"), valueOf(first, field, "hold")) << field;
    EXPECT_EQ(valueOf(before, "started", "game"), "false");
    // Display texts are quoted in the dump while the game's numbers are bare, so the quotes are
    // added before comparing.
    EXPECT_EQ(valueOf(before, "lbScore", "hud"), "\"" + valueOf(first, "score", "game") + "\"");

    EXPECT_EQ(valueOf(after, "started", "game"), "true");
    // The display shows the restored counters once play starts.
    EXPECT_EQ(valueOf(after, "lbScore", "hud"), "\"" + valueOf(first, "score", "game") + "\"");
    EXPECT_EQ(valueOf(after, "lbLevel", "hud"), "\"" + valueOf(first, "level", "game") + "\"");
    EXPECT_EQ(valueOf(after, "lbGoal", "hud"), "\"" + valueOf(first, "goal", "game") + "\"");
    EXPECT_EQ(valueOf(after, "lbCombo", "hud"), "\"" + valueOf(first, "combo", "game") + "\"");
}

// A replayed time game starts from the best its player had: passing it adds the 30 seconds, and a
// fresh data directory, whose best is none, never does.
TEST_F(ModeProgramTest, TheBestAGameBeganWithDecidesTheTimeModesBonus) {
    writeDrops("in.txt", 6);
    struct Case {
        const char* best;
        int secondsLeft;
    };
    for (const Case& c : {Case{"", 58}, Case{"--best 1", 88}, Case{"--best=100000", 58}}) {
        fs::remove_all(dir_ / "data");
        const Outcome r = run(std::string("--mode time --seed 5 --input in.txt --seconds 6 --dump-state - ") + c.best);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(intOf(r.out, "clock", "game"), c.secondsLeft) << c.best;
    }
}
