/*
 * Runs small scenes frame by frame and compares what was called, and in which order, with an
 * expected list. Probe nodes, components and actions append their calls to the shared `journal`,
 * and plain timers append to it or to a local list. A test builds its scene, arms the calls, runs
 * a number of frames and compares. Where "free" lines matter, the autorelease pool is drained
 * first, so that removal from the scene drops the last outside reference and the freeing falls
 * inside the frames under test.
 */
#include "engine/CoreFixture.h"

#include <pk/backend/AutoreleasePool.h>

#include <algorithm>

namespace {

using pk::Node;
using pk::RefPtr;
using pktest::Journal;
using pktest::Probe;
using pktest::ProbeAction;
using pktest::ProbeComponent;

class Scheduling : public pktest::CoreTest {
protected:
    // The frames (1-based) on which a call-back fired during `frames` frames.
    std::vector<int> firingFrames(const std::function<void(Node*, std::function<void(float)>)>& arm, int frames) {
        pk::Scene* scene = runScene();
        Node* node = Node::create();
        scene->addChild(node);
        std::vector<int> fired;
        int frame = 0;
        // The callback reads `frame` by reference and the loop assigns that same variable, so a
        // firing records the frame being run. A loop variable of its own would leave 0 in each
        // entry.
        arm(node, [&](float) { fired.push_back(frame); });
        for (frame = 1; frame <= frames; ++frame) director()->runFrame(FRAME);
        return fired;
    }
};

TEST_F(Scheduling, AFrameRunsActionsThenUpdatesThenComponentsThenTimersThenTheSceneChange) {
    pk::Scene* scene = runScene();
    auto* node = Probe::create("node", journal);
    node->scheduleUpdate();
    node->addComponent(ProbeComponent::create("part", journal));
    node->schedule([&](float) { journal.push_back("timer"); }, 0, "every");
    scene->addChild(node);
    node->runAction(ProbeAction::create("move", 5, journal));
    node->whenUpdating = [&] {
        // The change is asked for in the middle of the second frame, yet that frame's "c-update
        // part" and "timer" still come before "exit node": the old scene is left only once the
        // frame's calls are done. The action has 5 steps and is still running, hence "stop move".
        if (director()->getTotalFrames() == 2) director()->replaceScene(pk::Scene::create());
    };
    journal.clear();
    runFrames(2);
    EXPECT_EQ(journal, (Journal{"step move", "update node", "c-update part", "timer", "step move", "update node",
                                "c-update part", "timer", "exit node", "c-exit part", "stop move", "free node"}));
}

TEST_F(Scheduling, IntervalTimersFireOnTheFramesTheTimeImplies) {
    struct Case {
        const char* what;
        float interval;
        int frames;
        std::vector<int> expected;
    };
    // Waits are measured against the ideal times, without drift: the third firing at 0.06 s is due
    // at 0.18 s, 10.8 frames, so it comes on frame 11. A timer that started again from 0 at each
    // firing would give 4, 8, 12.
    const Case cases[] = {
        // 0.06 s is 3.6 frames: due at 0.06 n, fired on the first frame at or past it.
        {"0.06 s", 0.06f, 36, {4, 8, 11, 15, 18, 22, 26, 29, 33, 36}},
        {"0.25 s", 0.25f, 45, {15, 30, 45}},
        {"one frame", 1.0f / 60, 4, {1, 2, 3, 4}},
        {"every frame", 0.0f, 3, {1, 2, 3}},
        {"longer than a frame is never early", 0.1f, 13, {6, 12}},
    };
    for (const auto& c : cases) {
        // The timer of the case before refers to locals of firingFrames that are gone by now, so
        // the director is reset before any further frame runs.
        director()->reset();
        const auto fired = firingFrames(
            [&](Node* node, std::function<void(float)> callback) { node->schedule(callback, c.interval, "t"); },
            c.frames);
        EXPECT_EQ(fired, c.expected) << c.what;
    }
}

TEST_F(Scheduling, OnceTimersFireAfterTheirDelayAndMayScheduleTheirOwnKeyAgain) {
    pk::Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<unsigned long> fired;
    // The countdown pattern: each step schedules the next under the same key.
    std::function<void(float)> step = [&](float) {
        fired.push_back(director()->getTotalFrames());
        // Scheduling the running timer's own key must outlast the callback's return: were the key
        // dropped afterwards, the count would end at one firing. The third call schedules nothing,
        // which leaves the key free at the end.
        if (fired.size() < 3) node->scheduleOnce(step, 1.0f, "count");
    };
    // 0.5 s is 30 frames and each wait of 1 s adds 60, counted from the firing that asked for it:
    // 30, 90, 150.
    node->scheduleOnce(step, 0.5f, "count");
    runFrames(200);
    EXPECT_EQ(fired, (std::vector<unsigned long>{30, 90, 150}));
    EXPECT_FALSE(node->isScheduled("count"));
}

TEST_F(Scheduling, ACallbackMayUnscheduleItselfAndOthers) {
    pk::Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->schedule(
        [&](float) {
            journal.push_back("first");
            // The callback goes on using its captures after dropping its own key, so the function
            // object has to live until it returns. "second" is dropped before its turn in the same
            // pass and never fires; "third" misses frame 1 and fires on frames 2 and 3.
            node->unschedule("first");
            node->unschedule("second");
            node->schedule([&](float) { journal.push_back("third"); }, 0, "third");
        },
        0, "first");
    node->schedule([&](float) { journal.push_back("second"); }, 0, "second");
    runFrames(3);
    EXPECT_EQ(journal, (Journal{"first", "third", "third"})) << "added during a pass runs from the next pass";
}

TEST_F(Scheduling, ATimerMayRemoveItsOwnNodeAndTheNextTimersNode) {
    pk::Scene* scene = runScene();
    auto* first = Probe::create("first", journal);
    auto* second = Probe::create("second", journal);
    scene->addChild(first);
    scene->addChild(second);
    first->schedule(
        [&](float) {
            journal.push_back("timer first");
            // This node owns the timer being run, so it is kept until the callback returns. That
            // is why "free first" comes last although this node left the scene first.
            first->removeFromParent();
            second->removeFromParent();
        },
        0, "t");
    second->schedule([&](float) { journal.push_back("timer second"); }, 0, "t");
    pk::AutoreleasePool::instance().drain(); // the scene holds the only references
    journal.clear();
    runFrames(2);
    // Nothing was calling the second node, so it goes at once; its waiting timer goes with it.
    EXPECT_EQ(journal, (Journal{"timer first", "exit first", "exit second", "free second", "free first"}));
}

TEST_F(Scheduling, ReschedulingAKeyReplacesItsIntervalAndCallback) {
    pk::Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->schedule([&](float) { journal.push_back("old"); }, 1.0f, "k");
    runFrames(10);
    node->schedule([&](float dt) { journal.push_back("new " + std::to_string(static_cast<int>(dt * 100))); }, 0.1f,
                   "k");
    // Six frames make 0.1 s, so the new timer fires once, on the last of them. Had the 10 frames
    // already waited been carried over (0.167 s), it would have fired on the first. `dt` is the
    // time since the timer was set, 0.1 s giving "new 10"; the length of one frame would give "new
    // 1".
    runFrames(6);
    EXPECT_EQ(journal, (Journal{"new 10"}));
}

TEST_F(Scheduling, NodesMayRemoveThemselvesAndLaterSiblingsFromUpdate) {
    pk::Scene* scene = runScene();
    auto* first = Probe::create("first", journal);
    auto* second = Probe::create("second", journal);
    for (Probe* probe : {first, second}) {
        probe->scheduleUpdate();
        scene->addChild(probe);
    }
    // Both nodes are registered for the pass that is under way. The second one gets no "update
    // second", so a node removed earlier in a pass must be skipped when its turn comes.
    first->whenUpdating = [&] {
        first->removeFromParent();
        second->removeFromParent();
    };
    pk::AutoreleasePool::instance().drain(); // the scene holds the only references
    journal.clear();
    runFrames(2);
    // Both are freed once the update is over; which goes first is the standard library's choice
    // (libc++ empties a vector from the back).
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(Journal(journal.begin(), journal.begin() + 3), (Journal{"update first", "exit first", "exit second"}));
    Journal freed(journal.begin() + 3, journal.end());
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (Journal{"free first", "free second"}));
}

TEST_F(Scheduling, ActionsAreSteppedUntilDoneThenStoppedOnceAndDropped) {
    pk::Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(ProbeAction::create("short", 2, journal));
    node->runAction(ProbeAction::create("long", 3, journal));
    // Frame 2 ends "short" and its stop comes at once, before "long" takes its step. Frame 3 ends
    // "long", and frame 4 must add nothing.
    runFrames(4);
    EXPECT_EQ(journal,
              (Journal{"step short", "step long", "step short", "stop short", "step long", "step long", "stop long"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Scheduling, AnActionMayRemoveItsNodeOrStopItselfAndItsSiblingsDuringItsStep) {
    struct Case {
        const char* what;
        std::function<void(Node*, ProbeAction*)> during;
        Journal expected;
    };
    // Action "b" comes after "a" in the same frame, so the lists show whether it still gets its
    // turn. Removing the node or stopping everything stops "b" before it has made a step; stopping
    // only "a" leaves "b" to step in both frames. In the first case the node is freed last, after
    // the step that removed it.
    const Case cases[] = {
        {"removes its node (last reference)",
         [](Node* node, ProbeAction*) { node->removeFromParent(); },
         {"step a", "stop a", "stop b", "free node"}},
        {"stops itself",
         [](Node* node, ProbeAction* self) { node->stopAction(self); },
         {"step a", "stop a", "step b", "step b"}},
        {"stops everything", [](Node* node, ProbeAction*) { node->stopAllActions(); }, {"step a", "stop a", "stop b"}},
    };
    for (const auto& c : cases) {
        director()->reset();
        journal.clear();
        pk::Scene* scene = runScene();
        auto* node = Probe::create("node", journal);
        scene->addChild(node);
        auto* a = ProbeAction::create("a", 5, journal);
        node->runAction(a);
        node->runAction(ProbeAction::create("b", 5, journal));
        a->whenStepping = [&c, node, a] { c.during(node, a); };
        pk::AutoreleasePool::instance().drain();
        journal.clear();
        runFrames(2);
        // Only the calls to the actions and the freeing are compared, so the node's exit is taken
        // out of the list.
        std::erase(journal, "exit node");
        EXPECT_EQ(journal, c.expected) << c.what;
    }
}

TEST_F(Scheduling, AnActionStartedWhileActionsStepWaitsForTheNextFrame) {
    pk::Scene* scene = runScene();
    Node* earlier = Node::create();
    Node* starter = Node::create();
    Node* later = Node::create();
    for (Node* node : {earlier, starter, later}) {
        scene->addChild(node);
        node->runAction(ProbeAction::create("idle", 100, journal)); // registers the node in this order
    }
    auto* trigger = ProbeAction::create("trigger", 1, journal);
    starter->runAction(trigger);
    // One target was registered before the running node and one after it. Neither new action may
    // step in this frame, even though the turn of `later` is still to come; both step on frame 2,
    // in the order of their nodes.
    trigger->whenStepping = [&] {
        earlier->runAction(ProbeAction::create("earlier", 1, journal));
        later->runAction(ProbeAction::create("later", 1, journal));
    };
    runFrames(2);
    std::erase(journal, "step idle");
    EXPECT_EQ(journal,
              (Journal{"step trigger", "stop trigger", "step earlier", "stop earlier", "step later", "stop later"}));
}

TEST_F(Scheduling, NodesOutsideTheRunningSceneWait) {
    pk::Scene* scene = runScene();
    // The node has no parent yet, so this reference is what keeps it alive through the ten frames
    // and the drains they may bring.
    RefPtr<Node> waiting = Node::create();
    waiting->runAction(ProbeAction::create("act", 10, journal));
    int fired = 0;
    waiting->schedule([&](float) { ++fired; }, 0.05f, "t"); // 3 frames
    runFrames(10);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(fired, 0);

    // From here the full 0.05 s has to pass: three frames give three action steps and one firing.
    // Had the ten frames before counted, the timer would have fired already.
    scene->addChild(waiting);
    runFrames(3);
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_EQ(fired, 1) << "the wait did not advance while the node was away";
}

TEST_F(Scheduling, ADestroyedNodeIsForgotten) {
    pk::Scene* scene = runScene();
    int fired = 0;
    {
        // The block drops this reference before the drain, so the node dies while still registered
        // for a timer, updates and an action. A registration that outlived it would make the next
        // frames call a destroyed node.
        RefPtr<Node> doomed = Node::create();
        scene->addChild(doomed);
        doomed->schedule([&](float) { ++fired; }, 0, "t");
        doomed->scheduleUpdate();
        doomed->runAction(ProbeAction::create("act", 100, journal));
        doomed->removeFromParentAndCleanup(false); // keeps its registrations
    }
    pk::AutoreleasePool::instance().drain();
    runFrames(2);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(journal, (Journal{})) << "its actions went with it without being called";
}

} // namespace
