// The end of a game played headless: the best score kept however the player leaves a lost game,
// no pause over a lost game, a time game that runs out counted as finished, every start of a
// mode counted, and saved games the game could never have written.

#include "app/PlayerRun.h"

#include <string>
#include <vector>

namespace {

using namespace playerrun;

// Built by appending: GCC 12 at -O2 misreads `"d" + std::to_string(n)` as an overlapping copy.
std::string dumpFile(int tenth) {
    std::string name = "d";
    name += std::to_string(tenth);
    name += ".json";
    return name;
}

class LostGameProgramTest : public PlayerRun {
protected:
    /// Classic, seed 7, hard drops from the start: the first tenth of a second in which the game
    /// is lost, and the dump of that moment.
    double findLoss(Dump& atLoss) {
        // One run plays the whole script and leaves a dump per tenth, which the second loop then
        // searches in time order. Keys fall on the tenths divisible by 3, so the first is at 1.2
        // s.
        std::string script;
        for (int tenth = 10; tenth < 200; ++tenth) {
            const double at = tenth / 10.0;
            if (tenth % 3 == 0) script += std::to_string(at) + " key pad-up\n";
            // The extra 0.01 s places the dump after a key due at the same tenth: for tenth 51 the
            // key comes at 5.1 and the dump at 5.11. The value returned below carries the same
            // offset.
            if (tenth >= 50) script += std::to_string(at + 0.01) + " dump " + dumpFile(tenth) + "\n";
        }
        play(script, "--mode classic");
        for (int tenth = 50; tenth < 200; ++tenth) {
            atLoss = dump(dumpFile(tenth));
            if (atLoss.flag("gameOver")) return tenth / 10.0 + 0.01;
        }
        // A function that returns a value cannot use the ASSERT macros, so the failure is recorded
        // here and 0 tells the caller to stop.
        ADD_FAILURE() << "the drops never lost the game";
        return 0;
    }
};

TEST_F(LostGameProgramTest, TheBestIsKeptHoweverTheLostGameIsLeftAndPausingItShowsNoPopup) {
    Dump atLoss;
    const double lostAt = findLoss(atLoss);
    ASSERT_GT(lostAt, 0);
    const int final = atLoss.score();
    ASSERT_GT(final, 0);
    const std::string played = drops(0.3, lostAt);
    std::string pauseButton;
    {
        // The centre of the pause button has to come from a dump taken during play, so an extra
        // run reads it before the cases are built.
        play(played + "5 dump playing.json\n", "--mode classic");
        pauseButton = dump("playing.json").centreOf("pause");
        ASSERT_FALSE(pauseButton.empty());
    }

    struct Case {
        const char* what;
        std::string leave;
        bool quits;
    };
    const auto at = [&](double delay, const std::string& line) { return std::to_string(lostAt + delay) + " " + line; };
    const Case cases[] = {
        {"background", at(0.05, "background\n"), true},
        {"escape", at(0.05, "key escape\n"), true},
        {"the pause key", at(0.05, "key p\n"), false},
        {"the pause button", at(0.05, "touch-begin " + pauseButton + "\n") + at(0.1, "touch-end " + pauseButton + "\n"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty data directory. Otherwise the best written by the case before
        // would already equal this score, and the check on disk would pass without a new save.
        fs::remove_all(dir_ / "data");
        fs::create_directories(dir_ / "data");
        std::string script = played + c.leave + at(0.5, "dump left.json\n");
        // A case that leaves the game ends 0.6 s after the loss. The others run on to 5 s after
        // it, which gives the popup time to open and finish rolling its numbers.
        script += c.quits ? at(0.6, "quit\n") : at(5, "dump over.json\n");
        play(script, "--mode classic");
        EXPECT_EQ(int32At(saved("data.sav"), CLASSIC_BEST_AT), final) << "the new best is on disk";
        EXPECT_FALSE(continues("classic.sav")) << "and the lost game cannot be continued";
        const Dump left = dump("left.json");
        EXPECT_EQ(left.callsTo("submitScore"), 1) << left.json;
        if (c.quits) continue;
        EXPECT_EQ(left.popupsShown(), 0) << "a lost game has nothing to pause: " << left.json;
        EXPECT_FALSE(left.flag("paused"));
        const Dump over = dump("over.json");
        EXPECT_TRUE(over.popupShown("over")) << over.json;
        EXPECT_EQ(over.popupsShown(), 1) << "the game-over popup alone";
        EXPECT_EQ(over.popupLabel("over", "best"), std::to_string(final)) << "the new best rolled up";
        // The dump before this one already held the single submission, so a count of 1 here would
        // mean a second one.
        EXPECT_EQ(over.callsTo("submitScore"), 0) << "submitted once, at the loss";
    }
}

TEST_F(LostGameProgramTest, ATimeGameThatRunsOutCountsAsOneFinishedGame) {
    // With no input at all, only the clock can end this game. The 60 seconds start after a
    // countdown of about 4, so quitting at 70 leaves a few seconds to spare.
    play("70 quit\n", "--mode time");
    const std::string record = saved("archievement.sav");
    // This guards the reads below: the number at 36 fills bytes 36 to 39, and the last single byte
    // read is 43.
    ASSERT_EQ(record.size(), 44u);
    EXPECT_EQ(int32At(record, 36), 1) << "time games finished";
    EXPECT_EQ(record[40], 1) << "CountDown";
    EXPECT_EQ(record[43], 0) << "TooMuchTime: no time was left";
}

TEST_F(LostGameProgramTest, EveryStartOfAModeCountsWithoutSavedGames) {
    play("0.2 dump menu.json\n0.3 quit\n");
    const std::string endless = dump("menu.json").centreOf("endless");
    ASSERT_FALSE(endless.empty());
    // A key, the countdown, back to the menu; a tap; a key; then the command line.
    play("0.5 key 1\n6.5 key escape\n7.5 touch-begin " + endless + "\n7.55 touch-end " + endless +
         "\n13.5 key escape\n14.5 key 3\n16 quit\n");
    // The explicit length of 4 keeps the closing zero byte, which a plain C string would lose. The
    // third start counts although the program quits 1.5 s later, before its countdown is over.
    EXPECT_EQ(saved("archievement.sav").substr(0, 4), std::string("\1\1\1\0", 4));
    play("1 quit\n", "--mode time");
    // The data directory is kept between the runs, so the first three bytes must survive while the
    // fourth is set.
    EXPECT_EQ(saved("archievement.sav").substr(0, 4), std::string("\1\1\1\1", 4));
}

TEST_F(LostGameProgramTest, ImpossibleSavedGamesStartNewGamesWithOneLogLine) {
    struct Field {
        size_t offset;
        int32_t value;
    };
    struct Case {
        const char* mode;
        std::vector<Field> damage;
    };
    const Case cases[] = {
        {"classic", {{800, 1 << 24}, {804, 1 << 24}}},
        {"challenge", {{828, 0}, {832, 0}, {840, 7}, {844, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fs::remove_all(dir_ / "data");
        fs::create_directories(dir_ / "data");
        std::string bytes(852, '\0');
        const auto put = [&bytes](size_t offset, int32_t value) {
            // Writes the lowest byte first: 500 becomes F4 01 00 00 in hexadecimal, and 1 << 24
            // becomes 00 00 00 01.
            for (size_t i = 0; i < 4; ++i) bytes[offset + i] = char(uint32_t(value) >> (8 * i));
        };
        put(808, 1);
        put(812, 500);
        put(828, 14);
        put(832, 8);
        bytes[CAN_CONTINUE_AT] = 1;
        // The damage goes in last so that it can replace the values put above, as the challenge
        // case does at 828 and 832.
        for (const Field& field : c.damage) put(field.offset, field.value);
        const std::string file = std::string(c.mode) + ".sav";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the program starts. Binary mode keeps the bytes exact for the comparison at the end.
        std::ofstream(dir_ / "data" / file, std::ios::binary) << bytes;
        const std::string log = play("1 dump start.json\n1.1 quit\n", std::string("--mode ") + c.mode);
        EXPECT_EQ(dump("start.json").score(), 0) << "a new game";
        const std::string line = file + ": impossible values, starting a new game";
        size_t lines = 0;
        // Searching again from one past each match counts every occurrence, so a repeated message
        // fails the test as surely as an absent one.
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
        EXPECT_EQ(lines, 1u) << log;
        EXPECT_EQ(saved(file), bytes) << "the damaged file is left as it was";
    }
}

} // namespace
