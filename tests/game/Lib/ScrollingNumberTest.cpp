// The rolling number: what the label shows along the way and at the end, and the one call-back
// at the threshold, stepped directly and by the frame clock.

#include "Lib/ScrollingNumber.h"

#include <pk/base/Log.h>
#include <pk/base/Ref.h>
#include <pk/files/FileUtils.h>
#include <pk/scene/Label.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct Call {
    int to;
    float secondsLeft;
};

class ScrollingNumberTest : public ::testing::Test {
protected:
    void SetUp() override {
        pk::setAssertionsStop(false);
        pk::Director::getInstance()->reset();
        pk::FileUtils::getInstance()->setResourceRoot(PK_SOURCE_DIR "/Resources");
        label_ = pk::Label::createWithBMFont("fonts/number_01-export2x.fnt", "x");
        ASSERT_NE(label_.get(), nullptr);
    }
    void TearDown() override {
        label_.reset();
        pk::Director::getInstance()->reset();
    }

    ScrollingNumber* counting(int from, int to, float seconds, int threshold) {
        // The call-back adds to the fixture's calls_, so the list grows over several actions in
        // one test unless it is cleared between them.
        return ScrollingNumber::create(from, to, seconds, threshold, [this](int to_, float left) {
            calls_.push_back({to_, left});
        });
    }
    /// Starts the action on the label and applies each progress in turn; the texts shown.
    std::vector<std::string> shown(ScrollingNumber* action, const std::vector<float>& progress) {
        // Nothing runs this action, so the local reference keeps it alive until the last progress
        // has been applied.
        pk::RefPtr<ScrollingNumber> keep(action);
        action->startWithTarget(label_.get());
        std::vector<std::string> texts;
        for (float t : progress) {
            action->update(t);
            texts.push_back(label_->getString());
        }
        return texts;
    }

    pk::RefPtr<pk::Label> label_;
    std::vector<Call> calls_;
};

// The distance travelled is truncated, not the value itself: 1200 to 1000 at 0.9999 travels
// -199.98, cut to -199, and shows 1001. INT_MIN to INT_MAX at 0.5 travels 2147483647.5, cut to
// 2147483647, and shows -1. The full distance there, 4294967295, does not fit an int, so it has to
// be worked out in a wider type.
TEST_F(ScrollingNumberTest, ShowsTheInterpolatedValueTruncatedTowardZero) {
    const struct {
        int from, to;
        std::vector<float> progress;
        std::vector<std::string> texts;
    } cases[] = {
        {0, 1000, {0, 0.5f, 0.9999f, 1}, {"0", "500", "999", "1000"}},
        {1200, 1000, {0.25f, 0.5f, 0.9999f, 1}, {"1150", "1100", "1001", "1000"}},
        {0, 7, {0.5f, 1}, {"3", "7"}},
        {5, -5, {0.55f, 1}, {"0", "-5"}},
        {42, 42, {0, 0.5f, 1}, {"42", "42", "42"}},
        {INT_MIN, INT_MAX, {0, 0.5f, 1}, {std::to_string(INT_MIN), "-1", std::to_string(INT_MAX)}},
        {INT_MAX, INT_MIN, {1}, {std::to_string(INT_MIN)}},
        // An easing may overshoot; the value stays an int.
        {0, INT_MAX, {1.5f}, {std::to_string(INT_MAX)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(ScrollingNumber::create(c.from, c.to, 1), c.progress), c.texts) << c.from << " to " << c.to;
    }
}

TEST_F(ScrollingNumberTest, ThresholdCallsBackOnceWithTheTimeStillToRun) {
    // The range is 1000 over 1.2 seconds, so 600 is reached at progress 0.6 with 0.4 * 1.2 = 0.48
    // seconds left; 599 is one short, and 800 and 1000 must not fire again.
    EXPECT_EQ(shown(counting(0, 1000, 1.2f, 600), {0.3f, 0.5999f, 0.6f, 0.8f, 1}),
              (std::vector<std::string>{"300", "599", "600", "800", "1000"}));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].to, 1000);
    EXPECT_FLOAT_EQ(calls_[0].secondsLeft, 0.48f);
}

TEST_F(ScrollingNumberTest, ThresholdAtOrBelowTheStartFiresOnTheFirstUpdate) {
    for (int threshold : {100, 50, -1}) {
        calls_.clear();
        shown(counting(100, 300, 2, threshold), {0.01f, 0.5f, 1});
        ASSERT_EQ(calls_.size(), 1u) << threshold;
        // The time left is reckoned from the threshold, not from the progress of 0.01: threshold
        // 100 gives 2 seconds, 50 gives 2.5 and -1 gives 3.01, so a threshold below the start
        // yields more than the action's whole duration.
        EXPECT_FLOAT_EQ(calls_[0].secondsLeft, 2.0f * float(300 - threshold) / 200) << threshold;
    }
}

TEST_F(ScrollingNumberTest, NeverCallsBackWithoutADifferenceOrBelowTheThreshold) {
    // The value 500 is above the threshold 0 from the start, but with no distance to cover there
    // is no rate from which to reckon a time left.
    shown(counting(500, 500, 1, 0), {0, 0.5f, 1});
    shown(counting(1000, 0, 1, 2000), {0.5f, 1});
    shown(ScrollingNumber::create(0, 1000, 1), {0.5f, 1});
    EXPECT_TRUE(calls_.empty());
}

TEST_F(ScrollingNumberTest, WithoutALabelNothingHappens) {
    pk::RefPtr<ScrollingNumber> action = counting(0, 10, 1, 0);
    // The threshold equals the start, so the first update on a label would fire; here there is
    // first no target at all, then a target that is not a label.
    action->update(1);
    pk::RefPtr<pk::Node> plain = pk::Node::create();
    action->startWithTarget(plain.get());
    action->update(1);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(action->clone(), nullptr);
    EXPECT_EQ(action->reverse(), nullptr);
}

class ScrollingNumberOnStage : public ScrollingNumberTest {
protected:
    void SetUp() override {
        ScrollingNumberTest::SetUp();
        pk::Scene* scene = pk::Scene::create();
        scene->addChild(label_.get());
        pk::Director::getInstance()->runWithScene(scene);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) pk::Director::getInstance()->runFrame(1.0 / 60);
    }
};

TEST_F(ScrollingNumberOnStage, ReachesTheEndValueOnTheFrameTheDurationEnds) {
    // A quarter of a second is 15 frames of 1/60; after 14 the value is about 933, hence the lower
    // bound of 900.
    label_->runAction(ScrollingNumber::create(0, 1000, 0.25f));
    frames(14);
    EXPECT_NE(label_->getString(), "1000");
    EXPECT_GT(std::stoi(label_->getString()), 900);
    frames(1);
    EXPECT_EQ(label_->getString(), "1000");
    EXPECT_EQ(label_->getNumberOfRunningActions(), 0u);
}

TEST_F(ScrollingNumberOnStage, CallBackMayStopTheCountOrRemoveTheLabel) {
    label_->runAction(ScrollingNumber::create(0, 100, 1, 50, [this](int, float) { label_->stopAllActions(); }));
    frames(60);
    EXPECT_EQ(std::stoi(label_->getString()), 50) << "the value that fired is still shown";

    // The raw pointer lets the lambda reach the label after label_ is reset. The fixture then no
    // longer holds it, so removing it from its parent can drop it while its own action is
    // updating. Getting through the frames is the test; nothing is compared afterwards.
    pk::Label* label = label_.get();
    label->runAction(ScrollingNumber::create(0, 100, 1, 50, [label](int, float) { label->removeFromParent(); }));
    label_.reset();
    frames(60);
}

} // namespace
