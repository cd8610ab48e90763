/*
 * Sends touches and keys through the backend's delivery interface and checks which listeners hear
 * them, and in what order. A typical test builds a small scene, ties listeners to its nodes
 * through the director's dispatcher, delivers a short run of input and compares the shared journal
 * with the expected lines. Handlers run during the delivery call itself, so the journal can be
 * read straight afterwards. Several tests change the scene, the listeners or the touch from inside
 * a handler, to pin down what the rest of that dispatch may still do.
 */
#include "engine/CoreFixture.h"
#include "support/UnexpectedAssertions.h"

#include <pk/backend/AutoreleasePool.h>
#include <pk/backend/InputDelivery.h>
#include <pk/events/EventDispatcher.h>
#include <pk/events/KeyCode.h>

namespace {

using pk::KeyCode;
using pk::Node;
using pk::RefPtr;
using pk::TouchListener;
using pk::Vec2;
using pktest::Journal;

class InputDispatch : public pktest::CoreTest {
protected:
    // Asked of the director at each call and not cached, so a test that resets the director midway
    // does not keep an old pointer.
    pk::EventDispatcher* events() { return director()->getEventDispatcher(); }
    // A new object each time: tap() uses three of them for one drag, so the memory of which finger
    // is down has to live outside the object.
    static pk::InputDelivery input() { return pk::InputDelivery(); }

    /// A touch listener on `node` that journals "began X", "moved X", "ended X" and claims the
    /// touch when asked to.
    TouchListener* listen(Node* node, const std::string& label, bool claims, bool swallows) {
        auto* listener = TouchListener::create();
        listener->setSwallowTouches(swallows);
        // The label and the claim are captured by copy because the callback runs after listen()
        // has returned. The result is the claim: a listener that returns false hears no moved or
        // ended for that touch.
        listener->onTouchBegan = [this, label, claims](pk::Touch*) {
            journal.push_back("began " + label);
            return claims;
        };
        listener->onTouchMoved = [this, label](pk::Touch*) { journal.push_back("moved " + label); };
        listener->onTouchEnded = [this, label](pk::Touch*) { journal.push_back("ended " + label); };
        // Tests replace or add callbacks on the returned listener after this registration and
        // expect them to take effect, so the dispatcher has to read the callbacks when it
        // dispatches, not when the listener is added.
        events()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // One complete drag with finger 0. Handlers made by listen() ignore the location, so the
    // journal depends on order, claims and swallowing, not on these points.
    void tap() {
        input().touchBegan(0, {5, 5});
        input().touchMoved(0, {6, 6});
        input().touchEnded(0, {7, 7});
    }
};

// The touch order is the drawing order reversed. Children with a negative z are drawn before their
// parent and the others after it, so drawing goes back (-2), scene, low (1), then the subtree of
// high (5): highBelow (-1), high, highChild (0). Read backwards, that is the expected journal.
TEST_F(InputDispatch, TouchesAskTheTopmostDrawnNodeFirst) {
    pk::Scene* scene = runScene();
    Node* low = Node::create();
    Node* high = Node::create();
    Node* back = Node::create();
    Node* highChild = Node::create();
    Node* highBelowChild = Node::create();
    scene->addChild(high, 5);
    scene->addChild(low, 1);
    scene->addChild(back, -2);
    high->addChild(highChild, 0);
    high->addChild(highBelowChild, -1);
    // Registered in an order unrelated to the drawing order.
    const std::pair<Node*, const char*> registrations[] = {
        {low, "low"},   {back, "back"},           {highBelowChild, "highBelow"},
        {high, "high"}, {highChild, "highChild"}, {scene, "scene"}};
    for (auto [node, label] : registrations) {
        // Nobody claims or swallows, so the search never stops early and all six nodes appear in
        // the journal.
        listen(node, label, false, false);
    }
    input().touchBegan(0, {1, 1});
    EXPECT_EQ(journal,
              (Journal{"began highChild", "began high", "began highBelow", "began low", "began scene", "began back"}));
}

// Cancelling from inside a moved handler has to take effect at once. Both listeners claimed the
// touch, so both hear the cancel, top first, and bottom never hears the move that was being
// delivered.
TEST_F(InputDispatch, AMovedHandlerThatCancelsTheTouchEndsItForEveryClaimant) {
    pk::Scene* scene = runScene();
    Node* top = Node::create();
    Node* bottom = Node::create();
    scene->addChild(bottom, 1);
    scene->addChild(top, 2);
    TouchListener* first = listen(top, "top", true, false);
    TouchListener* second = listen(bottom, "bottom", true, false);
    first->onTouchCancelled = [this](pk::Touch*) { journal.push_back("cancelled top"); };
    second->onTouchCancelled = [this](pk::Touch*) { journal.push_back("cancelled bottom"); };
    // As a backend does when the app is sent away in the middle of a drag.
    first->onTouchMoved = [this](pk::Touch*) {
        journal.push_back("moved top");
        // This re-enters the dispatcher while it is still walking the claimants for the move; when
        // control returns there, the touch is already over and the walk must stop.
        input().cancelTouch();
    };
    input().touchBegan(0, {5, 5});
    input().touchMoved(0, {6, 6});
    // No touch is in progress after the cancel, so this move and the lift reach nobody.
    input().touchMoved(0, {7, 7});
    input().touchEnded(0, {8, 8});
    EXPECT_EQ(journal, (Journal{"began top", "began bottom", "moved top", "cancelled top", "cancelled bottom"}));
}

TEST_F(InputDispatch, ASwallowingClaimHidesTheTouchFromTheListenersBelow) {
    struct Case {
        const char* what;
        bool topClaims, topSwallows;
        Journal expected;
    };
    // Swallowing counts only together with a claim. In the third row top has swallowing switched
    // on but returns false, so the touch passes on to bottom, and top hears nothing further.
    const Case cases[] = {
        {"claimed and swallowed", true, true, {"began top", "moved top", "ended top"}},
        {"claimed, not swallowed",
         true,
         false,
         {"began top", "began bottom", "moved top", "moved bottom", "ended top", "ended bottom"}},
        {"swallowing but not claimed", false, true, {"began top", "began bottom", "moved bottom", "ended bottom"}},
    };
    for (const auto& c : cases) {
        // Each row starts from a new scene. The journal is cleared after the reset, so lines
        // written while the old scene goes away cannot reach the next comparison.
        director()->reset();
        journal.clear();
        pk::Scene* scene = runScene();
        Node* top = Node::create();
        Node* bottom = Node::create();
        scene->addChild(bottom, 0);
        scene->addChild(top, 1);
        listen(top, "top", c.topClaims, c.topSwallows);
        // Bottom would take any touch offered to it, so whether it appears in the journal depends
        // on top alone.
        listen(bottom, "bottom", true, true);
        tap();
        EXPECT_EQ(journal, c.expected) << c.what;
    }
}

// The unwanted listeners claim and swallow, so one that was wrongly asked would add its own lines
// and could also silence the visible one.
TEST_F(InputDispatch, HiddenAndOffSceneNodesGetNoTouches) {
    pk::Scene* scene = runScene();
    Node* hidden = Node::create();
    Node* underHidden = Node::create();
    Node* visible = Node::create();
    // No parent holds this node, so the RefPtr is what keeps it alive for the test.
    RefPtr<Node> offScene = Node::create();
    hidden->addChild(underHidden);
    scene->addChild(hidden, 2);
    scene->addChild(visible, 1);
    // Only the parent's flag changes; underHidden must be skipped because an ancestor is hidden.
    hidden->setVisible(false);
    listen(hidden, "hidden", true, true);
    listen(underHidden, "underHidden", true, true);
    listen(offScene, "offScene", true, true);
    // Shares its node with the enabled listener below, which shows that disabling works per
    // listener and not per node.
    TouchListener* disabled = listen(visible, "disabled", true, true);
    disabled->setEnabled(false);
    listen(visible, "visible", true, false);
    tap();
    EXPECT_EQ(journal, (Journal{"began visible", "moved visible", "ended visible"}));
}

TEST_F(InputDispatch, ASecondFingerIsIgnoredWhileOneIsDown) {
    pk::Scene* scene = runScene();
    auto* listener = listen(scene, "scene", true, true);
    // Each holds the value from the latest call, so an event from the ignored finger would
    // overwrite it and fail the checks at the end.
    Vec2 began, moved, ended;
    listener->onTouchBegan = [&](pk::Touch* t) {
        began = t->getLocation();
        journal.push_back("began " + std::to_string(t->getId()));
        return true;
    };
    listener->onTouchMoved = [&](pk::Touch* t) {
        moved = t->getDelta();
        journal.push_back("moved " + std::to_string(t->getId()));
    };
    listener->onTouchEnded = [&](pk::Touch* t) {
        ended = t->getStartLocation();
        journal.push_back("ended " + std::to_string(t->getId()));
    };
    // Finger 1 owns the touch until it lifts, so the events of finger 2 in between are dropped.
    // The move from (10, 20) to (13, 24) gives the delta (3, 4). Once finger 1 is up, finger 2 can
    // begin at (50, 50).
    input().touchBegan(1, {10, 20});
    input().touchBegan(2, {99, 99});
    input().touchMoved(2, {98, 98});
    input().touchMoved(1, {13, 24});
    input().touchEnded(2, {97, 97});
    input().touchEnded(1, {15, 25});
    input().touchBegan(2, {50, 50});
    EXPECT_EQ(journal, (Journal{"began 1", "moved 1", "ended 1", "began 2"}));
    EXPECT_EQ(moved, Vec2(3, 4));
    EXPECT_EQ(ended, Vec2(10, 20)) << "the start location stays with the touch";
    EXPECT_EQ(began, Vec2(50, 50));
}

// In the first tap piece claims without swallowing, so middle is asked next; it removes the
// listener of bottom before bottom's turn and declines. Piece alone then hears the move and the
// lift.
TEST_F(InputDispatch, HandlersMayRemoveTheirOwnNodeOrTheListenersBelow) {
    pk::Scene* scene = runScene();
    Node* piece = Node::create();
    Node* middle = Node::create();
    Node* bottom = Node::create();
    scene->addChild(bottom, 0);
    scene->addChild(middle, 1);
    scene->addChild(piece, 2);
    TouchListener* pieceListener = listen(piece, "piece", true, false);
    TouchListener* middleListener = listen(middle, "middle", false, false);
    listen(bottom, "bottom", true, false);
    // The piece lands when the finger lifts and removes its own node: its listener goes with it.
    pieceListener->onTouchEnded = [&](pk::Touch*) {
        journal.push_back("ended piece");
        // Dropping the scene's reference can destroy the node and its listener while this callback
        // is still running, so the dispatcher must not depend on the node to keep them alive.
        piece->removeFromParent();
    };
    middleListener->onTouchBegan = [&](pk::Touch*) {
        journal.push_back("began middle");
        events()->removeEventListenersForTarget(bottom);
        return false;
    };
    pk::AutoreleasePool::instance().drain(); // the scene holds the only reference to the piece
    tap();
    EXPECT_EQ(journal, (Journal{"began piece", "began middle", "moved piece", "ended piece"}));
    EXPECT_EQ(scene->getChildrenCount(), 2u);

    // Piece has left the scene and bottom, though still a child, has lost its listener, so a
    // second tap finds middle alone.
    journal.clear();
    tap();
    EXPECT_EQ(journal, (Journal{"began middle"}));
}

TEST_F(InputDispatch, AListenerGoesWithItsNode) {
    pk::Scene* scene = runScene();
    int called = 0;
    {
        RefPtr<Node> node = Node::create();
        scene->addChild(node);
        auto* listener = TouchListener::create();
        // Counts the call and claims the touch in one expression, since the count is above zero
        // after the increment.
        listener->onTouchBegan = [&](pk::Touch*) { return ++called > 0; };
        events()->addEventListenerWithSceneGraphPriority(listener, node);
        auto* keys = pk::KeyboardListener::create();
        keys->onKeyPressed = [&](KeyCode) { ++called; };
        events()->addEventListenerWithSceneGraphPriority(keys, node);
        node->removeFromParentAndCleanup(true);
    }
    // The RefPtr went at the end of the block; draining gives up the pool's reference as well, so
    // the node is gone before any input arrives.
    pk::AutoreleasePool::instance().drain();
    tap();
    input().keyPressed(KeyCode::Space);
    EXPECT_EQ(called, 0);
}

TEST_F(InputDispatch, AListenerBelongsToOneNode) {
    pk::Scene* scene = runScene();
    Node* first = Node::create();
    Node* second = Node::create();
    scene->addChild(first, 1);
    scene->addChild(second, 2);
    TouchListener* listener = listen(first, "first", true, true);
    // Declared ahead of the two refused calls so that its count takes in both assertions: one for
    // a listener that already has a node, one for a null listener.
    pktest::ExpectAssertions expected;
    events()->addEventListenerWithSceneGraphPriority(listener, second);
    EXPECT_EQ(listener->getNode(), first);
    events()->addEventListenerWithSceneGraphPriority(nullptr, second);
    EXPECT_EQ(expected.count(), 2);
    tap();
    EXPECT_EQ(journal, (Journal{"began first", "moved first", "ended first"}));
}

TEST_F(InputDispatch, KeysReachRunningNodesHiddenOrNot) {
    pk::Scene* scene = runScene();
    Node* hidden = Node::create();
    RefPtr<Node> offScene = Node::create();
    scene->addChild(hidden);
    hidden->setVisible(false);
    std::vector<int> codes;
    // The cast gives the three entries one type, without which the braced list could not be
    // deduced.
    for (Node* node : {static_cast<Node*>(scene), hidden, offScene.get()}) {
        auto* keys = pk::KeyboardListener::create();
        // The node is captured by copy because the loop variable changes with each turn. Presses
        // are stored as positive codes and releases as negative ones.
        keys->onKeyPressed = [&codes, node, scene](KeyCode key) {
            codes.push_back(static_cast<int>(key));
            if (node != scene) node->removeFromParent(); // a handler may remove its node
        };
        keys->onKeyReleased = [&codes](KeyCode key) { codes.push_back(-static_cast<int>(key)); };
        events()->addEventListenerWithSceneGraphPriority(keys, node);
    }
    input().keyPressed(KeyCode::Key1);
    input().keyReleased(KeyCode::Key1);
    input().keyPressed(KeyCode::Key4);
    // Key1 is 77 and Key4 is 80. Scene and hidden both record the first press, then hidden leaves
    // the scene, so the release and the next press are heard by the scene alone. The off-scene
    // node adds nothing.
    EXPECT_EQ(codes, (std::vector<int>{77, 77, -77, 80}));
}

// The digits run without a gap from 76 for Key0 to 85 for Key9, so subtracting 76 from a code
// gives the digit.
TEST_F(InputDispatch, DigitKeysHaveTheCodesTheMenusUse) {
    const KeyCode digits[] = {KeyCode::Key0, KeyCode::Key1, KeyCode::Key2, KeyCode::Key3, KeyCode::Key4,
                              KeyCode::Key5, KeyCode::Key6, KeyCode::Key7, KeyCode::Key8, KeyCode::Key9};
    for (int d = 0; d < 10; ++d) EXPECT_EQ(static_cast<int>(digits[d]), 76 + d) << "digit " << d;
    // Two names for one value, so a switch cannot have a separate case for each.
    EXPECT_EQ(KeyCode::Escape, KeyCode::Back);
}

} // namespace
