// The pause popup on a real gameplay scene: what opening it saves, the paused flag, the resume
// button's wobble, and its five controls.

#include "game/Menus/MenuFixture.h"

#include "Core/GameManager.h"
#include "Core/Notifications.h"
#include "Gameplay/SceneGameplay.h"
#include "Menus/MenuActions.h"
#include "Menus/PopupPause.h"
#include "Menus/SceneMainMenu.h"
#include "Persistence/UserData.h"

#include <pk/audio/AudioEngine.h>
#include <pk/events/KeyCode.h>
#include <pk/events/NotificationCenter.h>
#include <pk/scene/Button.h>
#include <pk/sched/Director.h>

#include <cmath>
#include <filesystem>

namespace {

GameManager& game() { return *GameManager::getInstance(); }
UserData& data() { return *UserData::getInstance(); }
void postPause() { pk::NotificationCenter::getInstance()->postNotification(notify::PAUSE); }

// Each test starts on a running classic-mode scene with its popup still closed. The two pointers
// belong to the scene of the latest SetUp(), so a test that changes scene must not call through
// them afterwards.
class PopupPauseTest : public MenuFixture {
protected:
    // Two tests call this again inside a loop to get a fresh scene per case. gtest skips the body
    // when its own call to SetUp() fails, but after a call by hand a failed ASSERT merely leaves
    // this function.
    void SetUp() override {
        MenuFixture::SetUp();
        game().setGameMode(MODE_CLASSIC);
        switchTo(SceneIds::GAMEPLAY);
        scene = dynamic_cast<SceneGameplay*>(pk::Director::getInstance()->getRunningScene());
        ASSERT_NE(scene, nullptr);
        popup = scene->getPausePopup();
        ASSERT_NE(popup, nullptr);
    }
    // Runs frame by frame and stops at the first one in which the game counts as started, so the
    // caller continues right at the start of play. The limit of 600 turns a countdown that never
    // ends into a failure instead of a hang.
    void playUntilStarted() {
        for (int i = 0; i < 600 && !game().isStarted(); ++i) frames(1);
        ASSERT_TRUE(game().isStarted());
    }
    // Loads the record from disk first, so the answer describes the file and not what was in
    // memory. The load also replaces the classic record in memory, which matters to a test that
    // looks at that record afterwards.
    bool saveFileContinues() const {
        UserData::getInstance()->loadMode(MODE_CLASSIC);
        return data().getSaveFile(MODE_CLASSIC).canContinue;
    }
    bool saveFileExists() const { return std::filesystem::exists(saveDir_ / "classic.sav"); }

    SceneGameplay* scene = nullptr;
    PopupPause* popup = nullptr;
};

TEST_F(PopupPauseTest, PauseOpensItOnceSetsThePausedFlagAndRequestsOneInterstitial) {
    playUntilStarted();
    // Playing up to the start may already have made sounds and service calls; clearing both logs
    // lets the counts below be exact.
    pk::AudioEngine::clearRecordedCalls();
    ServiceCalls::clear();
    postPause();
    postPause();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(game().isPaused());
    EXPECT_EQ(callsOf("showFullAds"), 1);
    EXPECT_EQ(timesPlayed(BasePopup::POPUP_SOUND), 1);
    // The two pauses above arrive back to back, while the popup is still opening. After 40 frames
    // it is fully open, and the third pause covers that state.
    frames(40);
    postPause();
    EXPECT_EQ(callsOf("showFullAds"), 1) << "a second pause while paused does nothing";
    EXPECT_EQ(popup->getPopCloseType(), CLOSE_BY_BUTTONS_ONLY);
    tap(pk::Vec2(5, 5));
    EXPECT_TRUE(popup->isVisible()) << "outside the box nothing happens";
}

TEST_F(PopupPauseTest, OnlyAStartedUnfinishedGameIsSavedHalfASecondAfterOpening) {
    struct Case {
        const char* when;
        bool start;
        bool over;
        bool saved;
    };
    // The 25 and 35 frame marks lie on either side of the delayed save. All three cases must have
    // no file at the first mark, and just the started, unfinished game has one at the second.
    for (const Case& c : {Case{"during the countdown", false, false, false}, Case{"after game over", true, true, false},
                          Case{"while playing", true, false, true}}) {
        SCOPED_TRACE(c.when);
        // The file must go before SetUp(), or one left by an earlier case would count as a save
        // made by this one.
        std::filesystem::remove(saveDir_ / "classic.sav");
        SetUp();
        if (c.start) playUntilStarted();
        game().setGameOver(c.over);
        postPause();
        frames(25);
        EXPECT_FALSE(saveFileExists()) << "not before the opening has ended";
        frames(10);
        EXPECT_EQ(saveFileExists(), c.saved);
        if (c.saved) {
            EXPECT_TRUE(saveFileContinues());
        }
    }
}

TEST_F(PopupPauseTest, APauseDuringTheCountdownHoldsWhenPlayStarts) {
    postPause();
    // The countdown has to run to its end behind the open popup, since this waits for isStarted()
    // with the pause already posted.
    playUntilStarted();
    // Long enough for a running clock to show a time above 0; after resuming, half as many frames
    // are enough to do so.
    frames(120);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(game().isPaused()) << "the game must not play on behind the popup";
    EXPECT_EQ(game().getTime(), 0) << "the clock stands still";
    tapNode(popup->getResumeButton());
    EXPECT_FALSE(game().isPaused());
    frames(60);
    EXPECT_GT(game().getTime(), 0);
}

TEST_F(PopupPauseTest, ResumeClearsPausedStopsTheWobbleAndTheNextShowRestartsIt) {
    playUntilStarted();
    pk::Button* resume = popup->getResumeButton();
    ASSERT_NE(resume, nullptr);
    // The second round is the real check: the tap in the first stops the wobble in mid-swing, and
    // the next opening must still begin from rotation 0 and scale 1.
    for (int round = 0; round < 2; ++round) {
        postPause();
        // One frame count later than the opening, the wobble has only just begun: rotation is
        // still under 1 here and has passed 1 five frames on.
        frames(31);
        EXPECT_EQ(resume->getNumberOfRunningActions(), 2u);
        EXPECT_LT(std::abs(resume->getRotation()), 1.0f) << "from rotation 0, however the last wobble was stopped";
        EXPECT_LT(std::abs(resume->getScale() - 1), 0.01f);
        frames(5);
        EXPECT_GT(resume->getRotation(), 1.0f) << "the wobble runs";
        tapNode(resume);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_FALSE(game().isPaused());
        // An action left running would add to the next round's, and the count of 2 above would no
        // longer hold.
        EXPECT_EQ(resume->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(PopupPauseTest, ALostGameCannotBePausedNorContinued) {
    playUntilStarted();
    postPause();
    frames(40);
    // Establishes that the file offers a continue before the loss, so the false below can come
    // only from handling the loss.
    ASSERT_TRUE(saveFileContinues());
    tapNode(popup->getResumeButton());
    // As a piece landing above the board does.
    game().setGameOver(true);
    pk::NotificationCenter::getInstance()->postNotification(notify::PREOVER);
    frames(2);
    EXPECT_FALSE(saveFileContinues()) << "the menu would offer to continue a lost game";
    postPause();
    frames(40);
    EXPECT_FALSE(popup->isShown()) << "there is nothing to resume";
    EXPECT_FALSE(game().isPaused());
}

// After 40 frames the delayed save has already happened; after 5 it has not, so there the home
// button must save the game itself.
TEST_F(PopupPauseTest, HomeKeepsTheGameSavedEvenBeforeTheOpeningEnds) {
    for (int wait : {40, 5}) {
        SCOPED_TRACE(wait);
        std::filesystem::remove(saveDir_ / "classic.sav");
        SetUp();
        playUntilStarted();
        postPause();
        frames(wait);
        tapNode(find("home"));
        frames(2);
        EXPECT_NE(dynamic_cast<SceneMainMenu*>(pk::Director::getInstance()->getRunningScene()), nullptr);
        EXPECT_EQ(game().getCurrentSceneID(), SceneIds::MAIN_MENU);
        EXPECT_TRUE(saveFileContinues());
        EXPECT_FALSE(game().isPaused()) << "the pause ended with its scene";
    }
}

TEST_F(PopupPauseTest, ReplayErasesTheModesSaveOnDiskAndStartsAFreshGame) {
    playUntilStarted();
    // A score other than 0 makes the 0 read from the new scene proof of a reset.
    game().setScore(500);
    // This record is set in memory and not written to a file, so the later check on endless mode
    // is about memory alone.
    data().setSaveFile(ModeSave{.score = 7, .canContinue = true}, MODE_ENDLESS);
    postPause();
    frames(40);
    ASSERT_TRUE(saveFileContinues());
    tapNode(find("replay"));
    // Read straight from memory, before any reload. The last line of the test goes through the
    // disk instead, so both copies are covered.
    EXPECT_FALSE(data().getSaveFile(MODE_CLASSIC).canContinue);
    EXPECT_TRUE(data().getSaveFile(MODE_ENDLESS).canContinue) << "other modes keep theirs";
    frames(40);
    auto* fresh = dynamic_cast<SceneGameplay*>(pk::Director::getInstance()->getRunningScene());
    ASSERT_NE(fresh, nullptr);
    // By now the first scene has been replaced; its pointer serves purely as an address to
    // compare.
    EXPECT_NE(fresh, scene);
    EXPECT_EQ(game().getScore(), 0);
    EXPECT_FALSE(saveFileContinues()) << "the file too, so the next launch cannot bring the game back";
}

TEST_F(PopupPauseTest, KeysCannotPlayWhilePausedButTheBackKeyLeavesForTheMenuWithTheGameSaved) {
    playUntilStarted();
    postPause();
    frames(40);
    const int cells = landedCells();
    // The two frames after each key give a move, drop or hold time to take effect. P must not
    // close the popup either.
    for (pk::KeyCode key : {pk::KeyCode::Space, pk::KeyCode::LeftArrow, pk::KeyCode::Key0, pk::KeyCode::P}) {
        driver_->keyPressed(driver_->now(), key);
        frames(2);
    }
    EXPECT_EQ(landedCells(), cells);
    EXPECT_EQ(game().getScore(), 0);
    EXPECT_TRUE(popup->isVisible());
    driver_->keyPressed(driver_->now(), pk::KeyCode::Escape);
    frames(2);
    EXPECT_NE(dynamic_cast<SceneMainMenu*>(pk::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_TRUE(saveFileContinues());
    EXPECT_FALSE(game().isPaused());
}

TEST_F(PopupPauseTest, TheSwitchesFlipTheSettingsAndTheClickIsHeardOnlyWithSoundOn) {
    playUntilStarted();
    postPause();
    frames(40);
    pk::Node* effect = find("effect");
    pk::Node* music = find("music");
    // Sound is on at this point. The first tap switches it off and is silent, the second switches
    // it on and clicks, so the setting has to flip before the click is played.
    pk::AudioEngine::clearRecordedCalls();
    tapNode(effect);
    EXPECT_FALSE(data().isSoundOn());
    EXPECT_EQ(timesPlayed(MenuActions::CLICK_SOUND), 0);
    tapNode(effect);
    EXPECT_TRUE(data().isSoundOn());
    EXPECT_EQ(timesPlayed(MenuActions::CLICK_SOUND), 1);

    tapNode(music);
    EXPECT_FALSE(data().isMusicOn());
    // Runs the loading again, so the value seen next comes from the file and not from the tap's
    // change in memory.
    data().init();
    EXPECT_FALSE(data().isMusicOn()) << "saved";
    tapNode(music);
    EXPECT_TRUE(data().isMusicOn());
}

} // namespace
