/*
 * Checks that components attached to a node live along with it: they are added, enter the scene,
 * update, exit and are removed at the right moments. The probes write each call into one shared
 * journal, and the tests compare it whole, so an extra, missing or reordered call fails. Tests
 * clear the journal once set up, to judge just the step under test.
 */
#include "engine/CoreFixture.h"
#include "support/UnexpectedAssertions.h"

namespace {

using pk::Node;
using pk::RefPtr;
using pktest::Journal;
using pktest::ProbeComponent;

class NodeComponents : public pktest::CoreTest {};

TEST_F(NodeComponents, FollowTheLifeCycleOfTheirNode) {
    pk::Scene* scene = runScene();
    // Held by a reference because the node is taken out of the scene further down and still
    // queried afterwards.
    RefPtr<Node> owner = Node::create();
    owner->addComponent(ProbeComponent::create("early", journal));
    EXPECT_EQ(journal, (Journal{"c-add early"})) << "a node outside the scene does not enter it";

    scene->addChild(owner);
    owner->addComponent(ProbeComponent::create("late", journal));
    EXPECT_EQ(journal, (Journal{"c-add early", "c-enter early", "c-add late", "c-enter late"}));
    EXPECT_TRUE(owner->getComponent("late")->isRunning());

    journal.clear();
    EXPECT_TRUE(owner->removeComponent("late"));
    EXPECT_FALSE(owner->removeComponent("late"));
    owner->removeFromParent();
    // Removing a component from a running node exits it first and then detaches it. Taking the
    // node out of the scene just exits "early", which stays attached and still knows its owner.
    EXPECT_EQ(journal, (Journal{"c-exit late", "c-remove late", "c-exit early"}));
    EXPECT_EQ(owner->getComponent("late"), nullptr);
    EXPECT_EQ(owner->getComponent("early")->getOwner(), owner.get());
}

TEST_F(NodeComponents, UpdateEveryFrameWithoutTheNodeAskingForUpdates) {
    pk::Scene* scene = runScene();
    auto* owner = pktest::Probe::create("owner", journal);
    owner->addComponent(ProbeComponent::create("a", journal));
    owner->addComponent(ProbeComponent::create("b", journal));
    scene->addChild(owner);
    journal.clear();
    runFrames(2);
    EXPECT_EQ(journal, (Journal{"c-update a", "c-update b", "c-update a", "c-update b"}))
        << "the node's own update runs only after scheduleUpdate";

    journal.clear();
    owner->scheduleUpdate();
    runFrames(1);
    // Once scheduled, the node's own update comes before those of its components, which run in the
    // order they were added.
    EXPECT_EQ(journal, (Journal{"update owner", "c-update a", "c-update b"}));
}

TEST_F(NodeComponents, RefusesDuplicatesStrangersAndNull) {
    RefPtr<Node> owner = Node::create();
    RefPtr<Node> other = Node::create();
    ProbeComponent* first = ProbeComponent::create("same", journal);
    EXPECT_TRUE(owner->addComponent(first));
    pktest::ExpectAssertions expected;
    EXPECT_FALSE(owner->addComponent(ProbeComponent::create("same", journal)));
    EXPECT_FALSE(other->addComponent(first)) << "a component belongs to one node";
    EXPECT_FALSE(other->addComponent(nullptr));
    EXPECT_EQ(owner->getComponents().size(), 1u);
    EXPECT_EQ(owner->getComponent("same"), first);
    EXPECT_TRUE(other->getComponents().empty());
    // Three calls are refused but two assertions are counted, so one of the refusals is silent.
    EXPECT_EQ(expected.count(), 2);
}

TEST_F(NodeComponents, AComponentMayRemoveItsOwnerWhileUpdating) {
    pk::Scene* scene = runScene();
    auto* owner = pktest::Probe::create("owner", journal);
    ProbeComponent* lander = ProbeComponent::create("lander", journal);
    owner->addComponent(lander);
    owner->addComponent(ProbeComponent::create("after", journal));
    // Removes the node in the middle of the loop over its components. The node must survive until
    // that loop has ended, which is why "free owner" comes last in the journal. "after" still gets
    // its exit although its update is skipped, and the second frame adds nothing.
    lander->whenUpdating = [owner] { owner->removeFromParent(); };
    scene->addChild(owner);
    journal.clear();
    runFrames(2);
    EXPECT_EQ(journal, (Journal{"c-update lander", "exit owner", "c-exit lander", "c-exit after", "free owner"}))
        << "components after the remover are not updated on a node that left";
}

} // namespace
