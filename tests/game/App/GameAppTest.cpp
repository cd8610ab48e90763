/*
 * Starts the app object on a headless driver and compares the state a launch leaves behind: screen
 * sizes, search paths, cached frames, the random seed and the log. Going to the background and
 * back is tried straight on the app object, with no launch before it. Much of that state sits in
 * statics and singletons that outlast a test, so the fixture puts the cell size, the scene table
 * and the director back before the save folder's own teardown runs. The log checks read lines_,
 * which comes from the base fixture.
 */
#include "game/Persistence/SaveDirFixture.h"

#include "App/GameApp.h"
#include "Core/ResolutionManager.h"
#include "Services/AdmobHelper.h"

#include <pk/app/Application.h>
#include <pk/audio/AudioEngine.h>
#include <pk/base/Random.h>
#include <pk/headless/HeadlessDriver.h>
#include <pk/render/SpriteFrame.h>
#include <pk/scene/Scene.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <cstdlib>

namespace {

class GameAppTest : public SaveDirTest {
protected:
    void SetUp() override {
        SaveDirTest::SetUp();
        pk::FileUtils::getInstance()->setResourceRoot(PK_SOURCE_DIR "/Resources");
        // A launch multiplies this static by the scale ratio, so a test must start from the
        // unscaled 36.
        ComBoardManager::SizeCell = 36;
        pk::AudioEngine::clearRecordedCalls();
    }
    // Puts back what the tests change in shared objects: some swap in TEST_SCENES, and
    // BackgroundTwiceSavesTheSameGameTwice ends in the background with the director stopped. The
    // base teardown goes last, the reverse of SetUp.
    void TearDown() override {
        ComBoardManager::SizeCell = 36;
        GameManager::getInstance()->setSceneTable(sceneTable());
        pk::Director::getInstance()->reset();
        pk::Director::getInstance()->startAnimation();
        SaveDirTest::TearDown();
    }
    GameApp app_;
};

} // namespace

TEST_F(GameAppTest, NamesTheProgramItsFoldersFilesAndWindowGoBy) {
    EXPECT_EQ(pk::Application::getProgramName().id, "plonkit");
    EXPECT_EQ(pk::Application::getProgramName().title, "Plonkit!");
}

TEST_F(GameAppTest, LaunchSetsUpScreenResourcesAndBoard) {
    pk::HeadlessDriver driver(pk::Size(1080, 1920));
    ASSERT_TRUE(driver.launch(app_));
    pk::Director* director = pk::Director::getInstance();
    EXPECT_EQ(director->getDesignResolutionSize(), pk::Size(640, 1136));
    // The design height is kept and the width follows the frame: 1136 × 1080 / 1920 = 639.
    EXPECT_EQ(director->getWinSize(), pk::Size(639, 1136));
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(pk::FileUtils::getInstance()->getSearchPaths().size(), 1u);
    EXPECT_NE(pk::FileUtils::getInstance()->getSearchPaths().at(0).find("hd"), std::string::npos);
    for (const char* frame : {"block_blue.png", "block_board.png", "block_white.png"}) {
        EXPECT_NE(pk::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), nullptr) << frame;
    }
    // Without the flag the sprite must hold the very frame object in the cache; with true only a
    // texture of some kind is asked for.
    pk::Sprite* fromSheet = Resources::getSprite(TP_BLOCK_RED);
    ASSERT_NE(fromSheet, nullptr);
    EXPECT_EQ(fromSheet->getSpriteFrame(), pk::SpriteFrameCache::getInstance()->getSpriteFrameByName("block_red.png"));
    pk::Sprite* fromFile = Resources::getSprite(TP_BLOCK_RED, true);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_NE(fromFile->getTexture(), nullptr);
    // The ratio is 639 / 640 = 0.9984375, and the cell becomes 36 × 0.9984375 = 35.94375.
    EXPECT_FLOAT_EQ(ResolutionManager::getInstance()->getScaleRatio(), 0.9984375f);
    EXPECT_FLOAT_EQ(ComBoardManager::SizeCell, 35.94375f);
    EXPECT_EQ(ComBoardManager::Rows, 22);
    EXPECT_EQ(ComBoardManager::Columns, 10);
    EXPECT_NE(AdmobHelper::getInstance()->getListener(), nullptr);
    EXPECT_EQ(pk::Application::getSurfaceAttributes().depth, 24);
    EXPECT_EQ(pk::Application::getSurfaceAttributes().stencil, 8);
}

TEST_F(GameAppTest, LaunchSeedsTheCGeneratorWithZero) {
    pk::cSrand(0);
    int first = pk::cRand();
    // Another seed moves the generator away from 0, so the match below can only come from the
    // launch seeding it again and drawing no number afterwards.
    pk::cSrand(12345);
    pk::HeadlessDriver driver;
    ASSERT_TRUE(driver.launch(app_));
    EXPECT_EQ(pk::cRand(), first);
}

TEST_F(GameAppTest, LaunchWithTheRealResourcesLogsNoProblem) {
    pk::HeadlessDriver driver;
    ASSERT_TRUE(driver.launch(app_));
    driver.runFrames(3);
    // Loaders and the assertion handler name the file or source they complain about.
    for (const auto& line : lines_) {
        for (const char* problem : {".plist", ".png", ".xml", ".mp3", ".fnt", "function:", "Assert", "ignoring"}) {
            EXPECT_EQ(line.find(problem), std::string::npos) << line;
        }
    }
    EXPECT_EQ(countLines(">>>>>>>>>>>>>>>>>>>>>>> thunder"), 1);
}

TEST_F(GameAppTest, FrameWidthPicksTheResourceClass) {
    struct Case {
        pk::Size frame;
        const char* line;
    };
    // The pairs 641/640 and 321/320 pin both limits: above 640 wide is hdr, above 320 is hd, and
    // 320 itself is sd.
    for (auto c : {Case{{1080, 1920}, "hdr 1920.0"}, Case{{641, 1136}, "hdr 1136.0"}, Case{{640, 1136}, "hd"},
                   Case{{321, 480}, "hd"}, Case{{320, 480}, "sd"}}) {
        lines_.clear();
        pk::HeadlessDriver driver(c.frame);
        ASSERT_TRUE(driver.launch(app_));
        EXPECT_EQ(countLines(c.line), 1) << c.line;
        EXPECT_EQ(lines_.at(0), c.line);
        // The same app is launched again in the next round, which would otherwise scale a cell
        // that is already scaled.
        ComBoardManager::SizeCell = 36;
    }
}

namespace {

pk::Scene* buildScene() { return pk::Scene::create(); }
const SceneEntry TEST_SCENES[] = {{0, &buildScene, 0.0f}, {1, &buildScene, 0.0f}};

} // namespace

TEST_F(GameAppTest, BackgroundSavesOnlyAStartedUnfinishedGameplayGame) {
    struct Case {
        int scene;
        bool started, over, saved;
    };
    // Only the first row saves; each of the others changes one condition, either the flags or the
    // scene.
    const Case cases[] = {
        {1, true, false, true},  {1, false, false, false}, {1, true, true, false},
        {0, true, false, false}, {2, true, false, false},
    };
    GameManager* game = GameManager::getInstance();
    game->setSceneTable(TEST_SCENES);
    game->setGameMode(MODE_ENDLESS);
    for (const auto& c : cases) {
        // A file left by the previous case would make exists() true whatever this one does.
        std::filesystem::remove(file("endless.sav"));
        game->init();
        game->setSceneTable(TEST_SCENES);
        game->setGameMode(MODE_ENDLESS);
        // Scene 2 is not in TEST_SCENES, so that case keeps whatever scene init leaves.
        if (c.scene != 2) game->runSceneWithID(c.scene);
        game->setStarted(c.started);
        game->setGameOver(c.over);
        app_.enterBackground();
        EXPECT_EQ(exists("endless.sav"), c.saved)
            << "scene " << c.scene << " started " << c.started << " over " << c.over;
        // The director stops whether or not a game was saved, and the foreground call below gets
        // it going for the next case.
        EXPECT_FALSE(pk::Director::getInstance()->isAnimating());
        app_.enterForeground();
        EXPECT_TRUE(pk::Director::getInstance()->isAnimating());
    }
}

TEST_F(GameAppTest, BackgroundPausesSoundAndForegroundResumesIt) {
    app_.enterBackground();
    app_.enterForeground();
    std::vector<std::string> calls;
    for (const auto& call : pk::AudioEngine::recordedCalls()) calls.push_back(call.what);
    EXPECT_EQ(calls, (std::vector<std::string>{"pauseAll", "resumeAll"}));
}

TEST_F(GameAppTest, BackgroundTwiceSavesTheSameGameTwice) {
    GameManager* game = GameManager::getInstance();
    game->setSceneTable(TEST_SCENES);
    game->runSceneWithID(1);
    game->setStarted(true);
    game->setScore(321);
    app_.enterBackground();
    std::vector<uint8_t> first = readBytes("classic.sav");
    // Equal bytes show that the first save changes nothing in the game that the second one writes.
    app_.enterBackground();
    EXPECT_EQ(readBytes("classic.sav"), first);
    EXPECT_EQ(countLines("#save classic.sav"), 2);
    EXPECT_EQ(int32At(first, 812), 321);
}
