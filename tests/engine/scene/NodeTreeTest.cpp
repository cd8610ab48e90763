/*
 * Exercises the node tree through its public calls: child order and lookup, refused children,
 * enter and exit, cleanup, transforms, passed-down colour and visibility. Drawing is checked by
 * visiting a root into a DrawList and reading the quads, while life-cycle tests read a journal in
 * which Probe nodes and ProbeAction objects note events in order. Nodes from create() are also
 * held by the autorelease pool, so tests about the moment of freeing drain it first. A RefPtr
 * marks a node that must outlive its removal or that has no parent to hold it.
 */
#include "engine/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/UnexpectedAssertions.h"

#include <pk/backend/AutoreleasePool.h>
#include <pk/render/DrawList.h>

#include <cmath>

namespace {

using pk::Color3B;
using pk::Color4B;
using pk::LayerColor;
using pk::Node;
using pk::RefPtr;
using pk::Vec2;
using pktest::Probe;

class NodeTree : public pktest::CoreTest {};

// A 1 × 1 colour patch whose red channel names it in the draw list.
LayerColor* patch(uint8_t id) { return LayerColor::create(Color4B{id, 0, 0, 255}, 1, 1); }

// Visits the tree from an identity transform with full opacity and white, so nothing alters the
// colours and each red value comes back as the id given to patch(). The result is the drawing
// order, back to front.
std::vector<int> drawnIds(Node* root) {
    pk::DrawList list;
    root->visit(list, pk::Transform(), 255, Color3B::WHITE);
    std::vector<int> ids;
    for (const auto& quad : list.quads()) ids.push_back(quad.color.r);
    return ids;
}

TEST_F(NodeTree, DrawsNegativeZBelowTheParentAndTiesInInsertionOrder) {
    RefPtr<LayerColor> parent = patch(100);
    LayerColor* p[6] = {nullptr};
    // Slot 0 is unused, so that p and z can be indexed by id. Children 2 and 5 have z -1 and go
    // below the parent, 1 and 4 have z 0 and come just above it, and 3 with z 2 comes last.
    const int z[6] = {0, 0, -1, 2, 0, -1};
    for (int id = 1; id <= 5; ++id) {
        p[id] = patch(static_cast<uint8_t>(id));
        parent->addChild(p[id], z[id]);
    }
    EXPECT_EQ(drawnIds(parent), (std::vector<int>{2, 5, 100, 1, 4, 3}));

    // A z change re-sorts; ties keep the order of insertion, not the order of the changes.
    p[1]->setLocalZOrder(3);
    p[3]->setLocalZOrder(-1);
    // Child 3 joins 2 and 5 at z -1 and lands between them, because it was inserted after 2 and
    // before 5, even though it reached that z last.
    EXPECT_EQ(drawnIds(parent), (std::vector<int>{2, 3, 5, 100, 4, 1}));
    // The child list itself is in drawing order, not only the quads made from it.
    EXPECT_EQ(parent->getChildren().back(), p[1]);
}

TEST_F(NodeTree, FindsChildrenByTagAndNameInDrawingOrder) {
    RefPtr<Node> parent = Node::create();
    Node* back = Node::create();
    Node* front = Node::create();
    Node* named = Node::create();
    parent->addChild(front, 5, 12);
    parent->addChild(back, -3, 12);
    parent->addChild(named, 0, "over");
    // Both front and back carry tag 12, and front was added first, but back has z -3 and so is
    // found first. No draw has happened yet, so the lookup cannot rely on one to have sorted the
    // children.
    EXPECT_EQ(parent->getChildByTag(12), back);
    EXPECT_EQ(parent->getChildByName("over"), named);
    EXPECT_EQ(named->getName(), "over");
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);

    // Takes out only the first match, which is back; the other node with the same tag remains and
    // is found next.
    parent->removeChildByTag(12);
    EXPECT_EQ(parent->getChildByTag(12), front);
    parent->removeChildByName("over");
    EXPECT_EQ(parent->getChildByName("over"), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTree, RefusesChildrenThatCannotJoin) {
    RefPtr<Node> first = Node::create();
    RefPtr<Node> second = Node::create();
    RefPtr<Node> child = Node::create();
    first->addChild(child, 0, 7);

    pktest::LogCapture log;
    // The four addChild calls below are meant to trip assertions, so they are counted here and
    // compared with the number of refusals.
    pktest::ExpectAssertions expected;
    second->addChild(child, 0, 8); // already has a parent
    second->addChild(nullptr);
    second->addChild(second.get());
    // child already sits under first, so first would become its own descendant.
    child->addChild(first.get()); // would make a cycle
    EXPECT_EQ(child->getParent(), first.get());
    EXPECT_EQ(child->getTag(), 7) << "a refused addChild must not retag the child";
    EXPECT_EQ(second->getChildrenCount(), 0u);
    EXPECT_EQ(child->getChildrenCount(), 0u);
    EXPECT_EQ(expected.count(), 4);
    EXPECT_EQ(log.lines().size(), 8u) << "each refusal logs the message and the place";
}

TEST_F(NodeTree, EntersParentsFirstAndExitsChildrenFirst) {
    pk::Scene* scene = runScene();
    // Held by a RefPtr because the test still asks top and its subtree questions after it has left
    // the scene.
    RefPtr<Probe> top = Probe::create("top", journal);
    Probe* left = Probe::create("left", journal);
    left->addChild(Probe::create("leaf", journal));
    top->addChild(left);
    // With z -1, right comes before left in both journals although it was added later: siblings
    // enter and exit in drawing order, and only the parent's place changes, first on entering and
    // last on exiting.
    top->addChild(Probe::create("right", journal), -1);
    EXPECT_TRUE(journal.empty()) << "nothing enters outside the running scene";

    scene->addChild(top);
    EXPECT_EQ(journal, (pktest::Journal{"enter top", "enter right", "enter left", "enter leaf"}));
    EXPECT_TRUE(left->isRunning());

    journal.clear();
    top->removeFromParent();
    EXPECT_EQ(journal, (pktest::Journal{"exit right", "exit leaf", "exit left", "exit top"}));
    EXPECT_FALSE(left->isRunning());
    EXPECT_EQ(top->getParent(), nullptr);
}

TEST_F(NodeTree, ExitHandlersMayRemoveTheirOwnAncestors) {
    pk::Scene* scene = runScene();
    Probe* outer = Probe::create("outer", journal);
    Probe* inner = Probe::create("inner", journal);
    outer->addChild(inner);
    scene->addChild(outer);
    // The tree alone holds them now, so each removal below may free its node at once.
    pk::AutoreleasePool::instance().drain();
    // While outer is leaving, inner removes outer again and then itself.
    inner->whenExiting = [&] {
        // outer is already on its way out here, so this call must do nothing more: a second
        // removal would show as a repeated exit or free.
        outer->removeFromParent();
        inner->removeFromParent();
    };
    journal.clear();
    outer->removeFromParent();
    // Each event appears once, and both frees come after both exits: a node removed by a handler
    // must stay alive until the walk that called the handler is done with it.
    EXPECT_EQ(journal, (pktest::Journal{"exit inner", "exit outer", "free inner", "free outer"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTree, AnEnterHandlerMayRemoveItsNodeBeforeTheChildrenEnter) {
    pk::Scene* scene = runScene();
    // A list that held the quitter (as the spawner's queue holds its nodes) lets it go as it
    // enters, so its removal frees it while it is still entering.
    RefPtr<Probe> holder = Probe::create("quitter", journal);
    holder->addChild(Probe::create("child", journal));
    pk::AutoreleasePool::instance().drain();
    // A plain pointer is needed because the handler empties holder; after that only the tree keeps
    // the node alive.
    Probe* quitter = holder.get();
    quitter->whenEntering = [&] {
        holder.reset();
        quitter->removeFromParent();
    };
    scene->addChild(quitter);
    // The child neither enters nor exits: its parent left before the walk reached it, and an exit
    // without an enter would be unbalanced.
    EXPECT_EQ(journal, (pktest::Journal{"enter quitter", "exit quitter", "free quitter", "free child"}));
}

TEST_F(NodeTree, RemovalWithCleanupStopsActionsAndSchedulesWithoutItTheyWait) {
    pk::Scene* scene = runScene();
    RefPtr<Node> kept = Node::create();
    RefPtr<Node> cleaned = Node::create();
    for (Node* node : {kept.get(), cleaned.get()}) {
        // The action and the timer sit on a child, not on the removed node, so the checks show
        // whether cleanup reaches the whole subtree.
        Node* child = Node::create();
        node->addChild(child);
        child->runAction(pktest::ProbeAction::create("act", 100, journal));
        child->schedule([](float) {}, 0.1f, "tick");
        scene->addChild(node);
    }
    cleaned->removeFromParentAndCleanup(true);
    kept->removeFromParentAndCleanup(false);
    // Removal detaches a node from its parent but leaves its own children in place, so both can
    // still be reached here.
    Node* cleanedChild = cleaned->getChildren()[0];
    Node* keptChild = kept->getChildren()[0];
    EXPECT_EQ(cleanedChild->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(cleanedChild->isScheduled("tick"));
    EXPECT_EQ(keptChild->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(keptChild->isScheduled("tick"));

    journal.clear();
    runFrames(2);
    EXPECT_TRUE(journal.empty()) << "a node outside the running scene does not advance";
    scene->addChild(kept);
    runFrames(1);
    // Exactly one step for one frame: the kept action resumes where it waited, and the two frames
    // spent outside are not made up for.
    EXPECT_EQ(journal, (pktest::Journal{"step act"}));
}

// local is a point in the node's own space, counted from its lower left corner and not from the
// anchor; expectedInParent is where that point lands, and expectedBox is the upright box around
// the whole node in parent space.
struct TransformCase {
    const char* what;
    Vec2 position, anchor;
    pk::Size size;
    float scaleX, scaleY, rotation;
    Vec2 local, expectedInParent;
    pk::Rect expectedBox;
};

// A clockwise quarter turn takes (x, y) to (y, -x) about the anchor. In the turn about the centre,
// local (20, 10) is (10, 5) from the anchor, turns to (5, -10), and with position (50, 50) gives
// (55, 40). The box swaps its sides to 10 x 20 around the same centre, so it starts at (45, 40).
TEST_F(NodeTree, TransformsFollowPositionAnchorScaleAndClockwiseRotation) {
    const TransformCase cases[] = {
        {"plain offset", {10, 20}, {0, 0}, {4, 2}, 1, 1, 0, {1, 1}, {11, 21}, {10, 20, 4, 2}},
        {"centred anchor", {200, 300}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {0, 0}, {150, 275}, {150, 275, 100, 50}},
        {"per-axis scale", {0, 0}, {0, 0}, {10, 10}, 2, 3, 0, {1, 1}, {2, 3}, {0, 0, 20, 30}},
        {"90 clockwise turns +x to -y", {0, 0}, {0, 0}, {10, 4}, 1, 1, 90, {10, 0}, {0, -10}, {0, -10, 4, 10}},
        {"90 clockwise about the centre",
         {50, 50},
         {0.5f, 0.5f},
         {20, 10},
         1,
         1,
         90,
         {20, 10},
         {55, 40},
         {45, 40, 10, 20}},
        {"-90 turns +x to +y", {0, 0}, {0, 0}, {10, 4}, 1, 1, -90, {10, 0}, {0, 10}, {-4, 0, 4, 10}},
    };
    for (const auto& c : cases) {
        RefPtr<Node> node = Node::create();
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        const Vec2 p = node->getNodeToParentTransform().apply(c.local);
        // Compared with a tolerance, since the sine and cosine of a quarter turn are not exact in
        // floating point.
        EXPECT_NEAR(p.x, c.expectedInParent.x, 1e-4) << c.what;
        EXPECT_NEAR(p.y, c.expectedInParent.y, 1e-4) << c.what;
        const pk::Rect box = node->getBoundingBox();
        EXPECT_NEAR(box.origin.x, c.expectedBox.origin.x, 1e-4) << c.what;
        EXPECT_NEAR(box.origin.y, c.expectedBox.origin.y, 1e-4) << c.what;
        EXPECT_NEAR(box.size.width, c.expectedBox.size.width, 1e-4) << c.what;
        EXPECT_NEAR(box.size.height, c.expectedBox.size.height, 1e-4) << c.what;
    }
}

TEST_F(NodeTree, ConvertsBetweenWorldAndNestedNodeSpace) {
    // No scene is involved: root has no parent, so the space root sits in serves as the world.
    RefPtr<Node> root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setPosition(100, 0);
    middle->setScale(2);
    middle->setRotation(90);
    leaf->setPosition(5, 0);

    const Vec2 world = leaf->convertToWorldSpace(Vec2(1, 0));
    EXPECT_NEAR(world.x, 100, 1e-4); // (6,0) in middle → scaled (12,0) → turned (0,-12)
    EXPECT_NEAR(world.y, -12, 1e-4);
    // Going back through the same chain must undo scale, turn and offsets and return the starting
    // point (1, 0).
    const Vec2 back = leaf->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);

    middle->setScale(0); // a collapsed node has no inverse; conversion stays finite
    const Vec2 collapsed = leaf->convertToNodeSpace(Vec2(3, 4));
    EXPECT_TRUE(std::isfinite(collapsed.x) && std::isfinite(collapsed.y));
}

TEST_F(NodeTree, CascadingFlagsPassOpacityAndColourDown) {
    // Colour channels multiply as fractions of 255: the child's red 200 under the parent's 128
    // gives 200 * 128 / 255 = 100, and its green 255 under 0 gives 0. Opacity works the same way,
    // 255 under 128 giving 128, and each flag affects only its own part.
    struct Case {
        bool cascadeOpacity, cascadeColor;
        Color4B expectedChild;
    };
    const Case cases[] = {
        {false, false, {200, 255, 255, 255}},
        {true, false, {200, 255, 255, 128}},
        {false, true, {100, 0, 255, 255}},
        {true, true, {100, 0, 255, 128}},
    };
    for (const auto& c : cases) {
        RefPtr<LayerColor> parent = LayerColor::create(Color4B{128, 0, 255, 128}, 1, 1);
        LayerColor* child = LayerColor::create(Color4B{200, 255, 255, 254}, 1, 1);
        // Replaces the alpha of 254 given at creation; without a cascade the quad must show 255.
        child->setOpacity(255);
        parent->addChild(child);
        parent->setCascadeOpacityEnabled(c.cascadeOpacity);
        parent->setCascadeColorEnabled(c.cascadeColor);
        pk::DrawList list;
        parent->visit(list, pk::Transform(), 255, Color3B::WHITE);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list.quads()[0].color, (Color4B{128, 0, 255, 128}));
        EXPECT_EQ(list.quads()[1].color, c.expectedChild)
            << "cascade opacity " << c.cascadeOpacity << " colour " << c.cascadeColor;
    }
}

TEST_F(NodeTree, HiddenSubtreesAreNotDrawn) {
    RefPtr<LayerColor> root = patch(1);
    LayerColor* hidden = patch(2);
    hidden->addChild(patch(3));
    root->addChild(hidden);
    root->addChild(patch(4));
    hidden->setVisible(false);
    // Patch 3 is itself visible but sits under the hidden patch 2, so both drop out, while the
    // sibling 4 is still drawn.
    EXPECT_EQ(drawnIds(root), (std::vector<int>{1, 4}));
}

TEST_F(NodeTree, ColourLayerCoversTheWindowInWorldCoordinates) {
    pk::Scene* scene = runScene();
    // Created without a size, the layer takes that of the window: from corner (5, 6) to (645,
    // 1142) is 640 x 1136.
    LayerColor* layer = LayerColor::create(Color4B{10, 20, 30, 40});
    layer->setPosition(5, 6);
    scene->addChild(layer);
    pk::DrawList list;
    director()->buildDrawList(list);
    // The scene adds no quad of its own, so the only one is the layer's.
    ASSERT_EQ(list.size(), 1u);
    const auto& quad = list.quads()[0];
    EXPECT_EQ(quad.texture, nullptr);
    EXPECT_EQ(quad.color, (Color4B{10, 20, 30, 40}));
    EXPECT_EQ(quad.corners[0], Vec2(5, 6));
    EXPECT_EQ(quad.corners[2], Vec2(645, 1142));
}

} // namespace
