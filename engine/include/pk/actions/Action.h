#pragma once
// The base of every action: started on a target node, stepped by the frame clock, done, stopped.
//
// Contents: Action · FiniteTimeAction · InstantAction · IntervalAction (the base for the game's own)
//
// Timing contract: an interval action of duration d reaches its end state (update(1)) on the
// frame where the accumulated time reaches d (within END_TOLERANCE, so 30 frames of 1/60 s end
// a 0.5 s action on frame 30); composites carry the time left over past the end of one action
// into the next within the same frame. Stopping is idempotent.
//
// Call-back safety: an action may remove its target or stop itself (or its composite) from
// inside its own step; the scheduler holds a reference to the running action while it steps, and
// composites retain their parts and stop calling out as soon as they are stopped.

#include <pk/base/Ref.h>

namespace pk {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    ~Action() override = default;

    /// A fresh copy of the action (not started, autoreleased), or null when it cannot be copied.
    virtual Action* clone() const = 0;
    /// The action that undoes this one (autoreleased), or null when there is none.
    virtual Action* reverse() const = 0;

    /// Binds the action to its target and resets its clock. Composites start their parts.
    virtual void startWithTarget(Node* target);
    /// Ends the action without finishing it; the target is forgotten. Safe to call twice.
    virtual void stop();
    /// Called by a target that is being destroyed while still holding the action: forgets the
    /// target (in every part of a composite) without touching it, so an action kept elsewhere
    /// never reaches a freed node.
    virtual void forgetTarget();
    /// Advances the action's clock by dt seconds.
    virtual void step(float dt) = 0;
    /// Applies progress t (0…1, possibly eased) to the target.
    virtual void update(float t) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    /// Changes on every start and stop, so code that called out (a part's step, a call-back) can
    /// tell that it was stopped or restarted meanwhile and must not touch its old state.
    unsigned runId_ = 0;

private:
    int tag_ = INVALID_TAG;
};

/// An action with a known duration (zero for instant actions).
class FiniteTimeAction : public Action {
public:
    /// Elapsed time within which an action counts as having reached its duration.
    static constexpr double END_TOLERANCE = 1e-6;

    float getDuration() const { return duration_; }
    Action* clone() const override = 0;
    /// Seconds of the last step that lie past the end (0 while not done); a composite hands
    /// them to its next part.
    virtual double getOvershoot() const = 0;

protected:
    float duration_ = 0;
};

/// An action that happens at once: update(1) on its first step, which it passes on whole.
class InstantAction : public FiniteTimeAction {
public:
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    double getOvershoot() const override { return done_ ? overshoot_ : 0; }

private:
    bool done_ = false;
    double overshoot_ = 0;
};

/// An action spread over a duration; subclasses implement update(t) with t from 0 to 1.
///
/// Games derive from it for their own effects (the rolling score number, say):
///   - call initWithDuration(seconds) from the subclass's init (create via createObject<T>);
///   - override startWithTarget to read the target's starting state, calling the base first;
///   - implement update(t): t grows from just above 0 to exactly 1 on the last step (easings may
///     take it outside 0…1); getTarget() is null once the action is stopped, so check it;
///   - implement clone() and reverse(), returning null when the action cannot be copied or undone.
class IntervalAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    /// Seconds run so far (may exceed the duration by the overshoot of the last step).
    double getElapsed() const { return elapsed_; }
    /// Seconds the last step ran past the end (0 while not done).
    double getOvershoot() const override;

protected:
    /// Call from the subclass's init; a duration of 0 finishes on the first step. Negative or
    /// non-finite durations count as 0.
    bool initWithDuration(float duration);
    /// Adds dt (negative counts as 0) to the clock without applying progress.
    void advanceClock(float dt);
    /// The progress the clock stands at: exactly 1 once the duration is reached.
    float progress() const;

private:
    double elapsed_ = 0;
    bool firstTick_ = true;
};

} // namespace pk
