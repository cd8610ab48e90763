/*
 * Holds the timing shared by all actions: a step turns time into progress and passes it to update,
 * and every start, stop or forgotten target changes the run id. An instant action updates once per
 * start and counts the whole step as overshoot.
 */
#include <pk/actions/Action.h>

#include <algorithm>
#include <cmath>

namespace pk {

void Action::startWithTarget(Node* target) {
    ++runId_;
    target_ = target;
}

void Action::stop() {
    ++runId_;
    target_ = nullptr;
}

void Action::forgetTarget() {
    ++runId_;
    target_ = nullptr;
}

void InstantAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
    overshoot_ = 0;
}

void InstantAction::step(float dt) {
    if (done_) return;
    // Marked done before calling out, so a call-back that stops or re-enters it sees it finished.
    done_ = true;
    overshoot_ = std::max(0.0f, dt);
    update(1);
}

bool IntervalAction::initWithDuration(float duration) {
    // NaN and infinite durations become 0, as do negative ones.
    duration_ = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    return true;
}

void IntervalAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void IntervalAction::advanceClock(float dt) {
    firstTick_ = false;
    if (dt > 0) elapsed_ += dt;
}

// Without the first-tick flag, an action of zero duration would count as done before its first
// step.
bool IntervalAction::isDone() const { return !firstTick_ && elapsed_ >= duration_ - END_TOLERANCE; }

float IntervalAction::progress() const {
    if (isDone()) return 1;
    // Reached only before the first step; it avoids dividing by zero.
    if (duration_ <= 0) return 0;
    return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

double IntervalAction::getOvershoot() const { return isDone() ? std::max(0.0, elapsed_ - duration_) : 0.0; }

void IntervalAction::step(float dt) {
    advanceClock(dt);
    update(progress());
}

} // namespace pk
