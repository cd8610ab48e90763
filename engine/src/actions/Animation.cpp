/*
 * Turns a list of sprite frames into timed playback on a sprite. An Animation holds the frames,
 * the delay and the loop count, a process-wide cache hands animations out by name, and Animate is
 * the interval action that plays one. Animate takes its duration from the animation at init, then
 * maps each progress value to a frame index.
 */
#include <pk/actions/Animation.h>

#include "base/RefsByName.h"

#include <pk/base/Log.h>
#include <pk/render/SpriteFrame.h>
#include <pk/scene/Sprite.h>

#include <algorithm>
#include <cmath>

namespace pk {

// ── Animation ───────────────────────────────────────────────────────────────────────────────

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    return createObject<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    // A frame that failed to load is left out rather than shown as a hole.
    for (SpriteFrame* frame : frames) {
        if (!frame) continue;
        // Paired with the release in the destructor; a frame listed twice is retained twice and
        // released twice.
        frame->retain();
        frames_.push_back(frame);
    }
    // A negative, NaN or infinite delay becomes 0, so the duration cannot turn negative or NaN.
    delay_ = std::isfinite(delayPerUnit) ? std::max(0.0f, delayPerUnit) : 0.0f;
    // At least one loop keeps `units - 1` in Animate::update from wrapping below zero.
    loops_ = std::max(1u, loops);
    return true;
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames_) frame->release();
}

float Animation::getDuration() const {
    // Four frames with delay 0.25 and 2 loops give 2.0; null frames were dropped at init and add
    // no time.
    return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_);
}

// ── AnimationCache ──────────────────────────────────────────────────────────────────────────

struct AnimationCache::Impl : RefsByName<Animation> {};

AnimationCache::AnimationCache() : impl_(new Impl) {}

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* cache = new AnimationCache();
    return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        log("AnimationCache: no animation given for \"%s\"", name.c_str());
        return;
    }
    impl_->put(name, animation);
}

Animation* AnimationCache::getAnimation(const std::string& name) const { return impl_->find(name); }

void AnimationCache::removeAnimation(const std::string& name) { impl_->erase(name); }

void AnimationCache::removeAll() { impl_->clear(); }

// ── Animate ─────────────────────────────────────────────────────────────────────────────────

Animate* Animate::create(Animation* animation) { return createObject<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) {
        PK_ASSERT(false, "Animate needs an animation; check the animation cache's result first");
        return false;
    }
    animation_ = animation;
    return initWithDuration(animation->getDuration());
}

Animate* Animate::clone() const { return create(animation_); }

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // No frame has index -1, so the first update of a new run sets its frame even if the last run
    // ended on that same one.
    lastFrame_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    // Frame k of loop l shows during [(l·n + k)·delay, (l·n + k + 1)·delay); t = 1 shows the last.
    // The nudge keeps a frame that lands exactly on a boundary from losing it to rounding.
    const size_t units = frames.size() * animation_->getLoops();
    // With 4 frames and 2 loops there are 8 units: t = 0.625 gives 5.00001, so unit 5, which is
    // frame 1 of the second loop.
    const double at = std::clamp(static_cast<double>(t), 0.0, 1.0) * static_cast<double>(units) + 1e-5;
    // At t = 1 the product reaches 8, one past the last unit; the cap brings it back to 7, frame
    // 3.
    const size_t unit = std::min(units - 1, static_cast<size_t>(at));
    const int frame = static_cast<int>(unit % frames.size());
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
    sprite->setSpriteFrame(frames[frame]);
}

} // namespace pk
