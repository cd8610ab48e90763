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

ScriptEvent key(pk::KeyCode code) {
    ScriptEvent event;
    event.kind = ScriptEvent::KEY;
    event.key = code;
    return event;
}

TEST(GameReplay, EveryLineIsHeardOnItsOwnFrameAgain) {
    GameReplay replay("classic", 7);
    const unsigned long frames[] = {0, 1, 7, 59, 60, 10799, 107999};
    for (unsigned long frame : frames) replay.record(frame, key(pk::KeyCode::LeftArrow));
    ScriptEvent dump;
    dump.kind = ScriptEvent::DUMP;
    dump.file = "/tmp/x";
    replay.record(3, dump);
    replay.record(4, key(pk::KeyCode::None));
    const nlohmann::json json = nlohmann::json::parse(replay.toJson(108000, 42, "key"));
    ASSERT_EQ(json["input"].size(), std::size(frames)) << "actions and unnamed keys are no input";
    for (size_t i = 0; i < std::size(frames); ++i) {
        const ParsedScript parsed = parseInputScript(json["input"][i].get<std::string>(), "replay");
        ASSERT_EQ(parsed.error, "");
        // The session hears a line on the first frame whose start is within 1e-6 s of its time.
        const double at = parsed.events[0].at * 60;
        EXPECT_NEAR(at, double(frames[i]), 1e-4) << json["input"][i];
    }
    EXPECT_EQ(json["seed"], 7);
    EXPECT_EQ(json["score"], 42);
    EXPECT_EQ(json["version"], replayVersion());
    EXPECT_FALSE(json.contains("from")) << "a fresh game starts from no save";
}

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

    static void saveInProgress(int score) {
        ModeSave save;
        save.score = score;
        save.canContinue = true;
        const std::vector<uint8_t> bytes = save.toBytes();
        std::ofstream(SaveFile::pathOf("classic.sav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir_;
    std::string previous_;
};

TEST_F(GameChainTest, AChainReadsBackWhenItLeadsToTheSave) {
    const GameChain fresh("classic");
    ASSERT_TRUE(fresh.intact());
    saveInProgress(120);
    const std::string saved = GameChain::savedInProgress("classic");
    ASSERT_FALSE(saved.empty());
    fresh.keep({11, 1201, "", {"3.500000 key left"}, saved});

    const GameChain continued("classic");
    EXPECT_TRUE(continued.intact());
    EXPECT_EQ(continued.from(), saved);
    ASSERT_EQ(continued.before().size(), 1u);
    EXPECT_EQ(continued.before()[0].seed, 11u);
    EXPECT_EQ(continued.before()[0].frames, 1201u);
    EXPECT_EQ(continued.before()[0].input, std::vector<std::string>{"3.500000 key left"});

    saveInProgress(121);
    EXPECT_FALSE(GameChain("classic").intact()) << "the save is not the one the chain led to";
}

TEST_F(GameChainTest, AMissingOrDamagedChainLeavesTheContinuedGameUnverifiable) {
    saveInProgress(10);
    EXPECT_FALSE(GameChain("classic").intact()) << "no chain file";
    const char* damaged[] = {"", "plonkit chain\nsegment x\n", "plonkit chain\nsegment 1 2 - ab\n3 key left\n",
                             "\x89PNG\r\n"};
    for (const char* text : damaged) {
        std::ofstream(GameChain::pathFor("classic")) << text;
        EXPECT_FALSE(GameChain("classic").intact()) << text;
    }
}

TEST_F(GameChainTest, AGameOverRemovesTheChain) {
    const GameChain fresh("classic");
    saveInProgress(5);
    fresh.keep({1, 2, "", {}, GameChain::savedInProgress("classic")});
    ASSERT_TRUE(fs::exists(GameChain::pathFor("classic")));
    GameReplay("classic", 1).dropChain();
    EXPECT_FALSE(fs::exists(GameChain::pathFor("classic")));
}

} // namespace
