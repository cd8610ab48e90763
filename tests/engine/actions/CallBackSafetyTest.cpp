// Actions whose call-backs remove their target or stop themselves, targets removed mid-way, and
// stopping twice: nothing may be touched after it is freed (the sanitizer build checks).

#include "engine/actions/FrameClock.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Animation.h>
#include <pk/actions/Composite.h>
#include <pk/actions/Ease.h>
#include <pk/render/SpriteFrame.h>
#include <pk/render/Texture.h>
#include <pk/scene/Sprite.h>

#include <functional>
#include <string>

namespace {

using namespace pk;

// Runs composites and stock actions against a sprite that may vanish under them, and counts its
// destruction in this variable. SetUp zeroes the count and puts a new CountedSprite on the scene,
// which is its sole owner, so removing it frees it at once. The first test crosses each way of
// building an action with each way of ending it from inside. Later ones go through everyAction,
// most of them by way of forEveryRunningAction, which calls SetUp and TearDown itself for each
// action.
int destroyed = 0;

class CountedSprite : public Sprite {
public:
    static CountedSprite* create() { return createObject<CountedSprite>(); }
    ~CountedSprite() override { ++destroyed; }
};

class CallBackSafety : public pktest::FrameClockTest {
protected:
    void SetUp() override {
        FrameClockTest::SetUp();
        // Zeroed after the base set-up, because replacing the previous scene can destroy the
        // previous sprite and raise the count.
        destroyed = 0;
        target = CountedSprite::create();
        scene->addChild(target); // the scene holds the only reference
    }
    void forEveryRunningAction(const std::function<void(Action* action)>& then);
    // Holds no reference and dangles once the sprite is freed, so the tests look at destroyed
    // instead of reading through it after a removal.
    Node* target = nullptr;
};

// The tag links the "stop own action by tag" effect to the action that the test starts.
constexpr int ACTION_TAG = 7;

using Effect = std::function<void(Node* target)>;
using Builder = std::function<Action*(CallBack* effect, CallBack* after)>;

// freesTarget tells both which count to expect and whether the target may still be read
// afterwards.
struct EffectCase {
    const char* name;
    Effect effect;
    bool freesTarget;
};

// A builder has to place `after` so that it would run later than `effect` if nothing stopped the
// action; the test relies on it never running.
struct BuilderCase {
    const char* name;
    Builder build;
};

const EffectCase EFFECTS[] = {
    {"remove target", [](Node* t) { t->removeFromParent(); }, true},
    {"stop all actions", [](Node* t) { t->stopAllActions(); }, false},
    {"stop own action by tag", [](Node* t) { t->stopActionByTag(ACTION_TAG); }, false},
    {"remove target's parent's children", [](Node* t) { t->getParent()->removeAllChildren(); }, true},
};

const BuilderCase BUILDERS[] = {
    {"sequence",
     [](CallBack* e, CallBack* a) {
         return Sequence::create({e, a});
     }},
    {"sequence after delay",
     [](CallBack* e, CallBack* a) {
         return Sequence::create({Delay::create(0.05f), e, a});
     }},
    {"spawn",
     [](CallBack* e, CallBack* a) {
         // The effect runs in one branch while `after` still waits in the other, so ending the
         // action must silence the sibling branch too.
         return Spawn::create({e, Sequence::create({Delay::create(0.1f), a})});
     }},
    {"repeat",
     [](CallBack* e, CallBack* a) {
         // `after` follows the effect within the first round, and no second or third round may
         // begin either.
         return Repeat::create(Sequence::create({e, a}), 3);
     }},
    {"repeat forever",
     [](CallBack* e, CallBack* a) {
         return RepeatForever::create(Sequence::create({e, a}));
     }},
    {"eased",
     [](CallBack* e, CallBack* a) {
         return Ease::create(Sequence::create({Delay::create(0.1f), e, a}), EaseCurve::ExponentialOut);
     }},
    {"nested",
     [](CallBack* e, CallBack* a) {
         // Here the effect sits inside a sequence in a spawn in a sequence, so the stop has to be
         // noticed at each level on the way out.
         return Sequence::create(
             {Delay::create(0.05f), Spawn::create({Sequence::create({e, a}), Delay::create(0.2f)})});
     }},
};

TEST_F(CallBackSafety, ACallBackMayRemoveItsTargetOrStopItsOwnAction) {
    for (const BuilderCase& b : BUILDERS) {
        for (const EffectCase& e : EFFECTS) {
            SCOPED_TRACE(std::string(b.name) + " / " + e.name);
            // Each pair needs a fresh scene and sprite, so the fixture is set up and torn down by
            // hand, in addition to the calls made around the test.
            SetUp();
            int afterRuns = 0;
            Node* t = target;
            // The call-back captures `e` by reference, which is sound because EFFECTS lives as
            // long as the program.
            Action* action =
                b.build(CallBack::create([t, &e] { e.effect(t); }), CallBack::create([&afterRuns] { ++afterRuns; }));
            action->setTag(ACTION_TAG);
            target->runAction(action);
            // 20 frames are about 0.33 s, longer than the 0.25 s of the longest finite builder, so
            // an `after` that was not cut off would have had time to run.
            frames(20);
            EXPECT_EQ(afterRuns, 0);
            EXPECT_EQ(destroyed, e.freesTarget ? 1 : 0);
            // A freed target must not be touched, not even to count its actions.
            if (!e.freesTarget) {
                EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
            }
            TearDown();
        }
    }
}

TEST_F(CallBackSafety, RemoveSelfFreesTheNodeAndEndsTheSequence) {
    int afterRuns = 0;
    target->runAction(
        Sequence::create({Delay::create(0.1f), RemoveSelf::create(), CallBack::create([&] { ++afterRuns; })}));
    // Five frames are 0.083 s, short of the 0.1 s delay; the sixth completes it and removes the
    // node.
    frames(5);
    EXPECT_EQ(target->getParent(), scene.get());
    frames(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u); // the fixture's own node
    frames(5);
    EXPECT_EQ(afterRuns, 0);
}

TEST_F(CallBackSafety, ACallBackMayRestartItsOwnSequence) {
    int runs = 0;
    // Declared before it is assigned because the call-back refers to it, and it keeps the sequence
    // alive between the stop and the new start.
    RefPtr<Sequence> sequence;
    sequence = Sequence::create({CallBack::create([&] {
                                     ++runs;
                                     target->stopAction(sequence);
                                     target->runAction(sequence);
                                 }),
                                 MoveBy::create(1.0f, Vec2(100, 0))});
    target->runAction(sequence);
    frames(3);
    // Each restart begins the sequence afresh: the move never gets a step.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(target->getPositionX(), 0);
    sequence.reset();
    // The running call-back refers to locals of this test, so it is stopped before they go out of
    // scope.
    target->stopAllActions();
}

// Every stock action, for the tests that treat them all alike.
std::vector<std::pair<const char*, std::function<Action*()>>> everyAction() {
    // Made once and retained for good, so the frames cut from it in later calls still have their
    // texture.
    static Texture* texture = [] {
        Texture* made = Texture::createFromFile("frames.png", Size(64, 32));
        made->retain();
        return made;
    }();
    // The texture is static and needs no capture, so this lambda can be copied into the "animate"
    // entry and used after the function has returned.
    auto frame = [](float x) { return SpriteFrame::create(texture, Rect(x, 0, 32, 32), false, Vec2(), Size(32, 32)); };
    // The entries are factories, so each use gets a new action with no state from an earlier run.
    // The finite ones all last 0.5 s in total, such as 0.2 + 0.3 for the sequence or 5 × 0.1 for
    // the repeat.
    return {
        {"move to", [] { return MoveTo::create(0.5f, Vec2(50, 50)); }},
        {"move by", [] { return MoveBy::create(0.5f, Vec2(50, 50)); }},
        {"scale to", [] { return ScaleTo::create(0.5f, 2, 3); }},
        {"rotate to", [] { return RotateTo::create(0.5f, 90); }},
        {"rotate by", [] { return RotateBy::create(0.5f, 270); }},
        {"fade to", [] { return FadeTo::create(0.5f, 10); }},
        {"fade in", [] { return FadeIn::create(0.5f); }},
        {"fade out", [] { return FadeOut::create(0.5f); }},
        {"blink", [] { return Blink::create(0.5f, 3); }},
        {"delay", [] { return Delay::create(0.5f); }},
        {"sequence",
         [] {
             return Sequence::create({Delay::create(0.2f), MoveBy::create(0.3f, Vec2(1, 1))});
         }},
        {"spawn",
         [] {
             return Spawn::create({FadeOut::create(0.2f), ScaleTo::create(0.5f, 0)});
         }},
        {"repeat", [] { return Repeat::create(RotateBy::create(0.1f, 10), 5); }},
        {"repeat forever", [] { return RepeatForever::create(Blink::create(0.2f, 1)); }},
        {"ease", [] { return Ease::create(MoveBy::create(0.5f, Vec2(9, 9)), EaseCurve::QuinticInOut); }},
        {"animate",
         [frame] {
             return Animate::create(Animation::create({frame(0), frame(32)}, 0.25f));
         }},
    };
}

// Runs each stock action for ten frames on a fresh target, then hands it to `then`.
void CallBackSafety::forEveryRunningAction(const std::function<void(Action* action)>& then) {
    for (const auto& [name, make] : everyAction()) {
        SCOPED_TRACE(name);
        SetUp();
        // This reference keeps the action alive after the target has let go of it, so `then` can
        // still inspect it.
        RefPtr<Action> action = make();
        target->runAction(action);
        // Ten frames are about 0.17 s, which finds every action part way through.
        frames(10);
        then(action);
        TearDown();
    }
}

TEST_F(CallBackSafety, EveryActionSurvivesItsTargetBeingRemovedMidway) {
    forEveryRunningAction([this](Action* action) {
        target->removeFromParent();
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(action->getTarget(), nullptr);
        // 60 frames are 1 s, well past the end of the finite actions, so any step still due would
        // have happened.
        frames(60);
        action->stop();
    });
}

TEST_F(CallBackSafety, AnActionKeptElsewhereForgetsATargetThatIsDestroyed) {
    forEveryRunningAction([this](Action* action) {
        // Without clean-up the removal does not itself stop the actions, so it is the destruction
        // of the sprite that must clear the action's target.
        target->removeFromParentAndCleanup(false); // the scene held the only reference
        ASSERT_EQ(destroyed, 1);
        EXPECT_EQ(action->getTarget(), nullptr);
        // Stepping and stopping without a target must do no harm.
        action->step(0.1f);
        action->stop();
    });
}

TEST_F(CallBackSafety, StoppingTwiceIsHarmless) {
    forEveryRunningAction([this](Action* action) {
        // Stops it through the node, then directly, then through the node again when the action is
        // no longer running there.
        target->stopAction(action);
        action->stop();
        target->stopAction(action);
        EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(target->isVisible()) << "a stopped blink leaves the target as it found it";
        frames(5);
    });
}

TEST_F(CallBackSafety, AnActionNeverStartedCanBeStoppedAndFreed) {
    for (const auto& [name, make] : everyAction()) {
        SCOPED_TRACE(name);
        RefPtr<Action> action = make();
        // This action was never run on a node, so it has no target and no starting state to
        // restore.
        action->stop();
        action->stop();
    }
}

} // namespace
