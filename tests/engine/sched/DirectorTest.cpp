/*
 * Runs the director frame by frame and checks window sizing, scene replacement, fades, stopping
 * and reset. Probes and input listeners write into one shared journal in the order things happen,
 * so a test can compare that list as well as the director's getters. A replacement request takes
 * effect only when a frame runs, which is why tests look at the state both before and after
 * runFrames. Clearing the journal between stages keeps an expected list down to the events of its
 * own stage.
 */
#include "engine/CoreFixture.h"
#include "support/LogCapture.h"

#include <pk/backend/InputDelivery.h>
#include <pk/events/EventDispatcher.h>
#include <pk/render/DrawList.h>

namespace {

using pk::Scene;
using pk::Size;
using pktest::Journal;
using pktest::Probe;

class DirectorTest : public pktest::CoreTest {
protected:
    // A scene holding one probe that also counts touches and keys given to it.
    Scene* sceneWith(const std::string& label) {
        // The caller gets a plain pointer without a reference of its own. A scene whose request is
        // overtaken is freed within the next frame, so hand the scene to the director before
        // running frames.
        Scene* scene = Scene::create();
        Probe* probe = Probe::create(label, journal);
        scene->addChild(probe);
        auto* touches = pk::TouchListener::create();
        // The label is copied into the lambda because the listener outlives this call, while the
        // parameter may refer to a temporary string.
        touches->onTouchBegan = [this, label](pk::Touch*) {
            journal.push_back("touch " + label);
            return true;
        };
        touches->onTouchEnded = [this, label](pk::Touch*) { journal.push_back("lift " + label); };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, probe);
        auto* keys = pk::KeyboardListener::create();
        keys->onKeyPressed = [this, label](pk::KeyCode) { journal.push_back("key " + label); };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, probe);
        return scene;
    }

    // Input is delivered at once, without a frame, so callers can read the journal straight after.
    // When it gets through, it adds touch, lift and key in that order; during a fade it adds
    // nothing.
    void tapAndPress() {
        pk::InputDelivery events;
        events.touchBegan(0, {10, 10});
        events.touchEnded(0, {10, 10});
        events.keyPressed(pk::KeyCode::Space);
    }

    // The scenes here draw nothing, so a quad in the list is the fade's.
    uint8_t overlayAlpha() {
        pk::DrawList list;
        director()->buildDrawList(list);
        // A result of 0 stands both for an empty list and for a fully transparent quad, so callers
        // cannot tell the two apart.
        if (list.size() == 0) return 0;
        const auto& top = list.quads().back();
        EXPECT_EQ(top.color.r, 0);
        EXPECT_EQ(top.corners[2], pk::Vec2(640, 1136)) << "the fade covers the window";
        return top.color.a;
    }
};

TEST_F(DirectorTest, FixedHeightKeepsTheDesignHeightAndScalesTheWidth) {
    // The expected width is 1136 * frame width / frame height, rounded up to a whole unit: 1080 x
    // 1920 gives exactly 639, while 1080 x 2340 gives 524.3 and so 525.
    struct Case {
        Size frame;
        float width;
    };
    const Case cases[] = {
        {{1080, 1920}, 639}, // 9:16
        {{1080, 2340}, 525}, // 524.3 rounded up: the window covers the frame
        {{1536, 2048}, 852}, // 3:4 tablet
        {{640, 1136}, 640},  {{720, 1280}, 639},
    };
    for (const auto& c : cases) {
        director()->setFrameSize(c.frame);
        director()->setDesignResolutionSize(640, 1136, pk::ResolutionPolicy::FixedHeight);
        const Size win = director()->getWinSize();
        EXPECT_EQ(win, Size(c.width, 1136)) << c.frame.width << " x " << c.frame.height;
        EXPECT_EQ(director()->getVisibleSize(), win);
        EXPECT_EQ(director()->getVisibleOrigin(), pk::Vec2(0, 0));
        EXPECT_EQ(director()->getFrameSize(), c.frame);
        EXPECT_FLOAT_EQ(director()->getContentScale(), c.frame.height / 1136);
    }
    // This relies on the last case of the table, 720 x 1280, having left the window 639 wide;
    // reordering the cases changes the expected size.
    EXPECT_EQ(Scene::create()->getContentSize(), Size(639, 1136)) << "a scene is the size of the window";
}

// Each refused call logs one line and keeps the value set before it, so the window stays 640 x
// 1136 and the interval 1/60 s.
TEST_F(DirectorTest, IgnoresNonsenseSizesAndIntervalsWithALogLine) {
    pktest::LogCapture log;
    director()->setFrameSize(Size(0, 1920));
    director()->setDesignResolutionSize(-640, 1136, pk::ResolutionPolicy::FixedHeight);
    director()->setAnimationInterval(0);
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(director()->getWinSize(), Size(640, 1136));
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
}

TEST_F(DirectorTest, ReplacesTheSceneAtTheEndOfTheFrameAndTheLastRequestWins) {
    Scene* first = sceneWith("first");
    director()->runWithScene(first);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_EQ(journal, (Journal{"enter first"}));

    journal.clear();
    // Two requests in the same frame: the first scene is never entered, so its only trace in the
    // journal is "free dropped".
    director()->replaceScene(sceneWith("dropped"));
    Scene* second = sceneWith("second");
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_FALSE(director()->isInTransition());
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(journal, (Journal{"exit first", "enter second", "free first", "free dropped"}));
}

TEST_F(DirectorTest, FadesThroughBlackAndIgnoresInputUntilTheEnd) {
    director()->runWithScene(sceneWith("old"));
    Scene* next = sceneWith("new");
    director()->replaceSceneWithFade(next, 0.5f);
    EXPECT_TRUE(director()->isInTransition()) << "input is ignored from the request on";

    runFrames(1); // the fade starts at the end of this frame
    EXPECT_EQ(overlayAlpha(), 0);
    runFrames(7);
    EXPECT_EQ(overlayAlpha(), 119); // 7/60 s of a 0.25 s half
    runFrames(7);
    // 14/60 s is about 0.233 s, still short of the 0.25 s half, so the old scene must be running
    // for one more frame.
    EXPECT_NE(director()->getRunningScene(), next);
    journal.clear();
    runFrames(1); // 0.25 s: black, and the scenes swap
    EXPECT_EQ(overlayAlpha(), 255);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_EQ(journal, (Journal{"exit old", "enter new", "free old"}));

    journal.clear();
    tapAndPress();
    // These frames bring the fade to 29/60 s, one frame before its end. Input is tried right after
    // the swap and again here, since the new scene is already running but must not hear it yet.
    runFrames(14);
    EXPECT_TRUE(director()->isInTransition());
    EXPECT_GT(overlayAlpha(), 0);
    tapAndPress();
    EXPECT_TRUE(journal.empty());

    runFrames(1); // 0.5 s: done
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(overlayAlpha(), 0);
    tapAndPress();
    EXPECT_EQ(journal, (Journal{"touch new", "lift new", "key new"}));
}

TEST_F(DirectorTest, ATouchThatEndsDuringAFadeDoesNotBlockTheNextOne) {
    director()->runWithScene(sceneWith("old"));
    pk::InputDelivery events;
    events.touchBegan(3, {1, 1});
    director()->replaceSceneWithFade(sceneWith("new"), 0.1f);
    events.touchEnded(3, {1, 1});
    // One frame starts the fade and six more cover its 0.1 s, so eight leave one to spare.
    runFrames(8);
    ASSERT_FALSE(director()->isInTransition());
    journal.clear();
    events.touchBegan(4, {1, 1});
    EXPECT_EQ(journal, (Journal{"touch new"}));
}

TEST_F(DirectorTest, AStoppedLoopRunsNothingUntilStarted) {
    Scene* scene = runScene();
    auto* probe = Probe::create("p", journal);
    probe->scheduleUpdate();
    scene->addChild(probe);
    journal.clear();
    director()->stopAnimation();
    // Frames asked for while the loop is stopped are not counted or made up later: the total is
    // exactly 60 after the next 60 frames.
    runFrames(5);
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    EXPECT_TRUE(journal.empty());

    director()->startAnimation();
    runFrames(60);
    EXPECT_EQ(director()->getTotalFrames(), 60u);
    EXPECT_NEAR(director()->getTotalTime(), 1.0, 1e-9);
    EXPECT_EQ(journal.size(), 60u);
    EXPECT_FLOAT_EQ(probe->lastDt, 1.0f / 60);
}

TEST_F(DirectorTest, ResetDropsTheSceneTheFadeAndTheListeners) {
    director()->runWithScene(sceneWith("old"));
    director()->replaceSceneWithFade(sceneWith("new"), 1.0f);
    // The loop and the stats display are moved off their defaults first, so that the checks below
    // can see reset put them back.
    director()->stopAnimation();
    director()->setDisplayStats(true);
    director()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_FALSE(director()->isDisplayStats());
    // No frame ran after the fade was requested, so the new scene is freed without ever being
    // entered.
    EXPECT_EQ(journal, (Journal{"enter old", "exit old", "free old", "free new"}));

    journal.clear();
    Scene* fresh = runScene();
    fresh->addChild(Probe::create("x", journal));
    tapAndPress();
    EXPECT_EQ(journal, (Journal{"enter x"})) << "the old listeners are gone";
}

} // namespace
