/*
 * Checks that the driver can run a game without a window, on a clock that moves only with its
 * frames. A test queues touches, keys and switches to the background for given times, runs some
 * frames and compares a journal with what it expects. The listeners and RecordingApp write into
 * the same journal, so one list shows the order between input and application calls. Input entries
 * also carry the director's frame count, which tells in which frame they arrived.
 */
#include "engine/CoreFixture.h"
#include "support/TempPath.h"

#include <pk/app/Application.h>
#include <pk/events/EventDispatcher.h>
#include <pk/events/KeyCode.h>
#include <pk/files/FileWriter.h>
#include <pk/headless/HeadlessDriver.h>
#include <pk/render/DrawList.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>
#include <limits>

namespace {

using pk::Director;
using pk::HeadlessDriver;
using pk::Node;
using pk::Vec2;
using pktest::Journal;

// An application that writes down each call it gets. It stops and starts the director's animation
// as it goes to the background and returns, so the frames in between are not counted by the
// director. The journal is held by reference and must outlive the application.
class RecordingApp : public pk::Application {
public:
    RecordingApp(Journal& journal, bool launches) : journal_(journal), launches_(launches) {}
    void initSurfaceAttributes() override {
        journal_.push_back("attributes");
        pk::SurfaceAttributes attributes;
        attributes.depth = 16;
        setSurfaceAttributes(attributes);
    }
    bool launch() override {
        journal_.push_back("launch");
        // The scene is started even when launch() is about to report failure.
        Director::getInstance()->runWithScene(pk::Scene::create());
        return launches_;
    }
    void enterBackground() override {
        journal_.push_back("background");
        Director::getInstance()->stopAnimation();
        // Left empty by tests that save nothing, and calling an empty std::function would throw.
        if (onBackground) onBackground();
    }
    void enterForeground() override {
        journal_.push_back("foreground");
        Director::getInstance()->startAnimation();
    }

    /// What the app does as it goes to the background, as the game saves there.
    std::function<void()> onBackground;

private:
    Journal& journal_;
    bool launches_;
};

class Headless : public pktest::CoreTest {
protected:
    // Journals every touch and key with the number of director frames run before it arrived.
    void listenOn(Node* node) {
        auto* events = director()->getEventDispatcher();
        auto* touches = pk::TouchListener::create();
        touches->onTouchBegan = [this](pk::Touch* t) { return note("began", t->getLocation()); };
        touches->onTouchMoved = [this](pk::Touch* t) { note("moved", t->getLocation()); };
        touches->onTouchEnded = [this](pk::Touch* t) { note("ended", t->getLocation()); };
        touches->onTouchCancelled = [this](pk::Touch* t) { note("cancelled", t->getLocation()); };
        events->addEventListenerWithSceneGraphPriority(touches, node);
        auto* keys = pk::KeyboardListener::create();
        // A key has no position, so its entries end with "(0,0)".
        keys->onKeyPressed = [this](pk::KeyCode k) { note("key " + std::to_string(static_cast<int>(k)), {}); };
        events->addEventListenerWithSceneGraphPriority(keys, node);
    }

    // Writes entries such as "began 30 (10,20)": what happened, the director frames finished
    // before it, and the position cut to whole numbers. The constant true is what onTouchBegan
    // returns; the other callbacks drop it.
    bool note(const std::string& what, Vec2 at) {
        journal.push_back(what + " " + std::to_string(director()->getTotalFrames()) + " (" +
                          std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)) + ")");
        return true;
    }
};

TEST_F(Headless, LaunchAsksForTheSurfaceThenLaunchesTheApp) {
    for (bool launches : {true, false}) {
        journal.clear();
        HeadlessDriver driver;
        RecordingApp app(journal, launches);
        EXPECT_EQ(driver.launch(app), launches);
        EXPECT_EQ(journal, (Journal{"attributes", "launch"}));
        EXPECT_EQ(pk::Application::getInstance(), &app);
        EXPECT_EQ(pk::Application::getSurfaceAttributes().depth, 16);
    }
    // Each application is destroyed at the end of its round, and the last one must not stay behind
    // as the current instance.
    EXPECT_EQ(pk::Application::getInstance(), nullptr);
}

TEST_F(Headless, StartsACleanSessionWithTheFrameSize) {
    // Leaves a running scene from before, which creating the driver has to clear away.
    runScene();
    HeadlessDriver driver(pk::Size(1080, 2340));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getFrameSize(), pk::Size(1080, 2340));
    // The numbers fit a height of 1136 with the width following the frame's shape: 1080 * 1136 /
    // 2340 is 524.3, rounded up to 525.
    EXPECT_EQ(director()->getWinSize(), pk::Size(525, 1136));
    EXPECT_EQ(driver.now(), 0.0);
}

TEST_F(Headless, TheClockAdvancesOneSixtiethPerFrame) {
    HeadlessDriver driver;
    driver.runFrames(60);
    // 1/60 has no exact binary form, so the time is compared with a small tolerance.
    EXPECT_NEAR(driver.now(), 1.0, 1e-12);
    EXPECT_EQ(director()->getTotalFrames(), 60u);
    EXPECT_NEAR(director()->getTotalTime(), 1.0, 1e-12);

    // A started frame counts as a whole one: 0.26 s is 15.6 frames and runs 16, and 0.001 s runs
    // 1. Exactly one sixtieth must stay at 1, and zero, negative or NaN times run nothing.
    const struct {
        double seconds;
        unsigned long frames;
    } cases[] = {{0.5, 30},
                 {0.001, 1},
                 {1.0 / 60, 1},
                 {0.26, 16},
                 {0, 0},
                 {-1, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        const unsigned long before = driver.frameCount();
        driver.runSeconds(c.seconds);
        EXPECT_EQ(driver.frameCount() - before, c.frames) << c.seconds << " s";
    }
}

TEST_F(Headless, InputArrivesAtTheStartOfTheFirstFrameWhoseTimeHasCome) {
    HeadlessDriver driver;
    pk::Scene* scene = runScene();
    listenOn(scene);
    // Queued out of order; equal times keep the order they were queued in.
    driver.touchEnded(1.0, {30, 40});
    driver.touchBegan(0.5, {10, 20});
    driver.keyPressed(0.5, pk::KeyCode::Key2);
    // 0.51 s is 30.6 frames, so this waits for frame 31, the first to start at or after it.
    driver.touchMoved(0.51, {15, 25});
    EXPECT_EQ(driver.pendingInputCount(), 4u);

    driver.runFrames(30); // frames 0…29 start before 0.5 s
    EXPECT_TRUE(journal.empty());
    driver.runFrames(1);
    EXPECT_EQ(journal, (Journal{"began 30 (10,20)", "key 78 30 (0,0)"}));
    // Runs frames 31 to 90, which takes in frame 60, where the touch queued for 1.0 s ends.
    driver.runSeconds(1);
    EXPECT_EQ(journal, (Journal{"began 30 (10,20)", "key 78 30 (0,0)", "moved 31 (15,25)", "ended 60 (30,40)"}));
    EXPECT_EQ(driver.pendingInputCount(), 0u);
}

TEST_F(Headless, InputQueuedForThePastOrForNoTimeArrivesAtTheNextFrame) {
    HeadlessDriver driver;
    listenOn(runScene());
    driver.runFrames(10);
    driver.touchBegan(-3, {1, 1});
    driver.touchEnded(std::numeric_limits<double>::quiet_NaN(), {2, 2});
    driver.keyPressed(0.01, pk::KeyCode::Key0);
    driver.runFrames(1);
    // Times already past keep their order, -3 before 0.01, so the key overtakes the NaN touch that
    // was queued before it. All three arrive in frame 10.
    EXPECT_EQ(journal, (Journal{"began 10 (1,1)", "key 76 10 (0,0)", "ended 10 (2,2)"}));
}

TEST_F(Headless, BackgroundAndForegroundGoToTheApplication) {
    HeadlessDriver driver;
    driver.enterBackground(0); // without an application nothing happens
    // Uses up the queued switch while there is no application, so it cannot reach the one launched
    // next.
    driver.runFrames(1);

    RecordingApp app(journal, true);
    ASSERT_TRUE(driver.launch(app));
    journal.clear();
    driver.enterBackground(0.1); // frame 6
    driver.enterForeground(0.2); // frame 12
    driver.runSeconds(1);
    EXPECT_EQ(journal, (Journal{"background", "foreground"}));
    // One frame before the launch and 60 after it. The driver counts them all, while the director
    // misses frames 6 to 11, hence 61 - 6 = 55.
    EXPECT_EQ(driver.frameCount(), 61u);
    EXPECT_EQ(director()->getTotalFrames(), 55u) << "the stopped loop skipped six frames";
}

TEST_F(Headless, WalksTheRunningSceneParentsFirstInDrawingOrder) {
    HeadlessDriver driver;
    pk::Scene* scene = runScene();
    Node* front = Node::create();
    Node* back = Node::create();
    Node* hidden = Node::create();
    front->setName("front");
    back->setName("back");
    hidden->setName("hidden");
    hidden->setVisible(false);
    scene->addChild(front, 3);
    scene->addChild(back, -1);
    front->addChild(hidden);
    std::vector<std::string> seen;
    driver.walkScene([&](Node& node, int depth) { seen.push_back(std::to_string(depth) + node.getName()); });
    // "back" comes before "front" by its lower order of -1 although it was added later. The hidden
    // node is still visited, and the scene has no name, so its entry is only the depth.
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1back", "1front", "2hidden"}));

    // The plain nodes draw nothing, so this layer accounts for the single entry in the list.
    scene->addChild(pk::LayerColor::create(pk::Color4B{1, 2, 3, 4}));
    pk::DrawList list;
    driver.buildDrawList(list);
    EXPECT_EQ(list.size(), 1u);
}

} // namespace

TEST_F(Headless, InTheBackgroundTouchesAndKeysAreNotHeardAndTheTouchDownIsCancelled) {
    RecordingApp app(journal, true);
    HeadlessDriver driver;
    ASSERT_TRUE(driver.launch(app));
    // Must follow the launch, since that is what creates the running scene.
    listenOn(director()->getRunningScene());
    journal.clear();
    driver.touchBegan(0, Vec2(10, 10));
    driver.enterBackground(0.1);
    driver.touchEnded(0.15, Vec2(20, 20));
    driver.keyPressed(0.15, pk::KeyCode::Space);
    driver.enterForeground(0.2);
    driver.touchBegan(0.3, Vec2(30, 30));
    driver.runSeconds(0.5);
    // The cancel is heard before the application's own background call. The lift and the key at
    // 0.15 s fall between the switches at frames 6 and 12 and leave no entry. The last touch comes
    // in the driver's frame 18, but the director skipped six, so its entry says 12.
    EXPECT_EQ(journal,
              (Journal{"began 0 (10,10)", "cancelled 6 (10,10)", "background", "foreground", "began 12 (30,30)"}))
        << "the touch lifted in the background must not block the next one";
}

#ifndef __EMSCRIPTEN__
// A phone may end an app in the background without asking: what it saved on the way there is on
// disk, and its result heard, before that frame ends, even with the writes on a worker (the
// browser build has no threads).
TEST_F(Headless, GoingToTheBackgroundFlushesTheWritesOnTheWorker) {
    const std::filesystem::path path = pktest::tempPath("headless-background.sav");
    constexpr size_t BYTES = 1 << 20; // long enough to sync that the frame would otherwise outrun it
    pk::FileWriter* writer = pk::FileWriter::getInstance();
    RecordingApp app(journal, true);
    app.onBackground = [&] {
        writer->writeReplacing(path.string(), std::vector<uint8_t>(BYTES, 7),
                               [this](bool written) { journal.push_back(written ? "saved" : "not saved"); });
    };
    HeadlessDriver driver;
    ASSERT_TRUE(driver.launch(app));
    journal.clear();
    writer->setWritesOnWorker(true);
    driver.enterBackground(0);
    // A single frame and no flush by the test: "saved" can be in the journal only if the driver
    // waited for the write within that frame.
    driver.runFrames(1);
    EXPECT_EQ(journal, (Journal{"background", "saved"}));
    EXPECT_EQ(std::filesystem::file_size(path), BYTES);
    // Should the check above fail, a write may still be pending whose callback uses this test's
    // journal, so it is finished here. The writer is shared, so it also goes back to writing
    // inline.
    writer->flush();
    writer->setWritesOnWorker(false);
}
#endif
