// Frame animations: which frame shows when, the cache by name, and bad frames or targets.

#include "engine/actions/FrameClock.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Animation.h>
#include <pk/actions/Composite.h>
#include <pk/backend/AutoreleasePool.h>
#include <pk/render/SpriteFrame.h>
#include <pk/render/Texture.h>
#include <pk/scene/Sprite.h>

#include <algorithm>
#include <vector>

namespace {

using namespace pk;

// Plays animations cut from a three-picture strip on a sprite and reads back, after whole director
// frames, which picture is on it. SetUp builds the sheet, the frames and the sprite on the scene
// of the base fixture, and shown() turns the sprite's current frame into an index of the strip.
// The cache cases go through the shared AnimationCache, which outlives a single case and is
// therefore emptied in TearDown.
class Animations : public pktest::FrameClockTest {
protected:
    // The base set-up comes first because it makes the scene that the sprite is added to.
    void SetUp() override {
        FrameClockTest::SetUp();
        sheet = Texture::createFromFile("strip.png", Size(96, 32));
        for (int i = 0; i < 3; ++i) {
            // Cuts the 96 × 32 sheet into squares starting at x = 0, 32 and 64.
            strip.push_back(SpriteFrame::create(sheet, Rect(32.0f * static_cast<float>(i), 0, 32, 32), false, Vec2(),
                                                Size(32, 32)));
        }
        sprite = Sprite::create();
        scene->addChild(sprite);
    }
    // Everything made here is let go before the base resets the director.
    void TearDown() override {
        AnimationCache::getInstance()->removeAll();
        strip.clear();
        sprite.reset();
        sheet.reset();
        FrameClockTest::TearDown();
    }
    // The pointers are plain; strip holds the references that keep the frames alive.
    std::vector<SpriteFrame*> frameList() const { return {strip[0], strip[1], strip[2]}; }
    // Compares by identity, not by rectangle, and gives -1 when the sprite has none of the three
    // frames.
    int shown() const {
        for (size_t i = 0; i < strip.size(); ++i) {
            if (sprite->getSpriteFrame() == strip[i].get()) return static_cast<int>(i);
        }
        return -1;
    }

    RefPtr<Texture> sheet;
    std::vector<RefPtr<SpriteFrame>> strip;
    RefPtr<Sprite> sprite;
};

TEST_F(Animations, EachFrameShowsForItsDelayAcrossLoops) {
    auto* animation = Animation::create(frameList(), 0.1f, 2);
    // Three frames of 0.1 s, played twice, last 0.6 s, which is 36 frames at 60 Hz.
    EXPECT_NEAR(animation->getDuration(), 0.6f, 1e-6);
    sprite->runAction(Animate::create(animation));
    std::vector<int> byFrame;
    for (int i = 0; i < 36; ++i) {
        frames(1);
        byFrame.push_back(shown());
    }
    // Six 60 Hz frames per picture; frame 6 is at 0.1 s, where picture 1 begins, and the last
    // frame ends on the last picture.
    for (int n = 1; n <= 36; ++n) EXPECT_EQ(byFrame[n - 1], std::min(n / 6, 5) % 3) << "frame " << n;
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shown(), 2);
}

TEST_F(Animations, ThreeFramesAtATenthOfASecondLastThreeTenths) {
    bool done = false;
    sprite->runAction(Sequence::create(
        {Animate::create(Animation::create(frameList(), 0.1f)), CallBack::create([&] { done = true; })}));
    // 0.3 s is 18 frames, so the call-back has to run in the very frame in which the animation
    // ends, not one later.
    EXPECT_EQ(frameWhen([&] { return done; }), 18);
}

TEST_F(Animations, MissingFramesAreLeftOutAndLoopsOfZeroCountOnce) {
    auto* animation = Animation::create({strip[0], nullptr, strip[2]}, 0.1f, 0);
    // The null entry is dropped, not kept as a gap: two frames of 0.1 s in one loop give 0.2 s.
    EXPECT_EQ(animation->getFrames().size(), 2u);
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_NEAR(animation->getDuration(), 0.2f, 1e-6);
    // A negative delay gives a duration of zero rather than a negative one.
    EXPECT_EQ(Animation::create(frameList(), -3)->getDuration(), 0);
}

TEST_F(Animations, AnimateOnANodeThatIsNotASpriteDoesNothing) {
    node->runAction(Animate::create(Animation::create(frameList(), 0.1f)));
    // 20 frames outlast the 18 of the animation, so the action must have ended by itself.
    frames(20);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Animations, AnEmptyAnimationEndsAtOnce) {
    sprite->runAction(Animate::create(Animation::create({}, 0.1f)));
    frames(1);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shown(), -1);
}

TEST_F(Animations, TheCacheFindsByNameAndALaterAddReplaces) {
    AnimationCache* cache = AnimationCache::getInstance();
    RefPtr<Animation> first = Animation::create(frameList(), 0.1f);
    RefPtr<Animation> second = Animation::create({strip[1]}, 0.2f);
    cache->addAnimation(first, "thunder");
    EXPECT_EQ(cache->getAnimation("thunder"), first.get());
    cache->addAnimation(second, "thunder");
    EXPECT_EQ(cache->getAnimation("thunder"), second.get());
    // Names are matched with their case.
    EXPECT_EQ(cache->getAnimation("Thunder"), nullptr);
    cache->addAnimation(nullptr, "fever");
    EXPECT_EQ(cache->getAnimation("fever"), nullptr);
    cache->removeAnimation("thunder");
    EXPECT_EQ(cache->getAnimation("thunder"), nullptr);
}

TEST_F(Animations, TheCacheKeepsItsAnimationsAlive) {
    AnimationCache::getInstance()->addAnimation(Animation::create(frameList(), 0.1f), "fever");
    // Draining drops the references held by the pool, which leaves the cache to keep the animation
    // alive.
    AutoreleasePool::instance().drain();
    Animation* kept = AnimationCache::getInstance()->getAnimation("fever");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getFrames().size(), 3u);
    sprite->runAction(Animate::create(kept));
    frames(1);
    EXPECT_EQ(shown(), 0);
}

} // namespace
