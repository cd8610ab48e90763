// When actions reach their end, frame by frame: durations, overshoot carried by composites,
// repeats and easings.

#include "engine/actions/FrameClock.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Composite.h>
#include <pk/actions/Ease.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace pk;
using pktest::FRAME60;

// Puts actions on a node, drives the clock in steps of a chosen length and checks the exact frame
// on which each action ends and where it leaves the node. A frame number counts from the call of
// frameWhen, so the first step after that call is frame 1. Composites are checked for time that
// one part does not use: it has to reach the next part within the same step, or chains drift later
// with each part. Values in mid-flight are compared with a tolerance, while most end values must
// be exact.
class ActionTiming : public pktest::FrameClockTest {};

struct EndCase {
    float duration;
    double dt;
    int frame;
};

TEST_F(ActionTiming, IntervalActionEndsOnTheFrameItsDurationIsReached) {
    const EndCase cases[] = {
        {0.5f, FRAME60, 30},
        {0.25f, FRAME60, 15},
        {1.0f, 1.0 / 30, 30},
        {0.1f, FRAME60, 6},
        {1.0f / 3, FRAME60, 20},
        {2.0f, FRAME60, 120},
        {0.0f, FRAME60, 1},
        {0.05f, 0.1, 1},
        {0.7f, 0.25, 3},
        // 0.1 three times falls a hair short of 0.3 in floating point: still frame 3.
        {0.3f, 0.1, 3},
    };
    for (const EndCase& c : cases) {
        // MoveTo has an absolute target, so without this reset the node would already stand at 100
        // from the case before and the position check would prove nothing.
        node->setPosition(0, 0);
        node->runAction(MoveTo::create(c.duration, Vec2(100, 0)));
        int frame = frameWhen([&] { return node->getNumberOfRunningActions() == 0; }, c.dt);
        EXPECT_EQ(frame, c.frame) << "duration " << c.duration << " dt " << c.dt;
        EXPECT_EQ(node->getPositionX(), 100) << "duration " << c.duration;
    }
}

TEST_F(ActionTiming, PositionFollowsElapsedTimeBeforeTheEnd) {
    node->runAction(MoveBy::create(0.5f, Vec2(60, -30)));
    // Ten frames are 1/6 s, a third of the 0.5 s, so a third of (60, -30) is covered.
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    EXPECT_NEAR(node->getPositionY(), -10, 1e-3);
    // Frame 29 must still be short of the target; frame 30 lands on it exactly.
    frames(19);
    EXPECT_LT(node->getPositionX(), 60);
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(60, -30));
}

TEST_F(ActionTiming, DelayThenCallBackFiresOnTheFrameTheDelayEnds) {
    // For 0.06 s at 60 frames a second, three frames give 0.05 s and four give about 0.067 s,
    // hence frame 4.
    const EndCase cases[] = {{0.5f, FRAME60, 30}, {0.5f, 1.0 / 30, 15}, {0.06f, FRAME60, 4}, {0.0f, FRAME60, 1}};
    for (const EndCase& c : cases) {
        bool fired = false;
        node->runAction(Sequence::create({Delay::create(c.duration), CallBack::create([&] { fired = true; })}));
        EXPECT_EQ(frameWhen([&] { return fired; }, c.dt), c.frame) << "delay " << c.duration << " dt " << c.dt;
    }
}

TEST_F(ActionTiming, SequenceCarriesOvershootIntoTheNextAction) {
    node->runAction(Sequence::create({MoveBy::create(0.1f, Vec2(100, 0)), MoveBy::create(0.1f, Vec2(0, 100))}));
    // The first move uses 0.1 s of the step and the remaining 0.05 s is half of the second move,
    // so y is already 50.
    frames(1, 0.15);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    frames(1, 0.15);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, OvershootIsNotLostAcrossSeveralParts) {
    // 0.2 s in frames of 0.07 s: ends at 0.21 s (frame 3), not when each part starts afresh.
    bool fired = false;
    // If each delay started from zero on a new frame, it would need two frames of 0.07 s, and the
    // callback would come on frame 4.
    node->runAction(
        Sequence::create({Delay::create(0.1f), Delay::create(0.1f), CallBack::create([&] { fired = true; })}));
    EXPECT_EQ(frameWhen([&] { return fired; }, 0.07), 3);
}

TEST_F(ActionTiming, AChainOfInstantActionsRunsInOneStep) {
    std::vector<std::string> order;
    // The inner lambda runs after note has returned, so it copies the pointer what; a reference to
    // that parameter would dangle.
    auto note = [&](const char* what) { return CallBack::create([&order, what] { order.push_back(what); }); };
    node->setVisible(false);
    // The zero delay in the middle must not cost a frame, or "c" and "d" would be missing after
    // one step.
    node->runAction(Sequence::create({note("a"), note("b"), Delay::create(0), note("c"), Show::create(), note("d")}));
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, SpawnLastsAsLongAsItsLongestPart) {
    bool fired = false;
    auto* spawn = Spawn::create({MoveBy::create(0.2f, Vec2(10, 0)), FadeOut::create(0.5f)});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.5f);
    node->runAction(Sequence::create({spawn, CallBack::create([&] { fired = true; })}));
    EXPECT_EQ(frameWhen([&] { return node->getPositionX() == 10; }), 12);
    EXPECT_FALSE(fired);
    // The count starts again at this call, so the 12 frames already run are taken off the 30 that
    // the 0.5 s fade needs.
    EXPECT_EQ(frameWhen([&] { return fired; }), 30 - 12);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionTiming, SpawnHandsOnWhatItsLongestPartLeftOver) {
    // The time handed on is measured from the longest part. Measured from the 0.1 s delay it would
    // be 0.4 s, and x would be 40.
    node->runAction(Sequence::create(
        {Spawn::create({Delay::create(0.1f), Delay::create(0.3f)}), MoveBy::create(1.0f, Vec2(100, 0))}));
    frames(2, 0.25);
    // The spawn ended at 0.3 s, so 0.2 s of the move ran.
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
}

TEST_F(ActionTiming, RepeatRunsItsActionTheGivenNumberOfTimes) {
    std::vector<int> firedOn;
    int frame = 0;
    node->runAction(Repeat::create(
        Sequence::create({Delay::create(0.1f), CallBack::create([&] { firedOn.push_back(frame); })}), 3));
    // The callback reads frame by reference, so the loop has to use that same variable. Running on
    // to frame 30 shows that no fourth round follows the one ending on frame 18.
    for (frame = 1; frame <= 30; ++frame) frames(1);
    EXPECT_EQ(firedOn, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, RepeatCarriesOvershootIntoTheNextRound) {
    auto* repeat = Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 0.3f);
    node->runAction(repeat);
    // 0.25 s holds two whole rounds and half of the third: 10 + 10 + 5 = 25.
    frames(1, 0.25);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    frames(1, 0.25);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, RepeatZeroTimesEndsWithoutRunningItsAction) {
    int runs = 0;
    node->runAction(Repeat::create(CallBack::create([&] { ++runs; }), 0));
    frames(1);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, RepeatForeverRestartsKeepingTheOvershoot) {
    std::vector<int> firedOn;
    int frame = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({Delay::create(0.1f), CallBack::create([&] { firedOn.push_back(frame); })})));
    // The total time passes 0.1 s on frame 3 (0.12 s), 0.2 s on frame 5 and 0.3 s on frame 8 (0.32
    // s).
    for (frame = 1; frame <= 15; ++frame) frames(1, 0.04);
    // Every 0.1 s of total time, not every 0.12 s (which restarting from zero would give).
    EXPECT_EQ(firedOn, (std::vector<int>{3, 5, 8, 10, 13, 15}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTiming, RepeatForeverWithAnInstantBodyRunsOncePerFrame) {
    int runs = 0;
    // This body takes no time, so it can never use up a step; a limit of one round a step keeps
    // the repeat from looping without end.
    node->runAction(RepeatForever::create(Sequence::create({CallBack::create([&] { ++runs; }), Delay::create(0)})));
    frames(5);
    EXPECT_EQ(runs, 5);
}

TEST_F(ActionTiming, EasedActionFollowsItsCurveAndEndsExactly) {
    node->runAction(Ease::create(ScaleTo::create(1.0f, 2.0f), EaseCurve::BackIn));
    frames(30);
    // The scale goes from 1 to 2, a change of 1, so the curve's value is simply added to 1.
    EXPECT_NEAR(node->getScale(), 1 + easeValue(EaseCurve::BackIn, 0.5f), 1e-4);
    EXPECT_LT(node->getScale(), 1); // back-in first pulls back
    frames(30);
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(node->getScaleY(), 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, EasedSequenceRunsItsPartsOnTheEasedClock) {
    int ends = 0;
    node->runAction(
        Ease::create(Sequence::create({MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100)),
                                       CallBack::create([&] { ++ends; })}),
                     EaseCurve::ExponentialOut));
    frames(30);
    // Half the time, 0.96875 of the way: 0.46875 s into the second move.
    EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
    // The second move lasts 0.5 s, and 0.46875 / 0.5 = 0.9375 of its 100 units.
    EXPECT_NEAR(node->getPositionY(), 93.75f, 0.01f);
    EXPECT_EQ(ends, 0);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(ends, 1);
    // Further frames must not fire the callback again.
    frames(5);
    EXPECT_EQ(ends, 1);
}

TEST_F(ActionTiming, BadDurationsCountAsZero) {
    const float bad[] = {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (float duration : bad) {
        auto* move = MoveTo::create(duration, Vec2(5, 5));
        // The duration is already zero right after create, before the action runs. NaN matters
        // here because every ordered comparison with it is false, so a test for having reached the
        // end would never succeed.
        EXPECT_EQ(move->getDuration(), 0) << duration;
        node->setPosition(0, 0);
        node->runAction(move);
        frames(1);
        EXPECT_EQ(node->getPosition(), Vec2(5, 5)) << duration;
    }
}

TEST_F(ActionTiming, ANegativeStepDoesNotRunTheClockBackwards) {
    // The test holds its own reference because it steps the action by hand after giving it to the
    // node.
    RefPtr<MoveBy> move = MoveBy::create(1.0f, Vec2(100, 0));
    node->runAction(move);
    frames(30);
    const float x = node->getPositionX();
    // The step is ignored as a whole: neither the position nor the elapsed time of 0.5 s changes.
    move->step(-0.5f);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_NEAR(move->getElapsed(), 0.5, 1e-6);
}

} // namespace
