/*
 * Checks that posting a name to the shared notification center runs the matching callbacks, in the
 * order they were added, before the post returns. Callbacks write to the fixture's journal, which
 * is compared after each post. The harder cases change the observer list, post again or free a
 * target while a delivery is under way. The center outlives each test, so the fixture records the
 * targets it hands out and removes their observers afterwards.
 */
#include "engine/CoreFixture.h"
#include "support/UnexpectedAssertions.h"

#include <pk/backend/AutoreleasePool.h>
#include <pk/events/NotificationCenter.h>

namespace {

using pk::Node;
using pk::NotificationCenter;
using pk::RefPtr;
using pktest::Journal;

// Observers are keyed by target; each case uses fresh targets and removes what it added.
class Notifications : public pktest::CoreTest {
protected:
    NotificationCenter* center() { return NotificationCenter::getInstance(); }

    // The RefPtr kept here holds the node until TearDown; without it the node could be destroyed
    // early and the center would forget its observers.
    Node* observer() {
        Node* node = Node::create();
        targets_.emplace_back(node);
        return node;
    }
    void TearDown() override {
        // Observers go first, while their targets are still alive. Their callbacks refer to locals
        // of a test body that has already ended, so one left registered must not be reached by a
        // later post.
        for (auto& target : targets_) center()->removeAllObservers(target.get());
        targets_.clear();
        CoreTest::TearDown();
    }

private:
    std::vector<RefPtr<Node>> targets_;
};

// An observer added without a sender hears both posts of "pause"; one added with &button hears
// just the post that carries that address. The int itself is never read.
TEST_F(Notifications, DeliversByNameAndHonoursTheSenderFilter) {
    int button = 0;
    Node* any = observer();
    Node* onlyButton = observer();
    center()->addObserver(any, "pause", [&] { journal.push_back("any"); });
    center()->addObserver(
        onlyButton, "pause", [&] { journal.push_back("onlyButton"); }, &button);
    center()->addObserver(any, "over", [&] { journal.push_back("over"); });

    center()->postNotification("pause");
    center()->postNotification("pause", &button);
    center()->postNotification("unknown");
    EXPECT_EQ(journal, (Journal{"any", "any", "onlyButton"}));
    // The count is per name and includes observers with a sender filter, while the "over" entry is
    // left out.
    EXPECT_EQ(center()->observerCount("pause"), 2u);
}

TEST_F(Notifications, AddingTheSameTargetAndNameAgainReplacesTheObserver) {
    Node* layer = observer();
    center()->addObserver(layer, "preover", [&] { journal.push_back("first"); });
    center()->addObserver(layer, "preover", [&] { journal.push_back("second"); });
    center()->postNotification("preover");
    EXPECT_EQ(journal, (Journal{"second"}));
    EXPECT_EQ(center()->observerCount("preover"), 1u);
}

// During the first post a removes itself and b, adds late and replaces the callback of c. The post
// calls nobody that was removed, added or replaced while it ran, so the journal holds "a" alone.
TEST_F(Notifications, ObserversMayChangeTheListWhileANotificationIsDelivered) {
    Node* a = observer();
    Node* b = observer();
    Node* c = observer();
    Node* late = observer();
    center()->addObserver(a, "holdright", [&] {
        journal.push_back("a");
        // The center must keep this callback alive after dropping its entry, because the lines
        // that follow still use its captures.
        center()->removeObserver(a, "holdright"); // itself
        center()->removeObserver(b, "holdright"); // one not yet called
        center()->addObserver(late, "holdright", [&] { journal.push_back("late"); });
        // Replacing a later observer's call-back while it waits: the new one is heard next time.
        center()->addObserver(c, "holdright", [&] { journal.push_back("c2"); });
    });
    center()->addObserver(b, "holdright", [&] { journal.push_back("b"); });
    center()->addObserver(c, "holdright", [&] { journal.push_back("c1"); });
    center()->postNotification("holdright");
    EXPECT_EQ(journal, (Journal{"a"}));
    journal.clear();
    center()->postNotification("holdright");
    // Late comes before c2 because replacing an observer moves it to the end of the list, behind
    // late, which was added a moment earlier.
    EXPECT_EQ(journal, (Journal{"late", "c2"}));
}

TEST_F(Notifications, AnObserverMayReplaceItselfAndPostAnotherNotification) {
    Node* scene = observer();
    center()->addObserver(scene, "loadsetting", [&] { journal.push_back("loadsetting"); });
    center()->addObserver(scene, "over", [&] {
        // Replaces the callback that is running. The replacement waits for the next post of
        // "over", and the rest of this body still has to run.
        center()->addObserver(scene, "over", [&] { journal.push_back("over again"); });
        journal.push_back("over");
        // A nested post is delivered at once, which puts "loadsetting" ahead of anything from the
        // second outer post.
        center()->postNotification("loadsetting");
    });
    center()->postNotification("over");
    center()->postNotification("over");
    EXPECT_EQ(journal, (Journal{"over", "loadsetting", "over again"}));
}

TEST_F(Notifications, ADestroyedTargetIsForgottenEvenIfItForgotToRemoveItself) {
    {
        RefPtr<Node> careless = Node::create();
        center()->addObserver(careless, "pause", [&] { journal.push_back("dead called"); });
    }
    // The pool still holds a reference after the RefPtr has gone, so the node is not destroyed
    // until this drain.
    pk::AutoreleasePool::instance().drain();
    EXPECT_EQ(center()->observerCount("pause"), 0u);
    center()->postNotification("pause");
    EXPECT_TRUE(journal.empty());
}

TEST_F(Notifications, AHandlerMayFreeItsOwnTarget) {
    pk::Scene* scene = runScene();
    auto* popup = pktest::Probe::create("popup", journal);
    scene->addChild(popup);
    pk::AutoreleasePool::instance().drain(); // the scene holds the only reference
    // Drops what the probe journalled while entering the scene, leaving the lines caused by the
    // post.
    journal.clear();
    center()->addObserver(popup, "over", [&, popup] {
        popup->removeFromParent();
        // The scene has let go by now, so the count of 1 is the reference the center holds for the
        // length of the call. The probe is freed once that is released, which is why "free popup"
        // comes last.
        journal.push_back("still here " + std::to_string(popup->getReferenceCount()));
    });
    center()->postNotification("over");
    EXPECT_EQ(journal, (Journal{"exit popup", "still here 1", "free popup"}));
    EXPECT_EQ(center()->observerCount("over"), 0u);
}

// A null target and an empty callback each raise one assertion and leave the list unchanged.
TEST_F(Notifications, RefusesObserversWithoutTargetOrCallback) {
    pktest::ExpectAssertions expected;
    center()->addObserver(nullptr, "pause", [] {});
    center()->addObserver(observer(), "pause", nullptr);
    EXPECT_EQ(center()->observerCount("pause"), 0u);
    EXPECT_EQ(expected.count(), 2);
}

} // namespace
