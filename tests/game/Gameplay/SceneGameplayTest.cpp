// The gameplay scene: what it resets, its layer stack and z orders, music by mode, the saved game
// it hands to the mode's layer, the head-up display it takes over, and the two notifications it
// hears for as long as it lives.

#include "game/Gameplay/ScreenFixture.h"

#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"
#include "Core/ModeTable.h"
#include "Core/Notifications.h"
#include "Core/SceneIds.h"
#include "Gameplay/LayerChallenge.h"
#include "Gameplay/LayerClassic.h"
#include "Gameplay/LayerEndless.h"
#include "Gameplay/LayerHud.h"
#include "Gameplay/LayerTimely.h"
#include "Gameplay/SceneGameplay.h"
#include "Menus/PopupGameover.h"
#include "Menus/PopupPause.h"
#include "Persistence/UserData.h"

#include <pk/audio/AudioEngine.h>
#include <pk/base/Ref.h>
#include <pk/events/NotificationCenter.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

GameManager& game() { return *GameManager::getInstance(); }
// The display is a single shared object that moves from scene to scene, so tests reach it here and
// not through the scene they built.
LayerHud* hud() { return LayerHud::getInstance(); }

class SceneGameplayTest : public ScreenFixture {
protected:
    // The mode must be set before create, because the scene reads it from the manager while it is
    // being built. The returned pointer is meant for use until the director is reset.
    SceneGameplay* start(eGameMode mode) {
        game().setGameMode(mode);
        SceneGameplay* scene = SceneGameplay::create();
        pk::Director::getInstance()->runWithScene(scene);
        return scene;
    }
    // Counts the lines that contain the text, so a line holding it twice still counts once.
    static int countLines(const std::vector<std::string>& lines, const std::string& part) {
        int n = 0;
        for (const auto& line : lines) n += line.find(part) != std::string::npos;
        return n;
    }
};

/// Counts what reaches the scene's two observers.
class CountingScene : public SceneGameplay {
public:
    // Needed because the inherited create would build a plain SceneGameplay, and the overrides
    // below would not be called.
    static CountingScene* create() { return pk::createObject<CountingScene>(); }
    void observerGameover(pk::Ref* sender) override {
        ++overs;
        // The notification is posted without an object, yet the scene is handed itself as the
        // sender. The override does not call the base version, so the counting has no further
        // effect on the scene.
        EXPECT_EQ(sender, this);
    }
    void observerPause(pk::Ref*) override { ++pauses; }
    int overs = 0;
    int pauses = 0;
};

TEST_F(SceneGameplayTest, StacksBackgroundModeLayerHudAndEffectLayer) {
    for (const pk::Size& screen : {kDesignScreen, kTallScreen}) {
        useScreen(screen);
        const struct {
            eGameMode mode;
            // Comparing typeid demands the exact class; a dynamic_cast would also accept a class
            // derived from it.
            const std::type_info& layer;
        } modes[] = {{MODE_CLASSIC, typeid(LayerClassic)},
                     {MODE_CHALLENGE, typeid(LayerChallenge)},
                     {MODE_ENDLESS, typeid(LayerEndless)},
                     {MODE_TIME, typeid(LayerTimely)}};
        for (const auto& [mode, layerType] : modes) {
            SceneGameplay* scene = start(mode);
            const pk::Size w = win();
            SCOPED_TRACE("mode " + std::to_string(mode) + " on a window " + std::to_string(w.width) + " wide");
            std::vector<int> zs;
            for (pk::Node* child : scene->getChildren()) zs.push_back(child->getLocalZOrder());
            // Children are listed from back to front, and the lookups by index below depend on
            // this order. The pause popup at 100 lies well above the game-over popup at 5.
            EXPECT_EQ(zs, (std::vector<int>{-2, 1, 2, 3, 5, 100, SceneGameplay::MENU_FOCUS_Z}));

            auto* background = dynamic_cast<pk::Sprite*>(scene->getChildren().at(0));
            ASSERT_NE(background, nullptr);
            EXPECT_EQ(background->getPosition(), pk::Vec2(w.width / 2, w.height / 2));
            // The bounding box includes the scale, so this checks that the picture is stretched to
            // fill both screen shapes exactly.
            const pk::Rect covered = background->getBoundingBox();
            EXPECT_NEAR(covered.size.width, w.width, 1e-3);
            EXPECT_NEAR(covered.size.height, w.height, 1e-3);

            pk::Node* layer = scene->getChildren().at(1);
            ASSERT_EQ(layer, scene->getModeLayer());
            EXPECT_EQ(typeid(*layer), layerType);

            EXPECT_EQ(scene->getChildren().at(2), hud());
            EXPECT_EQ(hud()->getPosition(), pk::Vec2(0, 0));

            pk::Node* effects = scene->getChildren().at(3);
            EXPECT_EQ(effects, scene->getEffectLayer());
            EXPECT_EQ(effects->getPosition(), pk::Vec2(0, 0));
            // The mode layer and the board manager must both point at this scene's effect layer. A
            // pointer left from an earlier scene would send effects to a node that is gone.
            EXPECT_EQ(scene->getModeLayer()->getLayerEffect(), effects);
            EXPECT_EQ(ComBoardManager::EffectNode, effects);

            auto* over = dynamic_cast<PopupGameover*>(scene->getChildren().at(4));
            auto* pause = dynamic_cast<PopupPause*>(scene->getChildren().at(5));
            ASSERT_TRUE(over && pause);
            EXPECT_EQ(over->getName(), "over");
            EXPECT_EQ(pause->getName(), "pause");
            EXPECT_EQ(scene->getPausePopup(), pause);
            EXPECT_FALSE(over->isVisible() || pause->isVisible());
            pk::Director::getInstance()->reset();
        }
    }
}

TEST_F(SceneGameplayTest, BuildingItResetsTheGameAndTheBoard) {
    useScreen(kTallScreen);
    // Leaves the shared state as a finished game would, with a board of another size and a
    // displaced control position, so the values checked below can only come from building the
    // scene.
    game().setScore(999);
    game().setLevel(6);
    game().setGameOver(true);
    game().setStarted(true);
    ComBoardManager::resetBoards(5, 4);
    ComBoardManager::ControlPos = pk::Vec2(1, 2);
    start(MODE_CLASSIC);
    EXPECT_EQ(game().getScore(), 0);
    EXPECT_EQ(game().getLevel(), 1);
    EXPECT_FALSE(game().isGameOver());
    EXPECT_FALSE(game().isStarted());
    EXPECT_EQ(ComBoardManager::Rows, 22);
    EXPECT_EQ(ComBoardManager::Columns, 10);
    EXPECT_EQ(ComBoardManager::ControlPos, pk::Vec2(win().width / 2, win().height / 2));
}

TEST_F(SceneGameplayTest, PlaysTheMusicOfItsMode) {
    const struct {
        eGameMode mode;
        const char* music;
    } cases[] = {{MODE_CLASSIC, "sounds/bg_main.mp3"},
                 {MODE_CHALLENGE, "sounds/bg_challenge.mp3"},
                 {MODE_ENDLESS, "sounds/bg_endless.mp3"},
                 {MODE_TIME, "sounds/bg_challenge.mp3"}};
    for (const auto& c : cases) {
        // Clears the calls of the previous mode, so the list compared below must hold this mode's
        // track and nothing else. The time mode shares its track with the challenge mode.
        pk::AudioEngine::clearRecordedCalls();
        start(c.mode);
        EXPECT_EQ(played(Plays::Music), std::vector<std::string>{c.music}) << "mode " << c.mode;
        EXPECT_EQ(game().getCurrentMusic(), c.music);
        pk::Director::getInstance()->reset();
    }
}

TEST_F(SceneGameplayTest, AnUnknownModeStillBuildsTheRest) {
    // One value lies above the known modes and one below zero, so both ends of the lookup are
    // covered.
    for (int mode : {9, -3}) {
        log_.clear();
        pk::AudioEngine::clearRecordedCalls();
        SceneGameplay* scene = start(eGameMode(mode));
        EXPECT_EQ(scene->getModeLayer(), nullptr) << mode;
        EXPECT_EQ(hud()->getParent(), scene);
        EXPECT_EQ(countLines(log_, "SceneGameplay: no play screen for mode " + std::to_string(mode)), 1) << mode;
        EXPECT_TRUE(played(Plays::Music).empty()) << mode;
        // 300 frames are five seconds, longer than the 4.16 s countdown. The countdown belongs to
        // the mode layer, so without one the game does not start.
        frames(300);
        EXPECT_FALSE(game().isStarted());
        pk::Director::getInstance()->reset();
    }
}

TEST_F(SceneGameplayTest, TakesOverTheHudAndResetsIt) {
    SceneGameplay* first = start(MODE_ENDLESS);
    hud()->setLabelString("lbScore", "777");
    hud()->setLabelString("lbTimeM", "12");
    game().setGameMode(MODE_CLASSIC);
    // The display changes parent during create, while the first scene is still the running one.
    // The texts are checked before any frame has passed, so the reset must happen during building
    // too.
    SceneGameplay* second = SceneGameplay::create();
    EXPECT_EQ(hud()->getParent(), second);
    for (pk::Node* child : first->getChildren()) EXPECT_NE(child, hud());
    EXPECT_EQ(text("lbScore"), "0");
    EXPECT_EQ(text("lbTimeM"), "--");
    EXPECT_EQ(text("lbMode"), "CLASSIC");
    pk::Director::getInstance()->replaceScene(second);
    // Gives the director time to carry out the switch. The old scene's exit must not stop the
    // display, which by now belongs to the new scene.
    frames(2);
    EXPECT_EQ(pk::Director::getInstance()->getRunningScene(), second);
    EXPECT_TRUE(hud()->isRunning());
}

TEST_F(SceneGameplayTest, TheHudShowsDashesUntilTheCountdownEndsThenTheClock) {
    start(MODE_CLASSIC);
    int framesToStart = 0;
    // The limit of 600 frames, ten seconds, keeps the loop from hanging if play does not begin;
    // the assertion after it then reports the failure.
    while (!game().isStarted() && framesToStart < 600) {
        EXPECT_EQ(text("lbTimeM"), "--");
        EXPECT_EQ(text("lbTimeS"), "--");
        // The display shows 0 here although the manager's level is already 1, because the boxes
        // are not filled in until play starts.
        EXPECT_EQ(text("lbLevel"), "0");
        frames(1);
        ++framesToStart;
    }
    ASSERT_TRUE(game().isStarted());
    frames(1);
    EXPECT_EQ(text("lbTimeM"), "00");
    EXPECT_EQ(text("lbTimeS"), "00");
    EXPECT_EQ(text("lbLevel"), "1");
    EXPECT_EQ(text("lbGoal"), std::to_string(game().getGoalNumber()));
    frames(120);
    // With the single frame above, 121 frames have passed since the start, just over two seconds,
    // and the display drops the fraction.
    EXPECT_EQ(text("lbTimeS"), "02");
}

TEST_F(SceneGameplayTest, HandsTheSavedGameToTheLayerAndTheHudShowsItFromTheFirstFrame) {
    game().setGameMode(MODE_CLASSIC);
    game().setStarted(true);
    game().setScore(1234);
    game().setLevel(3);
    game().setGoalNumber(7);
    game().setCombo(2);
    // 65 seconds give "01" in the minutes box, which a new game's zero could not produce.
    game().setTime(65);
    UserData::getInstance()->saveMode(MODE_CLASSIC);
    // Wipes the live values after saving, so the 1234 seen below can only have come from the saved
    // record.
    game().init();
    UserData::getInstance()->init(); // the next launch

    start(MODE_CLASSIC);
    EXPECT_EQ(game().getScore(), 1234);
    EXPECT_EQ(text("lbScore"), "1234") << "the restored score shows at once";
    // So do the boxes, through the countdown, rather than a new game's zeros.
    for (int i = 0; i < 3; ++i, frames(1)) {
        EXPECT_EQ(text("lbLevel"), "3");
        EXPECT_EQ(text("lbGoal"), "7");
        EXPECT_EQ(text("lbCombo"), "2");
        EXPECT_EQ(text("lbTimeM"), "01");
    }
    // Confirms that the checks above really took place during the countdown, not after play had
    // begun.
    ASSERT_FALSE(game().isStarted());
    while (!game().isStarted() && driver_->frameCount() < 600) frames(1);
    frames(20);
    EXPECT_EQ(text("lbScore"), "1234");
    EXPECT_EQ(text("lbLevel"), "3");
    EXPECT_EQ(text("lbGoal"), "7");
    EXPECT_EQ(text("lbCombo"), "2");
    EXPECT_EQ(text("lbTimeM"), "01");
}

TEST_F(SceneGameplayTest, AFreshGameIgnoresAnotherModesSave) {
    game().setGameMode(MODE_ENDLESS);
    game().setStarted(true);
    game().setScore(4321);
    UserData::getInstance()->saveMode(MODE_ENDLESS);
    // Saves are kept per mode, so the endless record must not be offered to the classic layer. The
    // manager still holds 4321 at this point, so the zero also relies on the scene's own reset.
    start(MODE_CLASSIC);
    EXPECT_EQ(game().getScore(), 0);
    EXPECT_EQ(text("lbScore"), "0");
}

TEST_F(SceneGameplayTest, HearsOverAndPauseWhileItLives) {
    auto* centre = pk::NotificationCenter::getInstance();
    // Other objects may be listening to the same names, so the test remembers the counts and later
    // expects them back at these values, not at zero.
    const size_t oversBefore = centre->observerCount("over");
    const size_t pausesBefore = centre->observerCount("pause");
    // This reference keeps the scene alive past the director's reset, so the test decides when it
    // is destroyed. Only after the reference is dropped as well can the observers be expected to
    // be gone.
    pk::RefPtr<CountingScene> scene = CountingScene::create();
    ASSERT_NE(scene.get(), nullptr);
    pk::Director::getInstance()->runWithScene(scene.get());
    centre->postNotification(notify::PAUSE);
    centre->postNotification(notify::PAUSE);
    centre->postNotification(notify::OVER);
    EXPECT_EQ(scene->pauses, 2);
    EXPECT_EQ(scene->overs, 1);

    // The scene's own pause button reaches it too.
    hud()->onPause(nullptr);
    EXPECT_EQ(scene->pauses, 3);

    pk::Director::getInstance()->reset();
    scene.reset();
    EXPECT_EQ(centre->observerCount("over"), oversBefore);
    EXPECT_EQ(centre->observerCount("pause"), pausesBefore);
    // Posting once more after the scene has been destroyed would reach a dead object if its
    // observer were still registered.
    centre->postNotification(notify::PAUSE);
}

TEST_F(SceneGameplayTest, TheGameManagerRunsItAsSceneOne) {
    // The table has to be in place before the scene is asked for by its id. The mode is not part
    // of that request, so it too must be set beforehand for the endless layer to be chosen.
    game().setSceneTable(sceneTable());
    game().setGameMode(MODE_ENDLESS);
    game().runSceneWithID(SceneIds::GAMEPLAY);
    EXPECT_EQ(game().getCurrentSceneID(), SceneIds::GAMEPLAY);
    auto* scene = dynamic_cast<SceneGameplay*>(pk::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(dynamic_cast<LayerEndless*>(scene->getModeLayer()), nullptr);
}

} // namespace
