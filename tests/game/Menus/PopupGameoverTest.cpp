// The game-over popup on a real gameplay scene: the rolling score, the new-best effect, the best
// score the loss recorded and submitted, the finished game forgotten, and its three buttons.

#include "game/Menus/MenuFixture.h"

#include "Core/GameManager.h"
#include "Core/Notifications.h"
#include "Gameplay/SceneGameplay.h"
#include "Menus/MenuActions.h"
#include "Menus/PopupGameover.h"
#include "Menus/SceneMainMenu.h"
#include "Persistence/UserData.h"
#include "Services/ServiceSettings.h"

#include <pk/audio/AudioEngine.h>
#include <pk/events/NotificationCenter.h>
#include <pk/scene/Label.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <filesystem>

namespace {

// Loses a game on a gameplay scene and follows the popup frame by frame, along with the stored
// best, the save and the recorded service calls. loseWith prepares the best, waits for play to
// start, sets the score and the game-over flag, and finds the popup without opening it. The tests
// then post the notifications themselves: PREOVER for recording the result and OVER for showing
// the popup. Tests that lose several games in a loop reset the director between rounds.
GameManager& game() { return *GameManager::getInstance(); }
UserData& data() { return *UserData::getInstance(); }
pk::Scene* running() { return pk::Director::getInstance()->getRunningScene(); }

class PopupGameoverTest : public MenuFixture {
protected:
    /// A game of the mode, lost with that score, against that best.
    void loseWith(eGameMode mode, int best, int score) {
        // SetHighScore takes no mode and works on the current one, so the mode has to be set
        // first.
        game().setGameMode(mode);
        data().SetHighScore(best);
        switchTo(SceneIds::GAMEPLAY);
        // The score is set after play has started, within at most 600 frames, so starting the game
        // cannot overwrite it.
        for (int i = 0; i < 600 && !game().isStarted(); ++i) frames(1);
        ASSERT_TRUE(game().isStarted());
        game().setScore(score);
        game().setGameOver(true);
        popup = dynamic_cast<PopupGameover*>(running()->getChildByName("over"));
        ASSERT_NE(popup, nullptr);
    }
    void over() { pk::NotificationCenter::getInstance()->postNotification(notify::OVER); }
    std::string best() const { return popup->getBestLabel()->getString(); }
    std::string score() const { return popup->getScoreLabel()->getString(); }

    // Points into the running scene, so it is stale after a director reset or a scene change until
    // loseWith sets it again.
    PopupGameover* popup = nullptr;
};

TEST_F(PopupGameoverTest, TheScoreRollsUpIn1_2SecondsAndTheStampComesWhenTheBestIsReached) {
    struct Case {
        int best, score;
        bool newBest;
        const char* bestShownAtTheEnd;
    };
    // Equalling the best counts as a new best, as 1000 against 1000 shows, but a score of 0
    // against a best of 0 does not.
    for (const Case& c : {Case{1000, 400, false, "1000"}, Case{1000, 1000, true, "1000"},
                          Case{1000, 1600, true, "1600"}, Case{0, 0, false, "0"}}) {
        SCOPED_TRACE(std::to_string(c.best) + " / " + std::to_string(c.score));
        // Removes the stored data and loads again, so a best from an earlier case, such as 1600,
        // does not reach the next one.
        std::filesystem::remove(saveDir_ / "data.sav");
        data().init();
        loseWith(MODE_CLASSIC, c.best, c.score);
        over();
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(best(), std::to_string(c.best)) << "the best as it was before this game";
        frames(1);
        if (c.score == 0) {
            EXPECT_EQ(score(), "0");
        }
        // With the frame above this makes 36, or 0.6 s at 60 frames a second. The 37 that follow
        // bring it to 73, one past the full 1.2 s.
        frames(35);
        // The margin grows with the score: for 1600 the label must lie within 81 of 800, and for 0
        // within 1 of 0.
        EXPECT_NEAR(std::stoi(score()), c.score / 2, c.score / 20 + 1) << "halfway at 0.6 s";
        frames(37);
        EXPECT_EQ(score(), std::to_string(c.score));
        EXPECT_EQ(best(), c.bestShownAtTheEnd) << "the best rolls in step with the score";
        // The icon may still be waiting in its action when this looks, so a running action counts
        // as well as being visible.
        EXPECT_EQ(popup->getNewScoreIcon()->isVisible() || popup->getNewScoreIcon()->getNumberOfRunningActions() > 0,
                  c.newBest);
        pk::Director::getInstance()->reset();
    }
}

TEST_F(PopupGameoverTest, TheStampGoesDownFromItsRestingScale) {
    loseWith(MODE_CLASSIC, 100, 900);
    pk::Sprite* icon = popup->getNewScoreIcon();
    // The icon waits large and tilted before the popup opens, and the effect shrinks it from
    // there.
    EXPECT_FLOAT_EQ(icon->getScale(), 2.4f);
    EXPECT_FLOAT_EQ(icon->getRotation(), 20);
    over();
    // The best of 100 is passed early in the roll to 900, so by frame 45 the stamp is already
    // shrinking; 60 frames later it has settled.
    frames(45);
    EXPECT_LT(icon->getScale(), 2.4f);
    frames(60);
    EXPECT_FLOAT_EQ(icon->getScale(), 0.3f);
}

// Recorded at the loss, since the player may leave before the popup opens.
TEST_F(PopupGameoverTest, TheLossRecordsAndSubmitsTheBestOnceAndThePopupShowsTheBestItHadToBeat) {
    struct Case {
        eGameMode mode;
        int best, score, submitted;
    };
    // A loss below the best submits the old best, 2000 and not 500; a loss above it submits the
    // new score, 2500.
    for (const Case& c : {Case{MODE_ENDLESS, 2000, 500, 2000}, Case{MODE_CLASSIC, 2000, 2500, 2500}}) {
        SCOPED_TRACE(c.mode);
        loseWith(c.mode, c.best, c.score);
        // Cleared after the game is set up, so the counts below run from the loss to the end of
        // the roll.
        ServiceCalls::clear();
        pk::NotificationCenter::getInstance()->postNotification(notify::PREOVER);
        EXPECT_EQ(data().getHighScore(c.mode), c.submitted);
        ASSERT_EQ(callsOf("submitScore"), 1);
        EXPECT_EQ(calls("submitScore")[0].args,
                  (std::vector<std::string>{ServiceSettings::leaderboardId(c.mode), std::to_string(c.submitted)}));
        // Loading again proves the best was stored and not just held in memory.
        data().init();
        EXPECT_EQ(data().getHighScore(c.mode), c.submitted) << "written to the settings file";

        // Repeats the notification to show that a second one submits nothing more. In the second
        // case the stored best is already 2500, yet the popup must still open on 2000.
        pk::NotificationCenter::getInstance()->postNotification(notify::PREOVER);
        over();
        EXPECT_EQ(best(), std::to_string(c.best)) << "the best as it was before this game";
        // Eighty frames outlast the roll of 72, so the label has reached its final value.
        frames(80);
        EXPECT_EQ(best(), std::to_string(std::max(c.best, c.score)));
        EXPECT_EQ(popup->getNewScoreIcon()->isVisible() || popup->getNewScoreIcon()->getNumberOfRunningActions() > 0,
                  c.score > c.best);
        EXPECT_EQ(callsOf("submitScore"), 1) << "once per lost game";
        EXPECT_EQ(callsOf("showFullAds"), 1) << "the popup still asks for its interstitial";
        pk::Director::getInstance()->reset();
    }
}

TEST_F(PopupGameoverTest, TheFinishedGameCannotBeContinuedEvenWhenLeftBeforeTheOpeningEnds) {
    // The empty name stands for staying on the popup; the other two leave it by that button.
    for (const char* button : {"", "menu", "replay"}) {
        SCOPED_TRACE(button);
        loseWith(MODE_CLASSIC, 0, 300);
        // Makes a save that can be continued by lowering the game-over flag around saveMode, then
        // marks the game as lost again.
        game().setGameOver(false);
        data().saveMode(MODE_CLASSIC);
        game().setGameOver(true);
        // Without this check the expectations below could pass on a save that was not continuable
        // to begin with.
        ASSERT_TRUE(data().getSaveFile(MODE_CLASSIC).canContinue);
        over();
        if (*button) {
            // Three frames are far too few for the opening to finish, so the button is tapped
            // while it still runs.
            frames(3);
            tapNode(find(button));
        } else {
            frames(31);
        }
        EXPECT_FALSE(data().getSaveFile(MODE_CLASSIC).canContinue);
        // Reads the mode back from its file, so a flag cleared in memory alone would fail.
        data().loadMode(MODE_CLASSIC);
        EXPECT_FALSE(data().getSaveFile(MODE_CLASSIC).canContinue) << "nor from the file";
        pk::Director::getInstance()->reset();
    }
}

TEST_F(PopupGameoverTest, ReplayStartsTheSameModeAgainAndMenuGoesHome) {
    loseWith(MODE_ENDLESS, 0, 10);
    over();
    frames(40);
    // Leaves out the sounds of the loss and the popup, so the single click counted below belongs
    // to the tap.
    pk::AudioEngine::clearRecordedCalls();
    tapNode(find("replay"));
    EXPECT_EQ(timesPlayed(MenuActions::CLICK_SOUND), 1);
    frames(40);
    auto* scene = dynamic_cast<SceneGameplay*>(running());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(game().getGameMode(), MODE_ENDLESS);
    EXPECT_FALSE(game().isGameOver());

    // The second loss goes on from the replayed game without a reset; loseWith switches to a new
    // scene and finds that scene's popup.
    loseWith(MODE_ENDLESS, 0, 10);
    over();
    frames(40);
    tapNode(find("menu"));
    frames(2);
    EXPECT_NE(dynamic_cast<SceneMainMenu*>(running()), nullptr);
}

TEST_F(PopupGameoverTest, ShareSendsTheClassicBestWhateverModeWasPlayed) {
    // The best of 4321 goes to classic because that is the current mode here; loseWith then moves
    // to endless and sets 50 there. Sharing must send 4321, neither 50 nor 60.
    game().setGameMode(MODE_CLASSIC);
    data().SetHighScore(4321);
    loseWith(MODE_ENDLESS, 50, 60);
    over();
    frames(40);
    ServiceCalls::clear();
    tapNode(find("share"));
    ASSERT_EQ(callsOf("shareGame"), 1);
    EXPECT_EQ(calls("shareGame")[0].args, (std::vector<std::string>{"Plonkit!", MenuActions::shareText(4321), ""}));
    // Spells the message out in full, since the check above builds its expected text with the same
    // function and would not notice a change in wording.
    EXPECT_EQ(MenuActions::shareText(4321),
              std::string("I have just reached 4321 score in #Plonkit. Can you beat my score? ") +
                  ServiceSettings::STORE_LINK);
}

} // namespace
