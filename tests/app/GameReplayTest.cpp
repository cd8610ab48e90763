// The replay a game makes: each line heard again on its own frame, actions left out, and the
// chain of a continued game kept beside its saved game and read back whole, or not at all.

#include "GameChain.h"
#include "GameReplay.h"

#include "Core/ModeSave.h"
#include "Persistence/SaveFile.h"
#include "support/TempPath.h"

#include <pk/files/FileUtils.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The event's own time is left unset, since the tests give the frame to record() separately.
ScriptEvent key(pk::KeyCode code) {
    ScriptEvent event;
    event.kind = ScriptEvent::KEY;
    event.key = code;
    return event;
}

// A game that began at frame ORIGIN of its run: its replay counts frames from there.
constexpr unsigned long ORIGIN = 250;

// A key is recorded at each stage before the game's first frame: before begin(), between begin()
// and entered(), and after entered() but with an earlier frame. None of the three may reach the
// replay.
TEST(GameReplay, EveryLineIsHeardOnItsOwnFrameAgain) {
    GameReplay replay;
    replay.record(3, key(pk::KeyCode::LeftArrow));
    replay.begin("classic", {7, "", 1500});
    replay.record(ORIGIN - 1, key(pk::KeyCode::LeftArrow));
    replay.entered(ORIGIN, "r1abc");
    // Frame 0 is the game's very first, 59 and 60 lie on both sides of a full second, and 107999
    // is the last frame of a game 108000 frames long.
    const unsigned long frames[] = {0, 1, 7, 59, 60, 10799, 107999};
    // This frame is one before ORIGIN. Subtracted as unsigned numbers, 249 - 250 would wrap to a
    // huge frame instead of giving -1, so such a line has to be dropped.
    replay.record(ORIGIN - 1, key(pk::KeyCode::LeftArrow));
    for (unsigned long frame : frames) replay.record(ORIGIN + frame, key(pk::KeyCode::LeftArrow));
    ScriptEvent dump;
    dump.kind = ScriptEvent::DUMP;
    dump.file = "/tmp/x";
    replay.record(ORIGIN + 3, dump);
    replay.record(ORIGIN + 4, key(pk::KeyCode::None));
    // The end is given as a frame of the run, like the recorded lines: 108250 less the origin of
    // 250 gives the 108000 frames checked below.
    const nlohmann::json json = nlohmann::json::parse(replay.toJson(ORIGIN + 108000, 42, "key"));
    ASSERT_EQ(json["input"].size(), std::size(frames))
        << "actions, unnamed keys and what came before the game are no input";
    for (size_t i = 0; i < std::size(frames); ++i) {
        const ParsedScript parsed = parseInputScript(json["input"][i].get<std::string>(), "replay");
        ASSERT_EQ(parsed.error, "");
        // The session hears a line on the first frame whose start is within 1e-6 s of its time.
        const double at = parsed.events[0].at * 60;
        // Times are written with six decimals, so a rounded one is off by at most 0.0000005 s, or
        // 0.00003 of a frame. Frame 7, for example, is written as 0.116667 s and comes back as
        // 7.00002, well inside the tolerance.
        EXPECT_NEAR(at, double(frames[i]), 1e-4) << json["input"][i];
    }
    EXPECT_EQ(json["seed"], 7);
    EXPECT_EQ(json["randomState"], "r1abc");
    EXPECT_EQ(json["best"], 1500);
    EXPECT_EQ(json["frames"], 108000);
    EXPECT_EQ(json["score"], 42);
    EXPECT_EQ(json["version"], replayVersion());
    EXPECT_FALSE(json.contains("from")) << "a fresh game starts from no save";
}

// One recorder serves a whole run. begin() must discard the earlier game's lines and close the
// replay until entered() gives the new game its first frame and random state.
TEST(GameReplay, EachGameOfARunIsAReplayOfItsOwn) {
    GameReplay replay;
    EXPECT_FALSE(replay.replayable()) << "no game yet";
    replay.begin("classic", {1, "", 0});
    replay.entered(0, "r1first");
    replay.record(10, key(pk::KeyCode::LeftArrow));
    replay.begin("time", {1, "", 900});
    EXPECT_FALSE(replay.replayable()) << "built, not yet running";
    replay.entered(500, "r1second");
    replay.record(520, key(pk::KeyCode::RightArrow));
    EXPECT_TRUE(replay.replayable());
    EXPECT_EQ(replay.games(), 2u);
    const nlohmann::json json = nlohmann::json::parse(replay.toJson(600, 5, "key"));
    EXPECT_EQ(json["mode"], "time");
    EXPECT_EQ(json["randomState"], "r1second");
    // Both numbers count from the second game's own start: 600 - 500 is 100 frames, and the key at
    // 520 is 20 frames in, so 20 / 60 gives the 0.333333 s expected below.
    EXPECT_EQ(json["frames"], 100);
    ASSERT_EQ(json["input"].size(), 1u) << "the first game's line is not the second's";
    EXPECT_EQ(json["input"][0], "0.333333 key right");
}

// Chains and saves are found through the writable path of the one shared FileUtils, so each test
// points it at an empty directory and puts the old path back afterwards. Otherwise later tests in
// the same process would write here too.
class GameChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = pktest::tempPath("game_chain");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        previous_ = pk::FileUtils::getInstance()->getWritablePath();
        pk::FileUtils::getInstance()->setWritablePath(dir_.string() + "/");
    }
    void TearDown() override { pk::FileUtils::getInstance()->setWritablePath(previous_); }

    // Writes a save that can be continued straight to the mode's file, without playing a game. The
    // score goes into the bytes, so different scores make different saves. The file is closed by
    // the time this returns, so a GameChain made next reads it whole.
    static void saveInProgress(int score) {
        ModeSave save;
        save.score = score;
        save.canContinue = true;
        const std::vector<uint8_t> bytes = save.toBytes();
        std::ofstream(SaveFile::pathOf("classic.sav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A fresh game's segment.
    static ChainSegment segment(const GameStart& start, unsigned long frames, std::vector<std::string> input,
                                const std::string& saved) {
        ChainSegment s;
        s.start = start;
        s.frames = frames;
        s.input = std::move(input);
        s.saved = saved;
        return s;
    }

    fs::path dir_;
    std::string previous_;
};

TEST_F(GameChainTest, AChainReadsBackWhenItLeadsToTheSave) {
    // With no save there is nothing a chain has to lead to, so a mode without either file counts
    // as intact. A save without a chain does not, as the next test shows.
    const GameChain fresh("classic");
    ASSERT_TRUE(fresh.intact());
    saveInProgress(120);
    const std::string saved = GameChain::savedInProgress("classic");
    ASSERT_FALSE(saved.empty());
    ChainSegment first = segment({11, "r1state", 2500}, 1201, {"3.500000 key left"}, saved);
    first.window = "450x1000";
    fresh.keep(first);

    // A new object, so what is checked from here on was read from the file that keep() wrote, not
    // remembered from the segment above.
    const GameChain continued("classic");
    EXPECT_TRUE(continued.intact());
    EXPECT_EQ(continued.from(), saved);
    ASSERT_EQ(continued.before().size(), 1u);
    EXPECT_EQ(continued.before()[0].start.seed, 11u);
    EXPECT_EQ(continued.before()[0].start.randomState, "r1state");
    EXPECT_EQ(continued.before()[0].start.best, 2500);
    EXPECT_EQ(continued.before()[0].frames, 1201u);
    EXPECT_EQ(continued.before()[0].input, std::vector<std::string>{"3.500000 key left"});
    EXPECT_EQ(continued.before()[0].window, "450x1000");

    // The same segment in the shorter form, ending after the saved game: it has no best score,
    // random state or window. It must still be accepted, with the missing texts read as empty.
    std::ofstream(GameChain::pathFor("classic")) << "plonkit chain\nsegment 11 1201 - " << saved << "\nend\n";
    const GameChain older("classic");
    ASSERT_TRUE(older.intact()) << "a chain written before start states still reads";
    EXPECT_EQ(older.before()[0].start.randomState, "");
    EXPECT_EQ(older.before()[0].window, "");
    const std::string segmentLine = "plonkit chain\nsegment 11 1201 - " + saved + " 2500 r1state";
    // The size a run kept after its state, read back or (not WIDTHxHEIGHT) a damaged chain.
    const struct {
        const char* written;
        const char* readBack;
    } windows[] = {{"", ""},
                   {" 90x160", "90x160"},
                   {" 450x", nullptr},
                   {" x800", nullptr},
                   {" 450x800x2", nullptr},
                   {" 450*800", nullptr},
                   {" 99999x800", nullptr}};
    // Only the text after the random state changes between the rounds, and the segment still names
    // the save on disk, so a refusal can come only from the window's size. A null readBack means
    // that the whole chain is refused, not just the size. The last case has the right form, but
    // its width is too large.
    for (const auto& c : windows) {
        std::ofstream(GameChain::pathFor("classic")) << segmentLine << c.written << "\nend\n";
        const GameChain read("classic");
        ASSERT_EQ(read.intact(), c.readBack != nullptr) << c.written;
        if (c.readBack) {
            EXPECT_EQ(read.before()[0].window, c.readBack);
        }
    }

    saveInProgress(121);
    EXPECT_FALSE(GameChain("classic").intact()) << "the save is not the one the chain led to";
}

TEST_F(GameChainTest, AMissingOrDamagedChainLeavesTheContinuedGameUnverifiable) {
    saveInProgress(10);
    EXPECT_FALSE(GameChain("classic").intact()) << "no chain file";
    // The third text starts like a good chain but has no closing "end" line, as a file cut off
    // while being written would.
    const char* damaged[] = {"", "plonkit chain\nsegment x\n", "plonkit chain\nsegment 1 2 - ab\n3 key left\n",
                             "\x89PNG\r\n"};
    for (const char* text : damaged) {
        std::ofstream(GameChain::pathFor("classic")) << text;
        EXPECT_FALSE(GameChain("classic").intact()) << text;
    }
}

TEST_F(GameChainTest, ASegmentsStartRecordBecomesTheModesSavedGame) {
    saveInProgress(77);
    const std::string record = GameChain::savedInProgress("classic");
    // Removing the save first proves that the record read back below comes from restoreSaved() and
    // not from the file it was taken from.
    fs::remove(SaveFile::pathOf("classic.sav"));
    ASSERT_TRUE(GameChain::restoreSaved("classic", record));
    EXPECT_EQ(GameChain::savedInProgress("classic"), record);

    const struct {
        const char* mode;
        std::string record;
    } refused[] = {
        {"classic", record.substr(1)}, {"classic", "zz" + record.substr(2)}, {"classic", "AB"}, {"arcade", record}};
    // The cases are a record one character short, one of the right length with its first two
    // characters replaced, one far too short, and a good record for a mode that is refused. The
    // save is removed before each, so a file found afterwards could only have been written by the
    // refused call.
    for (const auto& c : refused) {
        fs::remove(SaveFile::pathOf("classic.sav"));
        EXPECT_FALSE(GameChain::restoreSaved(c.mode, c.record)) << c.mode << " " << c.record.substr(0, 8);
        EXPECT_FALSE(fs::exists(SaveFile::pathOf("classic.sav"))) << "nothing written for a record that is none";
    }
}

TEST_F(GameChainTest, AGameOverRemovesTheChain) {
    const GameChain fresh("classic");
    saveInProgress(5);
    fresh.keep(segment({1, "r1", 0}, 2, {}, GameChain::savedInProgress("classic")));
    ASSERT_TRUE(fs::exists(GameChain::pathFor("classic")));
    GameReplay replay;
    // dropChain() takes no mode, so begin() has to come first to say whose chain is to go. The
    // check above that the file exists keeps the last one from passing on a chain that was never
    // written.
    replay.begin("classic", {});
    replay.dropChain();
    EXPECT_FALSE(fs::exists(GameChain::pathFor("classic")));
}

} // namespace
