/*
 * Drives the one GameManager through its public calls and checks what it leaves behind in its own
 * state, in UserData, in the log, in the audio engine's call record and in the director. The
 * manager files best scores and achievements under the current game mode, so a test picks the mode
 * before it scores. Sound checks read recorded calls, and each test starts with that record empty.
 * Scene switching runs against a small table set up here, and the game's own table goes back
 * afterwards.
 */
#include "game/Persistence/SaveDirFixture.h"

#include <pk/audio/AudioEngine.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

namespace {

class GameManagerTest : public SaveDirTest {
protected:
    // The base set-up runs first. The sounds are stopped before the record is cleared, so anything
    // stopAll may record is gone too.
    void SetUp() override {
        SaveDirTest::SetUp();
        pk::FileUtils::getInstance()->setResourceRoot(PK_SOURCE_DIR "/Resources");
        pk::AudioEngine::stopAll();
        pk::AudioEngine::clearRecordedCalls();
    }
    GameManager* game() { return GameManager::getInstance(); }
    // SetHighScore takes no mode and writes the best of the current one, so the mode is switched
    // for the call and then put back.
    void setBest(eGameMode mode, int best) {
        eGameMode current = game()->getGameMode();
        game()->setGameMode(mode);
        UserData::getInstance()->SetHighScore(best);
        game()->setGameMode(current);
    }
    // Returns copies in call order, so a list taken earlier does not change when the manager makes
    // more calls.
    std::vector<pk::AudioCall> audioCalls(const std::string& what) const {
        std::vector<pk::AudioCall> calls;
        for (const auto& call : pk::AudioEngine::recordedCalls()) {
            if (call.what == what) calls.push_back(call);
        }
        return calls;
    }
};

} // namespace

// Scene id 2 is the state before any scene has run. The held piece's third field is -1 here,
// whereas resetGame leaves 0 in it.
TEST_F(GameManagerTest, StartsWithNoSceneAndTouchLocked) {
    EXPECT_EQ(game()->getCurrentSceneID(), 2);
    EXPECT_TRUE(game()->isTouchLocked());
    EXPECT_FALSE(game()->isStarted());
    EXPECT_EQ(game()->getLevel(), 1);
    EXPECT_EQ(game()->getGoalNumber(), 0);
    EXPECT_EQ(game()->getHeldPiece(), (HeldPiece{COLOR_NONE, GROUP_NONE, -1, {}}));
}

TEST_F(GameManagerTest, AddScoreAdvancesLevelAndGoal) {
    struct Case {
        // The goal counts down the rows still to clear. When it is used up the level rises by one
        // and the new goal is 5 × (new level + 1): reaching level 2 gives 15, reaching level 4
        // gives 25. Without a level-up the rows are just taken off, as in 15 - 2 = 13.
        int level, goal, points, rows;
        int newLevel, newGoal;
        bool levelUp;
    };
    const Case cases[] = {
        {1, 1, 100, 1, 2, 15, true},   {1, 10, 100, 0, 1, 10, false},
        {1, 2, 800, 4, 2, 15, true}, // rows past the goal are not carried over
        {2, 15, 300, 2, 2, 13, false}, {3, 1, 100, 1, 4, 25, true},
        {1, 0, 10, 0, 2, 15, true}, // a goal already used up levels on any score
    };
    for (const auto& c : cases) {
        // The reset has to come before the setters, because it puts level, goal and score back to
        // their starting values.
        game()->resetGame();
        game()->setLevel(c.level);
        game()->setGoalNumber(c.goal);
        game()->setScore(1000);
        bool levelUp = false;
        EXPECT_EQ(game()->addScore(c.points, c.rows, levelUp), 1000 + c.points);
        SCOPED_TRACE(testing::Message() << "level " << c.level << " goal " << c.goal << " rows " << c.rows);
        EXPECT_EQ(game()->getScore(), 1000 + c.points);
        EXPECT_EQ(game()->getLevel(), c.newLevel);
        EXPECT_EQ(game()->getGoalNumber(), c.newGoal);
        EXPECT_EQ(levelUp, c.levelUp);
    }
}

// addScore sets the flag on a level-up and otherwise leaves it as it was, so a caller must clear
// it before each call whose answer it wants.
TEST_F(GameManagerTest, LevelUpIsLoggedAndTheFlagIsNeverCleared) {
    game()->resetGame();
    game()->setGoalNumber(1);
    bool levelUp = true;
    game()->addScore(50, 0, levelUp);
    EXPECT_TRUE(levelUp) << "left alone without a level-up";
    // resetGame logs a "Level ==" line of its own, which would be counted with the one from the
    // level-up.
    lines_.clear();
    game()->addScore(100, 1, levelUp);
    EXPECT_EQ(countLines("Level =="), 1);
    EXPECT_EQ(countLines("Level == 2, next target 15 , currScore 150"), 1);
    EXPECT_EQ(game()->getRequiredScore(), 15);
}

// The flag describes the latest addScore call, not the whole game. 4900 + 100 = 5000 only equals
// the best, 5001 passes it and sets the flag, and at 5101 the score was already above the best, so
// the flag drops again.
TEST_F(GameManagerTest, HighScoreFlagOnlyOnTheScoreThatPassesTheBest) {
    game()->setGameMode(MODE_CLASSIC);
    setBest(MODE_CLASSIC, 5000);
    game()->resetGame();
    game()->setScore(4900);
    bool levelUp = false;
    game()->addScore(100, 0, levelUp);
    EXPECT_FALSE(game()->isHighScore()) << "5000 does not beat 5000";
    game()->addScore(1, 0, levelUp);
    EXPECT_TRUE(game()->isHighScore());
    game()->addScore(100, 0, levelUp);
    EXPECT_FALSE(game()->isHighScore());
}

// Zero counts as having no best yet, so a first game announces no record however high it scores.
TEST_F(GameManagerTest, ABestOfZeroIsNeverBeaten) {
    game()->setGameMode(MODE_ENDLESS);
    game()->resetGame();
    bool levelUp = false;
    for (int i = 0; i < 3; ++i) {
        game()->addScore(100000, 0, levelUp);
        EXPECT_FALSE(game()->isHighScore());
    }
}

TEST_F(GameManagerTest, SetHighScoreKeepsTheBestAndWritesTheSettings) {
    game()->setGameMode(MODE_TIME);
    game()->setScore(700);
    game()->setHighScore();
    // A lower score afterwards must not replace the stored 700.
    game()->setScore(300);
    game()->setHighScore();
    EXPECT_EQ(UserData::getInstance()->getHighScore(MODE_TIME), 700);
    // Reads the integer at offset 10, the time mode's slot, to show that the best reached the file
    // and not just memory.
    EXPECT_EQ(int32At(readBytes("data.sav"), 10), 700);
}

TEST_F(GameManagerTest, AddScoreRecordsAchievementsByMode) {
    struct Case {
        eGameMode mode;
        const char* earned;
    };
    for (auto c :
         {Case{MODE_CLASSIC, "GoodJob"}, Case{MODE_ENDLESS, "KeepGoing"}, Case{MODE_CHALLENGE, "YouUnderestimateMe"}}) {
        // getArchievement returns a reference, so this assignment empties the live record. Without
        // it, awards and cleared lines from the round before would still count.
        UserData::getInstance()->getArchievement() = Archievement{};
        game()->setGameMode(c.mode);
        game()->resetGame();
        bool levelUp = false;
        game()->addScore(60000, 4, levelUp);
        Archievement& record = UserData::getInstance()->getArchievement();
        EXPECT_TRUE(record.isEarned(c.earned)) << c.earned;
        EXPECT_TRUE(record.isEarned("YouDidItRight"));
        EXPECT_EQ(record.getClearedLines(), 4);
    }
    UserData::getInstance()->getArchievement() = Archievement{};
    game()->setGameMode(MODE_TIME);
    game()->resetGame();
    game()->setLevel(4);
    // With one row left to clear, the call below also raises the level from 4 to 5. In time mode
    // that call earns Master at 400000 points but not OverClocking.
    game()->setGoalNumber(1);
    bool levelUp = false;
    game()->addScore(400000, 1, levelUp);
    Archievement& record = UserData::getInstance()->getArchievement();
    EXPECT_FALSE(record.isEarned("OverClocking"));
    EXPECT_TRUE(record.isEarned("Master"));
}

// Every field is first moved off its starting value, so one that resetGame skipped would show up.
TEST_F(GameManagerTest, ResetGamePreparesANewGame) {
    game()->setGameMode(MODE_CHALLENGE);
    game()->setPaused(true);
    game()->setCheckedHighScore(true);
    game()->setStarted(true);
    game()->setGameOver(true);
    game()->lockTouch(false);
    game()->setTime(33);
    game()->setScore(999);
    game()->setCombo(3);
    game()->setHardCount(2);
    game()->setLevel(7);
    game()->setIsHighScore(true);
    game()->setReservedFlag(true);
    game()->setHeldPiece(HeldPiece{COLOR_RED, GROUP_T, 3, {{THUNDER1, 0}}});

    game()->resetGame();

    EXPECT_EQ(game()->getTime(), 0);
    EXPECT_EQ(game()->getScore(), 0);
    EXPECT_EQ(game()->getCombo(), 0);
    EXPECT_EQ(game()->getHardCount(), 0);
    EXPECT_EQ(game()->getLevel(), 1);
    EXPECT_EQ(game()->getGoalNumber(), 10);
    EXPECT_FALSE(game()->isStarted());
    EXPECT_FALSE(game()->isGameOver());
    EXPECT_TRUE(game()->isTouchLocked());
    EXPECT_FALSE(game()->isHighScore());
    EXPECT_FALSE(game()->getReservedFlag());
    EXPECT_EQ(game()->getHeldPiece(), (HeldPiece{COLOR_NONE, GROUP_NONE, 0, {}}));
    // The pause flag, the checked-high-score flag, the mode and the scene id outlive a reset. Code
    // that starts a new game must set them itself if it needs other values.
    EXPECT_TRUE(game()->isPaused());
    EXPECT_TRUE(game()->isCheckedHighScore());
    EXPECT_EQ(game()->getGameMode(), MODE_CHALLENGE);
    EXPECT_EQ(game()->getCurrentSceneID(), 2);
    // Comparing the whole log also shows that the setters above wrote nothing to it.
    EXPECT_EQ(lines_, std::vector<std::string>{"Level == 1, next target 10 , currScore 0"});
}

// Seconds are cut, not rounded, so 59.99 still reads 59. Hours have no leading zero, while minutes
// and seconds take two digits: 754 s past ten hours is 12 × 60 + 34, giving 10, 12, 34. A negative
// time reads as zero.
TEST_F(GameManagerTest, TimeFormats) {
    struct Case {
        float seconds;
        const char *hours, *minutes, *secs;
    };
    const Case cases[] = {
        {3725.9f, "1", "02", "05"}, {0, "0", "00", "00"},    {59.99f, "0", "00", "59"},       {60, "0", "01", "00"},
        {3599, "0", "59", "59"},    {3600, "1", "00", "00"}, {36000 + 754, "10", "12", "34"}, {-5, "0", "00", "00"},
    };
    for (const auto& c : cases) {
        game()->setTime(c.seconds);
        EXPECT_EQ(game()->formatTimeH(), c.hours) << c.seconds;
        EXPECT_EQ(game()->formatTimeM(), c.minutes) << c.seconds;
        EXPECT_EQ(game()->formatTimeS(), c.secs) << c.seconds;
    }
}

TEST_F(GameManagerTest, EffectsHonourTheSoundSwitch) {
    game()->playEffect("sounds/block_landing.mp3");
    UserData::getInstance()->setSoundOn(false);
    game()->playEffect("sounds/block_fall.mp3");
    // The null name is passed while sound is off, and it must not reach the engine either.
    game()->playEffect(nullptr);
    auto plays = audioCalls("play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "sounds/block_landing.mp3");
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(plays[0].volume, 1.0f);
}

// The manager can stop the tick because it keeps the id of that sound. Asking it to stop another
// effect makes no engine call at all.
TEST_F(GameManagerTest, OnlyTheCountdownTickCanBeStopped) {
    game()->playEffect(GameManager::TICK_SOUND);
    int tick = audioCalls("play").at(0).id;
    game()->stopSound("sounds/block_landing.mp3");
    EXPECT_TRUE(audioCalls("stop").empty());
    game()->stopSound(GameManager::TICK_SOUND);
    ASSERT_EQ(audioCalls("stop").size(), 1u);
    EXPECT_EQ(audioCalls("stop")[0].id, tick);

    // With sound off the tick gets id 0, and stopSound passes no stop on for it. The count staying
    // at 1 also shows that the earlier tick's id is not stopped a second time.
    UserData::getInstance()->setSoundOn(false);
    game()->playEffect(GameManager::TICK_SOUND);
    game()->stopSound(GameManager::TICK_SOUND);
    EXPECT_EQ(audioCalls("stop").size(), 1u) << "a silent tick has id 0";
}

// Starting new music stops the old by its id, and the old name moves to the previous-music slot.
TEST_F(GameManagerTest, BackgroundMusicLoopsQuietlyAndReplacesThePrevious) {
    game()->playBackground("sounds/bg_main.mp3");
    game()->playBackground("sounds/bg_endless.mp3");
    auto plays = audioCalls("play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[1].loop);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.4f);
    ASSERT_EQ(audioCalls("stop").size(), 1u);
    EXPECT_EQ(audioCalls("stop")[0].id, plays[0].id);
    EXPECT_EQ(game()->getCurrentMusic(), "sounds/bg_endless.mp3");
    EXPECT_EQ(game()->getPreviousMusic(), "sounds/bg_main.mp3");
    EXPECT_TRUE(game()->isBackgroundPlayed());
    EXPECT_EQ(pk::AudioEngine::getState(plays[1].id), pk::AudioState::Playing);
}

// The name is stored before or regardless of the switch, so getCurrentMusic does not prove that
// anything is sounding; isBackgroundPlayed tells that.
TEST_F(GameManagerTest, MusicSwitchedOffKeepsTheNameButPlaysNothing) {
    UserData::getInstance()->setMusicOn(false);
    game()->playBackground("sounds/bg_main.mp3");
    EXPECT_TRUE(audioCalls("play").empty());
    EXPECT_FALSE(game()->isBackgroundPlayed());
    EXPECT_EQ(game()->getCurrentMusic(), "sounds/bg_main.mp3");
}

// The argument reads the other way round from the name: true pauses the music and false resumes
// it. The result is false when there is no music to act on.
TEST_F(GameManagerTest, PausingAndResumingTheMusic) {
    EXPECT_FALSE(game()->setBackgroundPlaying(false)) << "no music to restart";
    game()->playBackground("sounds/bg_main.mp3");
    int music = audioCalls("play").at(0).id;
    EXPECT_TRUE(game()->setBackgroundPlaying(true));
    EXPECT_EQ(pk::AudioEngine::getState(music), pk::AudioState::Paused);
    EXPECT_TRUE(game()->setBackgroundPlaying(false));
    EXPECT_EQ(pk::AudioEngine::getState(music), pk::AudioState::Playing);

    // This ends the music without the manager's knowledge, so there is nothing left to resume and
    // the file has to be started again.
    pk::AudioEngine::stopAll();
    EXPECT_TRUE(game()->setBackgroundPlaying(false)) << "lost music starts again";
    auto plays = audioCalls("play");
    // One play is the first start and the other the restart. Resuming the paused music above added
    // none.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].file, "sounds/bg_main.mp3");
    EXPECT_TRUE(plays[1].loop);

    game()->TurnOffBackgroundPlaying();
    EXPECT_FALSE(game()->isBackgroundPlayed());
}

TEST_F(GameManagerTest, PauseAllReachesEverySound) {
    game()->setPauseAll(true);
    game()->setPauseAll(false);
    EXPECT_EQ(audioCalls("pauseAll").size(), 1u);
    EXPECT_EQ(audioCalls("resumeAll").size(), 1u);
}

namespace {

// Counts the scenes made by buildScene; SetUp zeroes it for each test.
int scenesBuilt = 0;
pk::Scene* buildScene() {
    ++scenesBuilt;
    return pk::Scene::create();
}
pk::Scene* failToBuild() { return nullptr; }

// Each row holds an id, a builder and the fade time in seconds. Row 3 has a builder that returns
// null and row 4 has none, while ids 2, 5 and -1 have no row.
const SceneEntry TEST_SCENES[] = {
    {0, &buildScene, 0.0f},
    {1, &buildScene, 0.5f},
    {3, &failToBuild, 0.0f},
    {4, nullptr, 0.0f},
};

class SceneSwitchTest : public GameManagerTest {
protected:
    void SetUp() override {
        GameManagerTest::SetUp();
        pk::Director::getInstance()->reset();
        scenesBuilt = 0;
    }
    // Puts the game's table back and empties the director, so the scenes built here do not reach a
    // later test.
    void TearDown() override {
        game()->setSceneTable(sceneTable());
        pk::Director::getInstance()->reset();
        GameManagerTest::TearDown();
    }
};

} // namespace

TEST_F(SceneSwitchTest, ScenesThatDoNotExistYetBehaveAsUnknownIds) {
    game()->setSceneTable(TEST_SCENES);
    for (int id : {4, 5, -1}) {
        game()->runSceneWithID(id);
        EXPECT_EQ(game()->getCurrentSceneID(), 2) << id;
    }
    EXPECT_EQ(pk::Director::getInstance()->getRunningScene(), nullptr);
}

// The first scene is running before any frame has passed. For a later one the id changes at once,
// but the director needs frames to finish the swap.
TEST_F(SceneSwitchTest, FirstSceneRunsAtOnceAndLaterOnesReplaceIt) {
    game()->setSceneTable(TEST_SCENES);
    pk::Director* director = pk::Director::getInstance();
    game()->runSceneWithID(0);
    EXPECT_EQ(game()->getCurrentSceneID(), 0);
    pk::Scene* menu = director->getRunningScene();
    ASSERT_NE(menu, nullptr);

    game()->runSceneWithID(1);
    EXPECT_EQ(game()->getCurrentSceneID(), 1);
    // Five frames are about 0.08 s, well inside the fade. The 40 that follow bring it to 0.75 s,
    // past the end.
    for (int frame = 0; frame < 5; ++frame) director->runFrame(1.0 / 60);
    EXPECT_TRUE(director->isInTransition()) << "gameplay fades in over 0.5 s";
    for (int frame = 0; frame < 40; ++frame) director->runFrame(1.0 / 60);
    EXPECT_FALSE(director->isInTransition());
    // The old scene is only compared by address, since it need not be alive once it has been
    // replaced.
    EXPECT_NE(director->getRunningScene(), menu);
    EXPECT_EQ(scenesBuilt, 2);
}

TEST_F(SceneSwitchTest, AFailedOrMissingSceneKeepsThePreviousOne) {
    game()->setSceneTable(TEST_SCENES);
    game()->runSceneWithID(0);
    pk::Scene* menu = pk::Director::getInstance()->getRunningScene();
    for (int id : {3, 4, 5}) {
        game()->runSceneWithID(id);
        // A frame is run so that a replacement waiting in the director would show itself.
        pk::Director::getInstance()->runFrame(1.0 / 60);
        EXPECT_EQ(game()->getCurrentSceneID(), 0) << id;
        EXPECT_EQ(pk::Director::getInstance()->getRunningScene(), menu) << id;
    }
}
