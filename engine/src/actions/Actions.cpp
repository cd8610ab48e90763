/*
 * Implements the concrete actions: those that move, scale, turn, fade or blink a node over time, a
 * plain wait, and instant ones that call a function or show, hide or remove the node. The timed
 * ones share a pattern: init stores the parameters, startWithTarget reads the node's present
 * state, and update computes the new state from that start and the progress t. Clones and reverses
 * are built from the parameters alone, so they carry no running state and read their own start
 * when they run.
 */
#include <pk/actions/Actions.h>
#include <pk/base/Ref.h>
#include <pk/scene/Node.h>

#include <algorithm>
#include <cmath>

namespace pk {
namespace {

// Progress is not clamped, so it can pass either end: from 10 to 20 at t = 1.2 gives 22.
float lerp(float from, float to, float t) { return from + (to - from) * t; }

} // namespace

// ── MoveTo / MoveBy ─────────────────────────────────────────────────────────────────────────

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createObject<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

// Without a target the old start value stays, but update does nothing then.
void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createObject<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
// The negated delta applies to wherever the node is when the reverse starts, so it leads back to
// the first position only if nothing else moved the node.
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

// Computed from the start each time instead of added to the current position, so rounding errors
// do not build up; a position set by other code during the run is overwritten.
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

// ── ScaleTo ─────────────────────────────────────────────────────────────────────────────────

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createObject<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

// The axes are interpolated separately, so a node scaled unevenly at the start reaches both ends
// together.
void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

// ── RotateTo / RotateBy ─────────────────────────────────────────────────────────────────────

RotateTo* RotateTo::create(float duration, float degrees) { return createObject<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (!target) return;
    start_ = target->getRotation();
    // The remainder lies between -180 and 180. From 350 to 10 the difference of -340 becomes 20,
    // so the node turns through 360 at the midpoint instead of going back the long way.
    delta_ = std::remainder(end_ - start_, 360.0f);
}

void RotateTo::update(float t) {
    if (!target_) return;
    // The turn goes the short way, but it ends on the angle asked for, not on a multiple of 360 off it.
    target_->setRotation(t >= 1 ? end_ : start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) { return createObject<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target) start_ = target->getRotation();
}

// The angle is neither shortened nor wrapped: a delta of 720 makes two full turns and leaves the
// rotation 720 above its start.
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// ── Fades ───────────────────────────────────────────────────────────────────────────────────

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createObject<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(duration_, end_); }

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target) start_ = target->getOpacity();
}

// Rounded, not cut off: from 0 to 255 at t = 0.5 the value 127.5 becomes 128.
void FadeTo::update(float t) {
    if (!target_) return;
    // Eased progress may leave 0…1; opacity must stay a byte.
    float value = std::clamp(std::round(lerp(start_, end_, t)), 0.0f, 255.0f);
    target_->setOpacity(static_cast<uint8_t>(value));
}

FadeIn* FadeIn::create(float duration) { return createObject<FadeIn>(duration, uint8_t{255}); }
FadeIn* FadeIn::clone() const { return create(duration_); }
// The reverse ends at 0, not at the opacity the node had before: a fade from 100 to 255 is
// followed by one down to 0.
Action* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return createObject<FadeOut>(duration, uint8_t{0}); }
FadeOut* FadeOut::clone() const { return create(duration_); }
Action* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ── Blink ───────────────────────────────────────────────────────────────────────────────────

Blink* Blink::create(float duration, int times) { return createObject<Blink>(duration, times); }

bool Blink::init(float duration, int times) {
    // A negative count becomes 0, which makes the action a wait that holds the starting
    // visibility.
    times_ = std::max(0, times);
    return initWithDuration(duration);
}

Blink* Blink::clone() const { return create(duration_, times_); }
// Forwards or backwards, a blink ends with the visibility it began with, so a copy will do.
Blink* Blink::reverse() const { return clone(); }

void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target) startVisible_ = target->isVisible();
}

void Blink::stop() {
    // Cut short or finished, the target is left as it was found.
    if (target_) target_->setVisible(startVisible_);
    // Comes last because it clears target_, which restoring the visibility needs.
    IntervalAction::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    // The zero test also guards the division below.
    if (t >= 1 || times_ == 0) {
        target_->setVisible(startVisible_);
        return;
    }
    // Each blink spends its first half toggled and its second half as it started.
    float slice = 1.0f / static_cast<float>(times_);
    // With two blinks a slice is 0.5: t = 0.6 falls 0.1 into the second one and shows the toggled
    // state, while t = 0.8 falls 0.3 into it, past the half at 0.25, and shows the starting state.
    float within = std::fmod(std::max(0.0f, t), slice);
    target_->setVisible(within > slice / 2 ? startVisible_ : !startVisible_);
}

// ── Delay ───────────────────────────────────────────────────────────────────────────────────

Delay* Delay::create(float duration) { return createObject<Delay>(duration); }
Delay* Delay::clone() const { return create(duration_); }
Delay* Delay::reverse() const { return clone(); }

// ── Instant actions ─────────────────────────────────────────────────────────────────────────

CallBack* CallBack::create(std::function<void()> function) { return createObject<CallBack>(std::move(function)); }

bool CallBack::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

// The function object is copied, so values it captured are copied too, while pointers and
// references still lead to the same objects.
CallBack* CallBack::clone() const { return create(function_); }

void CallBack::update(float) {
    // An empty function is accepted and does nothing; calling it would throw.
    if (!function_) return;
    // A copy runs, so the function may drop the last reference to this action.
    auto function = function_;
    function();
}

RemoveSelf* RemoveSelf::create() { return createObject<RemoveSelf>(); }
RemoveSelf* RemoveSelf::clone() const { return create(); }

void RemoveSelf::update(float) {
    if (!target_) return;
    // Clean-up stops this very action, which forgets the target: keep it until we are out.
    RefPtr<Node> keep(target_);
    // If nothing else holds the node after this, it is destroyed when keep goes out of scope, once
    // the removal has returned.
    keep->removeFromParentAndCleanup(true);
}

Show* Show::create() { return createObject<Show>(); }
Show* Show::clone() const { return create(); }
// Hides the node outright, even if it was already visible before Show ran.
Action* Show::reverse() const { return Hide::create(); }

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return createObject<Hide>(); }
Hide* Hide::clone() const { return create(); }
Action* Hide::reverse() const { return Show::create(); }

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

} // namespace pk
