// The time layer: the countdown and when it stands still, the ticks of the last ten seconds, the
// bonuses and their flight to the time display, both endings with their achievements, and the
// whole seconds a continued game gets back.

#include "game/Gameplay/GameplayFixture.h"

#include "Components/ComCounter.h"
#include "Core/Notifications.h"
#include "Gameplay/LayerHud.h"
#include "Gameplay/LayerTimely.h"
#include "Persistence/UserData.h"

#include <pk/audio/AudioEngine.h>
#include <pk/events/NotificationCenter.h>
#include <pk/scene/Label.h>
#include <pk/sched/Director.h>

#include <string>

namespace {

// Builds a time layer on the headless fixture, lets the countdown pass, and then moves the clock
// by whole frames or by one update call. Most tests first overwrite the seconds left, so that the
// moment they need is one frame away. The results are read from the layer, the game manager's
// time, the display's labels, the sounds played, the sprites on the effect layer and the
// achievements. Tests that build more than one game reset the director between them.
GameManager& gm() { return *GameManager::getInstance(); }
const Archievement& achievements() { return UserData::getInstance()->getArchievement(); }
const char* const TICK = GameManager::TICK_SOUND;

/// The time layer with its seconds left set by hand.
class TestTimely : public LayerTimely {
public:
    static TestTimely* create() { return pk::createObject<TestTimely>(); }
    // Writes the layer's field and nothing else. The game manager's time keeps its old value until
    // the layer updates, so a test that reads gm().getTime() runs a frame first.
    void setSecondsLeft(float seconds) { secondsLeft_ = seconds; }
};

} // namespace

class TimeModeTest : public GameplayFixture {
protected:
    // The cast is unchecked: it holds only after build<TestTimely> has made the layer.
    TestTimely* timely() const { return static_cast<TestTimely*>(layer_); }
    void startPlaying() {
        build<TestTimely>(MODE_TIME);
        runIntoPlay();
    }
    /// Labels on the effect layer showing that text.
    int textsShowing(const std::string& text) const {
        // Each comparison adds 0 or 1, so labels with equal text are all counted.
        int count = 0;
        for (pk::Label* label : labelsOf(effects_)) count += label->getString() == text;
        return count;
    }
};

TEST_F(TimeModeTest, SixtySecondsThatWaitForTheCountdown) {
    build<TestTimely>(MODE_TIME);
    EXPECT_EQ(timely()->getSecondsLeft(), 60);
    EXPECT_EQ(gm().getTime(), 60);
    while (!gm().isStarted()) {
        EXPECT_EQ(timely()->getSecondsLeft(), 60);
        EXPECT_EQ(hudText("lbTimeM"), "--");
        frames(1);
    }
    // The frame that starts play already counts.
    EXPECT_NEAR(timely()->getSecondsLeft(), 60 - 1.0 / 60, 1e-4);
    // The loop ends after the frame that started play, and that frame has already taken its 1/60
    // s. The clock's zero point is therefore one frame before now.
    const double started = now() - 1.0 / 60;
    runUntil(started + 1.5);
    // 60 less 1.5 s is 58.5; the tolerance of 0.03 allows for nearly two frames of 1/60 s.
    EXPECT_NEAR(timely()->getSecondsLeft(), 58.5, 0.03);
    EXPECT_EQ(gm().getTime(), timely()->getSecondsLeft());
    // 58.5 s is cut to whole seconds, not rounded: 00 minutes and 58 seconds.
    EXPECT_EQ(hudText("lbTimeM"), "00");
    EXPECT_EQ(hudText("lbTimeS"), "58");
    // Standing still while play is held, as the game clock does.
    for (const PlayStopper& stopper : PlayStoppers) {
        const float before = timely()->getSecondsLeft();
        stopper.hold(true);
        // Half a second of frames, which would take 0.5 off a running clock. The comparison below
        // is exact because a held clock must not move at all.
        frames(30);
        EXPECT_EQ(timely()->getSecondsLeft(), before) << stopper.name;
        stopper.hold(false);
    }
}

TEST_F(TimeModeTest, TicksOnceAsTheClockFallsBelowEachWholeSecondUnderTen) {
    struct Case {
        float before, dt;
        int ticks;
        bool timeUp;
    };
    // A tick needs the whole part to drop by exactly one and to end below ten. 10.2 − 0.3 = 9.9
    // goes from 10 to 9 and ticks; 5.1 − 2.2 = 2.9 goes from 5 to 2 and stays silent. Time is up
    // at zero or below, with or without a tick.
    const Case cases[] = {
        {10.2f, 0.3f, 1, false}, // 9.9
        {0.1f, 0.2f, 0, true},   // −0.1: both whole parts are 0
        {10.5f, 0.3f, 0, false}, // 10.2, not under the warning yet
        {9.5f, 0.3f, 0, false},  // 9.2, the same second
        {5.1f, 2.2f, 0, false},  // 2.9, skips two seconds
        {1.05f, 0.1f, 1, false}, // 0.95
        {1.0f, 1.0f, 1, true},   // 0
    };
    for (const Case& c : cases) {
        startPlaying();
        timely()->setSecondsLeft(c.before);
        // Cleared after play has begun, so that sounds from the countdown are not counted.
        pk::AudioEngine::clearRecordedCalls();
        // Called directly rather than through frames, so that one step can have the exact length
        // of the case.
        timely()->update(c.dt);
        const std::string what = std::to_string(c.before) + " - " + std::to_string(c.dt);
        EXPECT_NEAR(timely()->getSecondsLeft(), c.before - c.dt, 1e-5) << what;
        EXPECT_EQ(timesPlayed(TICK), c.ticks) << what;
        EXPECT_EQ(gm().isGameOver(), c.timeUp) << what;
        pk::Director::getInstance()->reset();
    }
}

TEST_F(TimeModeTest, RunningOutOfTimeShowsTimeOverAndCountsAMinuteAndAFinishedGame) {
    startPlaying();
    // Less than one frame of 1/60 s, so the next frame takes the clock below zero.
    timely()->setSecondsLeft(0.01f);
    pk::AudioEngine::clearRecordedCalls();
    frames(1);
    EXPECT_TRUE(gm().isGameOver());
    // The layer's own value may end slightly negative, here about −0.007, but the game manager is
    // given 0.
    EXPECT_EQ(gm().getTime(), 0);
    EXPECT_EQ(timesPlayed("sounds/game_over.mp3"), 1);
    EXPECT_EQ(spritesOf(effects_, "lb_timeover.png").size(), 1u);
    EXPECT_TRUE(spritesOf(effects_, "lb_gover.png").empty());
    // The minute is counted when the clock runs out, even though this test skipped most of it.
    EXPECT_EQ(achievements().getTimeSeconds(), 60);
    EXPECT_EQ(achievements().getTimeGamesFinished(), 1) << "a game that runs out is finished";
    EXPECT_TRUE(achievements().isEarned("CountDown"));
    EXPECT_FALSE(achievements().isEarned("TooMuchTime")) << "no time was left";
    // The countdown is off: nothing moves and the time-up happens once.
    const float left = timely()->getSecondsLeft();
    // Two more seconds of frames: a clock still running would change the value, and a repeated
    // ending would play its sound again.
    frames(120);
    EXPECT_EQ(timely()->getSecondsLeft(), left);
    EXPECT_EQ(timesPlayed("sounds/game_over.mp3"), 1);
    runUntil(now() + 3);
    EXPECT_EQ(posted("over"), 1);
    EXPECT_EQ(hudText("lbTimeS"), "00");
    EXPECT_EQ(achievements().getTimeGamesFinished(), 1) << "counted once";
}

TEST_F(TimeModeTest, APieceAboveTheBoardWithTimeLeftIsAFinishedGameLostEarly) {
    startPlaying();
    // Ends the game by hand, with the flag set before the notice goes out, so that no piece has to
    // be stacked above the board.
    gm().setGameOver(true);
    pk::NotificationCenter::getInstance()->postNotification(notify::PREOVER);
    EXPECT_EQ(spritesOf(effects_, "lb_gover.png").size(), 1u);
    EXPECT_TRUE(spritesOf(effects_, "lb_timeover.png").empty());
    EXPECT_EQ(achievements().getTimeGamesFinished(), 1);
    EXPECT_TRUE(achievements().isEarned("CountDown"));
    EXPECT_TRUE(achievements().isEarned("TooMuchTime"));
    // The full minute was not played out, so no seconds are counted.
    EXPECT_EQ(achievements().getTimeSeconds(), 0);
}

TEST_F(TimeModeTest, BonusesAddSecondsAndFlyToTheTimeDisplay) {
    struct Case {
        const char* what;
        void (LayerTimely::*grant)();
        int secondsPlayed;
        bool stamp;
    };
    const Case cases[] = {
        {"four rows", &LayerTimely::onClear4, 30, false},
        {"combo of six", &LayerTimely::onCombo6m, 30, false},
        {"new high score", &LayerTimely::onHighScore, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startPlaying();
        timely()->setSecondsLeft(3);
        // Kept as a starting value because the passes of this loop add to the same count.
        const int playedBefore = achievements().getTimeSeconds();
        const double start = now();
        (timely()->*c.grant)();
        // 3 + 30 = 33, and at once, before any frame has run.
        EXPECT_EQ(timely()->getSecondsLeft(), 33);
        EXPECT_EQ(achievements().getTimeSeconds() - playedBefore, c.secondsPlayed);
        EXPECT_EQ(spritesOf(effects_, "newhighscore.png").size(), c.stamp ? 1u : 0u);
        if (c.stamp) {
            EXPECT_TRUE(achievements().isEarned("HighScore"));
        }

        pk::Label* text = dynamic_cast<pk::Label*>(effects_->getChildByName("text"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), "+30 sec");
        expectNear(text->getPosition(), {320, 568}, "bonus text");
        // The label leaves its parent when the flight ends. This reference keeps it alive for the
        // checks that follow.
        pk::RefPtr<pk::Label> keep(text);
        frames(1);
        // The bonus does not pause the clock: the first frame already takes 1/60 s off the 33.
        EXPECT_NEAR(gm().getTime(), 33 - 1.0 / 60, 1e-4);
        runUntil(start + 0.9);
        // The flight has arrived by 0.9 s. The label then shrinks and fades where it is, and is
        // gone soon after one second.
        expectNear(text->getPosition(), LayerHud::getInstance()->getLabelTimePos(), "at the time display");
        runUntil(start + 0.98);
        EXPECT_NEAR(text->getScale(), 0.42, 0.02);
        EXPECT_LT(text->getOpacity(), 20);
        runUntil(start + 1.02);
        EXPECT_EQ(text->getParent(), nullptr);
        pk::Director::getInstance()->reset();
    }
}

TEST_F(TimeModeTest, ABonusAfterTheTimeIsUpChangesNothing) {
    startPlaying();
    timely()->setSecondsLeft(0.01f);
    frames(1);
    ASSERT_TRUE(gm().isGameOver());
    // Taken after the end, so it is slightly below zero. A bonus that still counted would lift it
    // to about 30.
    const float left = timely()->getSecondsLeft();
    timely()->onClear4();
    timely()->onCombo6m();
    timely()->onHighScore();
    EXPECT_EQ(timely()->getSecondsLeft(), left);
    EXPECT_EQ(textsShowing("+30 sec"), 0);
    EXPECT_TRUE(spritesOf(effects_, "newhighscore.png").empty());
    EXPECT_FALSE(achievements().isEarned("HighScore"));
    // The 60 comes from the clock running out; a bonus let through would have added 30 to it.
    EXPECT_EQ(achievements().getTimeSeconds(), 60);
}

TEST_F(TimeModeTest, AContinuedGameGetsBackTheWholeSecondsThatWereLeft) {
    startPlaying();
    timely()->setSecondsLeft(42.7f);
    // The frame passes the hand-set time on to the game manager before the state is read. 42.7
    // less 1/60 is about 42.68, which is cut to 42 on loading.
    frames(1);
    // A copy, so it outlasts the reset of the game it was taken from.
    const ModeSave saved = gm().getCurrGameState();
    ASSERT_TRUE(saved.canContinue);
    pk::Director::getInstance()->reset();

    build<TestTimely>(MODE_TIME);
    layer_->loadSaveData(saved, MODE_TIME);
    EXPECT_EQ(timely()->getSecondsLeft(), 42);
    // The game manager's time is what the dump and the next save read: it holds the restored
    // seconds through the whole countdown, not the 60 of a new game.
    while (!gm().isStarted()) {
        // ASSERT rather than EXPECT, so that a wrong time is reported once and not for each frame
        // of the countdown.
        ASSERT_EQ(gm().getTime(), 42) << "at " << now() << " s";
        frames(1);
    }
    EXPECT_NEAR(gm().getTime(), 42 - 1.0 / 60, 1e-4) << "and counts down from there";
    runIntoPlay();
    // Less than a second of play has gone from 42, and the rest is cut to 41.
    EXPECT_EQ(hudText("lbTimeS"), "41");
}
