/*
 * Changes the pace of an interval action without changing its length. Ease runs on its own clock,
 * bends its progress through the chosen curve and hands the result to the inner action's update;
 * it does not step the inner action. The inner action is started and stopped along with the
 * wrapper.
 */
#include <pk/actions/Ease.h>
#include <pk/base/Log.h>

#include <cmath>

namespace pk {
namespace {

constexpr float BACK_OVERSHOOT = 1.70158f;

// The formula gives about 0.001 at t = 0, so the start is set to exactly 0; exponentialOut does
// the same for its end.
float exponentialIn(float t) { return t == 0 ? 0 : std::exp2(10 * (t - 1)); }
float exponentialOut(float t) { return t == 1 ? 1 : 1 - std::exp2(-10 * t); }

float exponentialInOut(float t) {
    if (t == 0 || t == 1) return t;
    return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
}

// Goes below 0 before it rises: t = 0.5 gives about -0.088. The inner action must accept progress
// outside 0 to 1.
float backIn(float t) { return t * t * ((BACK_OVERSHOOT + 1) * t - BACK_OVERSHOOT); }

// Equals 1 - backIn(1 - t), so it passes 1 before settling: t = 0.5 gives about 1.088.
float backOut(float t) {
    float u = t - 1;
    return u * u * ((BACK_OVERSHOOT + 1) * u + BACK_OVERSHOOT) + 1;
}

float quinticInOut(float t) {
    // Both halves meet at t = 0.5 with the value 0.5.
    if (t < 0.5f) return 16 * t * t * t * t * t;
    return 1 - std::pow(-2 * t + 2, 5.0f) / 2;
}

// Playing f backwards in time needs the curve 1 - f(1 - t), which swaps In with Out and leaves the
// symmetric InOut curves as they are.
EaseCurve mirrored(EaseCurve curve) {
    switch (curve) {
    case EaseCurve::ExponentialIn: return EaseCurve::ExponentialOut;
    case EaseCurve::ExponentialOut: return EaseCurve::ExponentialIn;
    case EaseCurve::BackIn: return EaseCurve::BackOut;
    case EaseCurve::BackOut: return EaseCurve::BackIn;
    case EaseCurve::ExponentialInOut:
    case EaseCurve::QuinticInOut: return curve;
    }
    return curve;
}

} // namespace

float easeValue(EaseCurve curve, float t) {
    switch (curve) {
    case EaseCurve::ExponentialIn: return exponentialIn(t);
    case EaseCurve::ExponentialOut: return exponentialOut(t);
    case EaseCurve::ExponentialInOut: return exponentialInOut(t);
    case EaseCurve::BackIn: return backIn(t);
    case EaseCurve::BackOut: return backOut(t);
    case EaseCurve::QuinticInOut: return quinticInOut(t);
    }
    return t;
}

Ease* Ease::create(IntervalAction* inner, EaseCurve curve) { return createObject<Ease>(inner, curve); }

bool Ease::init(IntervalAction* inner, EaseCurve curve) {
    if (!inner) {
        PK_ASSERT(false, "Ease needs an action to ease");
        return false;
    }
    inner_ = inner;
    curve_ = curve;
    return initWithDuration(inner->getDuration());
}

Ease* Ease::clone() const {
    auto* copy = dynamic_cast<IntervalAction*>(inner_->clone());
    return copy ? create(copy, curve_) : nullptr;
}

Ease* Ease::reverse() const {
    auto* back = dynamic_cast<IntervalAction*>(inner_->reverse());
    return back ? create(back, mirrored(curve_)) : nullptr;
}

void Ease::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Ease::stop() {
    // Without a target the inner action is not running, so there is nothing to stop.
    if (target_) inner_->stop();
    IntervalAction::stop();
}

void Ease::forgetTarget() {
    inner_->forgetTarget();
    IntervalAction::forgetTarget();
}

void Ease::update(float t) {
    if (target_) inner_->update(easeValue(curve_, t));
}

} // namespace pk
