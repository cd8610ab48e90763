/*
 * Combines actions so that they run in order, together or repeatedly on one target. Time arrives
 * through step as a plain increment, or through update as progress that is first converted to an
 * increment; both end in the subclass's advance. A part that finishes reports its overshoot, and
 * the composite passes that on, so no time is lost between parts when a frame spans several of
 * them. RepeatForever follows the same idea with its own loop in step.
 */
#include <pk/actions/Composite.h>
#include <pk/base/Log.h>

#include <algorithm>
#include <limits>

namespace pk {
namespace {

// Copies (or reverses) every part; empty when one of them cannot be. Parts come back as
// Action*, and a composite only takes finite ones.
template <class Make>
std::vector<FiniteTimeAction*> mapParts(const std::vector<FiniteTimeAction*>& parts, Make make) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* part : parts) {
        auto* made = dynamic_cast<FiniteTimeAction*>(make(part));
        // One failure discards the whole list, so the result is either complete or empty.
        if (!made) return {};
        out.push_back(made);
    }
    return out;
}

bool anyNull(const std::vector<FiniteTimeAction*>& parts) {
    return std::find(parts.begin(), parts.end(), nullptr) != parts.end();
}

} // namespace

// ── CompositeAction ─────────────────────────────────────────────────────────────────────────

CompositeAction::~CompositeAction() {
    for (FiniteTimeAction* part : parts_) part->release();
}

void CompositeAction::adoptParts(const std::vector<FiniteTimeAction*>& parts) {
    // Copies the pointers, then takes one reference to each, which the destructor gives back. Call
    // it once per object: a second call would overwrite parts_ without releasing the old entries.
    parts_ = parts;
    for (FiniteTimeAction* part : parts_) part->retain();
}

void CompositeAction::forgetTarget() {
    // The parts were started with the same target, so each has to drop it too.
    for (FiniteTimeAction* part : parts_) part->forgetTarget();
    IntervalAction::forgetTarget();
}

void CompositeAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Clears what the previous run left behind, so that the same composite can be started again.
    done_ = false;
    overshoot_ = 0;
    position_ = 0;
}

void CompositeAction::step(float dt) {
    advanceClock(dt);
    // Completion is decided by the parts, not by our own clock, so they get the raw increment,
    // including any time past the end. An increment of 0 is still passed on, which lets
    // zero-length parts finish.
    if (!done_ && target_) advance(std::max(0.0f, dt));
}

void CompositeAction::update(float t) {
    if (done_ || !target_) return;
    if (t >= 1) {
        // The end must be the end even when the parts' durations add up to a hair more than
        // ours after rounding: run them all out.
        advance(std::numeric_limits<double>::infinity());
        return;
    }
    // With duration 2 and position_ at 0.5, t = 0.4 gives 0.8, so the parts advance by 0.3.
    double to = static_cast<double>(t) * getDuration();
    // Parts only move forward. When an easing curve dips backwards, the composite waits until
    // progress passes the furthest point reached so far.
    if (to <= position_) return;
    double delta = to - position_;
    // Stored before advancing, because a part may restart this composite; writing it afterwards
    // would overwrite the position of the new run.
    position_ = to;
    advance(delta);
}

bool CompositeAction::stepPart(FiniteTimeAction* part, double dt) {
    // Stepping a part can end or restart the run that is stepping it. A changed runId_ shows this,
    // and advance must then return without touching its state, which no longer belongs to its run.
    const unsigned run = runId_;
    part->step(static_cast<float>(dt));
    return runId_ == run;
}

// ── Sequence ────────────────────────────────────────────────────────────────────────────────

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) { return createObject<Sequence>(actions); }

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    // The other methods rely on parts_ not being empty: startWithTarget takes the front element
    // unchecked.
    if (actions.size() < 2 || anyNull(actions)) {
        PK_ASSERT(false, "Sequence needs at least two actions, none null; run a single action directly");
        return false;
    }
    adoptParts(actions);
    float total = 0;
    for (FiniteTimeAction* part : parts_) total += part->getDuration();
    return initWithDuration(total);
}

Sequence* Sequence::clone() const {
    auto parts = mapParts(parts_, [](FiniteTimeAction* p) { return p->clone(); });
    // A valid sequence has at least two parts, so an empty list can only mean that one could not
    // be copied.
    return parts.empty() ? nullptr : create(parts);
}

Sequence* Sequence::reverse() const {
    auto parts = mapParts(parts_, [](FiniteTimeAction* p) { return p->reverse(); });
    // Both the parts and their order are reversed: A, B, C becomes reversed C, reversed B,
    // reversed A.
    std::reverse(parts.begin(), parts.end());
    return parts.empty() ? nullptr : create(parts);
}

void Sequence::startWithTarget(Node* target) {
    CompositeAction::startWithTarget(target);
    current_ = 0;
    // Only the first part starts now. Each later one starts in advance, once its predecessor has
    // ended, and so finds the target as that one left it.
    parts_.front()->startWithTarget(target);
}

void Sequence::stop() {
    // Just the current part is running: earlier ones were stopped in advance and later ones have
    // not started. After the end, current_ equals parts_.size() and must not be used as an index.
    if (target_ && !done_) parts_[current_]->stop();
    CompositeAction::stop();
}

void Sequence::advance(double dt) {
    while (!done_) {
        FiniteTimeAction* part = parts_[current_];
        if (!stepPart(part, dt) || !part->isDone()) return;
        // What this part did not use goes to the next one in the same call: with parts of 1 and 2,
        // a first step of 1.5 leaves 0.5 for the second.
        dt = part->getOvershoot();
        part->stop();
        if (++current_ == parts_.size()) {
            done_ = true;
            overshoot_ = dt;
            return;
        }
        parts_[current_]->startWithTarget(target_);
    }
}

// ── Spawn ───────────────────────────────────────────────────────────────────────────────────

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createObject<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (anyNull(actions)) {
        PK_ASSERT(false, "Spawn got a null action");
        return false;
    }
    adoptParts(actions);
    float longest = 0;
    for (FiniteTimeAction* part : parts_) longest = std::max(longest, part->getDuration());
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    auto parts = mapParts(parts_, [](FiniteTimeAction* p) { return p->clone(); });
    // An empty Spawn is valid, so failure is recognised by a size mismatch, not by an empty list.
    return parts.size() == parts_.size() ? create(parts) : nullptr;
}

Spawn* Spawn::reverse() const {
    auto parts = mapParts(parts_, [](FiniteTimeAction* p) { return p->reverse(); });
    return parts.size() == parts_.size() ? create(parts) : nullptr;
}

void Spawn::startWithTarget(Node* target) {
    CompositeAction::startWithTarget(target);
    finished_.assign(parts_.size(), false);
    for (FiniteTimeAction* part : parts_) part->startWithTarget(target);
}

void Spawn::stop() {
    if (target_) {
        for (size_t i = 0; i < parts_.size(); ++i) {
            // Finished parts were already stopped in advance and must not be stopped twice.
            if (!finished_[i]) parts_[i]->stop();
        }
    }
    CompositeAction::stop();
}

void Spawn::advance(double dt) {
    // The part that ends last decides what is left over: the smallest overshoot of this step.
    double left = dt;
    // Stays true for a Spawn without parts, which is therefore done on its first advance and
    // leaves the whole increment over.
    bool all = true;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* part = parts_[i];
        // Leaves finished_ alone, as a restart may have reset it for the new run.
        if (!stepPart(part, dt)) return;
        if (part->isDone()) {
            finished_[i] = true;
            // If two parts have 0.2 and 0.5 to go and dt is 0.5, their overshoots are 0.3 and 0,
            // so nothing is left over.
            left = std::min(left, part->getOvershoot());
            part->stop();
        } else {
            all = false;
        }
    }
    if (all) {
        done_ = true;
        overshoot_ = left;
    }
}

// ── Repeat ──────────────────────────────────────────────────────────────────────────────────

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return createObject<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        PK_ASSERT(false, "Repeat needs an action");
        return false;
    }
    adoptParts({action});
    times_ = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat* Repeat::clone() const {
    auto* copy = dynamic_cast<FiniteTimeAction*>(inner()->clone());
    return copy ? create(copy, times_) : nullptr;
}

Repeat* Repeat::reverse() const {
    auto* back = dynamic_cast<FiniteTimeAction*>(inner()->reverse());
    return back ? create(back, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    CompositeAction::startWithTarget(target);
    count_ = 0;
    // With zero repetitions the inner action is not started, which is why stop checks times_ as
    // well.
    if (times_ > 0) inner()->startWithTarget(target);
}

void Repeat::stop() {
    if (target_ && !done_ && times_ > 0) inner()->stop();
    CompositeAction::stop();
}

void Repeat::advance(double dt) {
    if (times_ == 0) {
        done_ = true;
        // No time is used, so a surrounding sequence can give the whole increment to its next
        // part.
        overshoot_ = dt;
        return;
    }
    FiniteTimeAction* part = inner();
    while (!done_) {
        if (!stepPart(part, dt) || !part->isDone()) return;
        // An inner duration of 0.5 repeated 3 times and a first step of 1.2 completes two rounds
        // and puts 0.2 into the third.
        dt = part->getOvershoot();
        part->stop();
        if (++count_ == times_) {
            done_ = true;
            overshoot_ = dt;
            return;
        }
        part->startWithTarget(target_);
    }
}

// ── RepeatForever ───────────────────────────────────────────────────────────────────────────

RepeatForever* RepeatForever::create(IntervalAction* action) { return createObject<RepeatForever>(action); }

bool RepeatForever::init(IntervalAction* action) {
    if (!action) {
        PK_ASSERT(false, "RepeatForever needs an action");
        return false;
    }
    inner_ = action;
    return true;
}

RepeatForever* RepeatForever::clone() const {
    auto* copy = dynamic_cast<IntervalAction*>(inner_->clone());
    return copy ? create(copy) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    auto* back = dynamic_cast<IntervalAction*>(inner_->reverse());
    return back ? create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

void RepeatForever::forgetTarget() {
    inner_->forgetTarget();
    Action::forgetTarget();
}

void RepeatForever::step(float dt) {
    // Same guard as stepPart: if stepping the inner action ends or restarts this run, the loop
    // must not stop or restart it again.
    const unsigned run = runId_;
    inner_->step(dt);
    while (runId_ == run && inner_->isDone()) {
        double left = inner_->getOvershoot();
        inner_->stop();
        // Restarted before the check below, so that when the loop gives up, the next frame begins
        // a fresh round.
        inner_->startWithTarget(target_);
        // A body too short to measure would spin here forever: it waits for the next frame.
        if (left <= 0 || inner_->getDuration() <= FiniteTimeAction::END_TOLERANCE) return;
        // With an inner duration of 0.25 and a step of 0.6, two rounds complete and the third
        // starts with 0.1.
        inner_->step(static_cast<float>(left));
    }
}

} // namespace pk
