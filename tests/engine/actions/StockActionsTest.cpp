// What the stock actions do to their target, the easing curves at sample points, copies and
// reverses, misuse, and a game-made interval action.

#include "engine/actions/FrameClock.h"
#include "support/UnexpectedAssertions.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Composite.h>
#include <pk/actions/Ease.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace pk;

// Runs actions on the fixture's node for a counted number of 60 Hz frames and compares position,
// rotation, scale, opacity or visibility with values worked out by hand. A 1 s action takes 60
// frames, so the checks fall at a half or a quarter of the way and again at the end. The
// EaseCurves cases need no scene and call easeValue directly. CountTo, further down, stands for an
// action defined outside the engine and records the progress it is given.
class StockActions : public pktest::FrameClockTest {};

// Allows a small tolerance because positions are reached by float arithmetic over many frames.
void expectAt(const Node* node, Vec2 expected) {
    EXPECT_NEAR(node->getPositionX(), expected.x, 1e-4);
    EXPECT_NEAR(node->getPositionY(), expected.y, 1e-4);
}

struct EaseSample {
    EaseCurve curve;
    float t;
    float expected;
};

TEST(EaseCurves, ValuesAtSamplePoints) {
    // The exponential samples fit 2^(10(t-1)): 0.5 gives 2^-5 = 0.03125 and 0.9 gives 2^-1 = 0.5.
    // At t = 0 that would be about 0.001, so the expected 0 shows that the ends are exact. In-out
    // halves the curve, so 0.25 gives half of 0.03125. The back curves leave the range 0 to 1 on
    // purpose, and quintic follows 16t^5 up to the middle.
    const EaseSample samples[] = {
        {EaseCurve::ExponentialIn, 0, 0},
        {EaseCurve::ExponentialIn, 0.5f, 0.03125f},
        {EaseCurve::ExponentialIn, 0.9f, 0.5f},
        {EaseCurve::ExponentialIn, 1, 1},
        {EaseCurve::ExponentialOut, 0, 0},
        {EaseCurve::ExponentialOut, 0.1f, 0.5f},
        {EaseCurve::ExponentialOut, 0.5f, 0.96875f},
        {EaseCurve::ExponentialOut, 1, 1},
        {EaseCurve::ExponentialInOut, 0, 0},
        {EaseCurve::ExponentialInOut, 0.25f, 0.015625f},
        {EaseCurve::ExponentialInOut, 0.5f, 0.5f},
        {EaseCurve::ExponentialInOut, 0.75f, 0.984375f},
        {EaseCurve::ExponentialInOut, 1, 1},
        {EaseCurve::BackIn, 0, 0},
        {EaseCurve::BackIn, 0.5f, -0.0876975f},
        {EaseCurve::BackIn, 1, 1},
        {EaseCurve::BackOut, 0, 0},
        {EaseCurve::BackOut, 0.5f, 1.0876975f},
        {EaseCurve::BackOut, 1, 1},
        {EaseCurve::QuinticInOut, 0, 0},
        {EaseCurve::QuinticInOut, 0.1f, 0.00016f},
        {EaseCurve::QuinticInOut, 0.25f, 0.015625f},
        {EaseCurve::QuinticInOut, 0.5f, 0.5f},
        {EaseCurve::QuinticInOut, 0.75f, 0.984375f},
        {EaseCurve::QuinticInOut, 1, 1},
    };
    for (const EaseSample& s : samples) {
        EXPECT_NEAR(easeValue(s.curve, s.t), s.expected, 1e-6) << "curve " << int(s.curve) << " at " << s.t;
    }
}

TEST(EaseCurves, QuinticGivesTheRowClearStartTimes) {
    // Column k of a 10-wide row starts clearing after k·0.025·q(k/10) seconds.
    const double expected[] = {0,      0.000004, 0.000256, 0.002916, 0.016384,
                               0.0625, 0.125424, 0.168196, 0.198976, 0.224964};
    for (int k = 0; k < 10; ++k) {
        const float t = static_cast<float>(k) * 0.025f;
        // t / 0.25 is k / 10. For k = 5, t is 0.125 and the curve gives 0.5, so the start is
        // 0.0625; for k = 1 it is 0.025 × 0.00016 = 0.000004.
        const float d = t * easeValue(EaseCurve::QuinticInOut, t / (10 * 0.025f));
        EXPECT_NEAR(d, expected[k], 1e-6) << "column " << k;
    }
}

TEST_F(StockActions, MoveByAndItsReverseComeBackToTheStart) {
    node->setPosition(10, 20);
    auto* there = MoveBy::create(0.5f, Vec2(30, -10));
    // The reverse is made before the first move has started, so it depends on the offset alone and
    // not on where the node stands.
    node->runAction(Sequence::create({there, there->reverse()}));
    frames(30);
    // Each half takes 30 frames: (10, 20) plus (30, -10) is (40, 10), and 15 frames into the way
    // back half the offset is left, at (25, 15).
    expectAt(node, Vec2(40, 10));
    frames(15);
    expectAt(node, Vec2(25, 15));
    frames(15);
    expectAt(node, Vec2(10, 20));
}

TEST_F(StockActions, RotateToTurnsTheShortWayAndEndsOnTheAngle) {
    struct Case {
        float from, to, halfway;
    };
    // The halfway angle shows the direction. From 350 to 10 the turn is +20, so it passes 360;
    // from 10 to 350 it is -20, so it passes 0. 720 counts as 0, so 90 lies 90 further on and the
    // middle is 765. An exact half turn goes the positive way.
    const Case cases[] = {{350, 10, 360}, {10, 350, 0}, {-5, 0, -2.5f}, {0, 180, 90}, {720, 90, 765}};
    for (const Case& c : cases) {
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1.0f, c.to));
        frames(30);
        EXPECT_NEAR(node->getRotation(), c.halfway, 1e-3) << c.from << " to " << c.to;
        frames(30);
        // The end is the angle asked for, not the one turned to: 350 plus 20 would read 370, but
        // the node must say 10.
        EXPECT_EQ(node->getRotation(), c.to) << c.from << " to " << c.to;
    }
}

TEST_F(StockActions, RotateByAndScaleToReachTheirValues) {
    node->runAction(Spawn::create({RotateBy::create(0.5f, 270), ScaleTo::create(0.5f, 0.5f, 3)}));
    // Half of the 30 frames: the scale goes from 1 to 0.5 and to 3, so it stands at 0.75 and 2.
    frames(15);
    EXPECT_NEAR(node->getRotation(), 135, 1e-3);
    EXPECT_NEAR(node->getScaleX(), 0.75f, 1e-4);
    EXPECT_NEAR(node->getScaleY(), 2, 1e-4);
    frames(15);
    EXPECT_EQ(node->getRotation(), 270);
    EXPECT_EQ(node->getScaleX(), 0.5f);
    EXPECT_EQ(node->getScaleY(), 3);
}

TEST_F(StockActions, FadesRunFromTheCurrentOpacity) {
    struct Case {
        const char* name;
        uint8_t start;
        FadeTo* (*make)();
        uint8_t quarter, end;
    };
    // A quarter of the way is rounded to the nearest byte: 255 falls to 191.25 and gives 191, 0
    // rises to 63.75 and gives 64, and 100 rises to 138.75 and gives 139.
    const Case cases[] = {
        {"fade out", 255, []() -> FadeTo* { return FadeOut::create(1); }, 191, 0},
        {"fade in", 0, []() -> FadeTo* { return FadeIn::create(1); }, 64, 255},
        {"fade in from part way", 100, []() -> FadeTo* { return FadeIn::create(1); }, 139, 255},
        {"fade to", 200, []() -> FadeTo* { return FadeTo::create(1, 100); }, 175, 100},
    };
    for (const Case& c : cases) {
        node->setOpacity(c.start);
        node->runAction(c.make());
        frames(15);
        EXPECT_EQ(node->getOpacity(), c.quarter) << c.name;
        frames(45);
        EXPECT_EQ(node->getOpacity(), c.end) << c.name;
    }
}

TEST_F(StockActions, AnEasedFadeThatOvershootsStaysAByte) {
    node->setOpacity(250);
    node->runAction(Ease::create(FadeTo::create(1, 0), EaseCurve::BackIn));
    // At a third of the way back-in is about -0.089, so the fade asks for 250 + 22 = 272. Stored
    // unclamped in a byte, that would wrap to 16 and the node would flash nearly transparent.
    frames(20);
    EXPECT_EQ(node->getOpacity(), 255); // back-in would ask for more than 255
    frames(40);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(StockActions, BlinkTogglesAndRestoresTheStartingVisibility) {
    for (bool startVisible : {true, false}) {
        node->setVisible(startVisible);
        node->runAction(Blink::create(1.0f, 4));
        int changes = 0;
        // Starts from the visibility before the action, so a change in the very first frame is
        // counted too.
        bool last = startVisible;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            if (node->isVisible() != last) ++changes;
            last = node->isVisible();
        }
        // Four blinks: away and back four times; the last return is the restore at the end.
        EXPECT_EQ(changes, 8) << "starting visible " << startVisible;
        EXPECT_EQ(node->isVisible(), startVisible);
    }
}

TEST_F(StockActions, BlinkCutShortRestoresTheStartingVisibility) {
    Action* blink = node->runAction(Blink::create(1.0f, 4));
    // One blink of four in a second takes 15 frames, so three frames stop it inside the first
    // hidden part.
    frames(3);
    ASSERT_FALSE(node->isVisible());
    node->stopAction(blink);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(StockActions, ShowHideAndCallBack) {
    int calls = 0;
    // Adds 1 if the node is hidden and 10 if not, so a total of 1 proves both that it ran once and
    // that Hide came first.
    node->runAction(Sequence::create({Hide::create(), CallBack::create([&] { calls += node->isVisible() ? 10 : 1; }),
                                      Delay::create(0.1f), Show::create()}));
    // Hide and the call-back take no time, so both run in this one frame.
    frames(1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(calls, 1);
    frames(6);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(StockActions, ACloneIsAnUnstartedCopyWithTheSameEffect) {
    RefPtr<Action> original = Sequence::create({MoveBy::create(0.2f, Vec2(10, 0)), ScaleTo::create(0.2f, 2)});
    node->runAction(original);
    frames(6);
    RefPtr<Node> other = Node::create();
    scene->addChild(other);
    // Cloned while the original is half way through its move, to show that no running state is
    // copied.
    RefPtr<Action> copy = original->clone();
    EXPECT_EQ(copy->getTarget(), nullptr);
    other->runAction(copy);
    // 24 frames are the full 0.4 s for the copy; the original has had 30, so both have finished
    // and must agree.
    frames(24);
    EXPECT_EQ(node->getPosition(), other->getPosition());
    EXPECT_EQ(node->getScale(), other->getScale());
}

TEST_F(StockActions, ReversesWhereThereAreNone) {
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
    // One member without a reverse leaves the whole sequence without one.
    EXPECT_EQ(Sequence::create({MoveTo::create(1, Vec2()), Delay::create(1)})->reverse(), nullptr);
    EXPECT_EQ(Ease::create(FadeTo::create(1, 3), EaseCurve::BackIn)->reverse(), nullptr);
    EXPECT_NE(Spawn::create({MoveBy::create(1, Vec2(1, 1)), FadeIn::create(1)})->reverse(), nullptr);
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
}

TEST_F(StockActions, StoppingByTagStopsTheTaggedActionsOnly) {
    // The fever period is a tagged delay that a new fever cuts short; a popup's opening
    // animation is a tagged pair that hiding it stops.
    Action* fever = node->runAction(Delay::create(5));
    fever->setTag(99);
    // Two actions share tag 5, which separates stopping one by tag from stopping all.
    for (int i = 0; i < 2; ++i) node->runAction(ScaleTo::create(1, 2))->setTag(5);
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    EXPECT_EQ(node->getActionByTag(99), fever);
    node->stopActionByTag(99);
    node->stopActionByTag(7); // no such tag: nothing happens
    EXPECT_EQ(node->getActionByTag(99), nullptr);
    // The two scalings and the move are left.
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    node->stopActionByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u) << "one of the two";
    node->runAction(ScaleTo::create(1, 2))->setTag(5);
    node->stopAllActionsByTag(5);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // The move has run beside the stopped actions all along and must still cover its full
    // distance.
    frames(60);
    expectAt(node, Vec2(60, 0));
}

TEST_F(StockActions, MisusedCompositesAssertAndGiveNull) {
    // Must be in place before the first misuse, since it counts the assertions: each of the seven
    // calls below raises exactly one.
    pktest::ExpectAssertions expected;
    EXPECT_EQ(Sequence::create({Delay::create(1)}), nullptr);
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Sequence::create({Delay::create(1), nullptr}), nullptr);
    EXPECT_EQ(Spawn::create({nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Ease::create(nullptr, EaseCurve::BackIn), nullptr);
    EXPECT_EQ(expected.count(), 7);
}

// The rolling score number, as a game writes it: only update, clone and reverse.
class CountTo : public IntervalAction {
public:
    static CountTo* create(float duration, std::vector<float>* seen) { return createObject<CountTo>(duration, seen); }
    // The caller owns the vector, which has to outlive the action. The result of initWithDuration
    // is passed on as the result of the set-up.
    bool init(float duration, std::vector<float>* seen) {
        seen_ = seen;
        return initWithDuration(duration);
    }
    // Returning null marks the action as one that cannot be copied.
    CountTo* clone() const override { return nullptr; }
    Action* reverse() const override { return nullptr; }
    void update(float t) override {
        // Records progress only while the action has a target.
        if (getTarget()) seen_->push_back(t);
    }

private:
    std::vector<float>* seen_ = nullptr;
};

TEST_F(StockActions, AGameMadeIntervalActionSeesProgressUpToExactlyOne) {
    std::vector<float> first, second;
    node->runAction(Sequence::create({CountTo::create(0.1f, &first), CountTo::create(0.05f, &second)}));
    // The two parts need 6 and 3 frames, so ten are enough to finish both.
    frames(10);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_NEAR(first[0], 1.0f / 6, 1e-5);
    // Compared exactly, because a rolling number must land on its final value and not just short
    // of it.
    EXPECT_EQ(first.back(), 1.0f);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.back(), 1.0f);
    // Progress may not step back, even where the second action takes over from the first.
    EXPECT_TRUE(std::is_sorted(second.begin(), second.end()));
    // A member whose clone is null makes the clone of the sequence null instead of a shorter
    // sequence.
    EXPECT_EQ(Sequence::create({CountTo::create(1, &first), Delay::create(1)})->clone(), nullptr);
}

} // namespace
