#pragma once
// The base of every action: started on a target node, stepped by the frame clock, done, stopped.
//
// Timing contract: an interval action of duration d reaches its end state (update(1)) on the
// frame where the accumulated time reaches d; composites carry the time left over past the end
// of one action into the next within the same frame. Stopping is idempotent.

#include <pk/base/Ref.h>

namespace pk {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    ~Action() override = default;

    /// A fresh copy of the action (not started), or null when it cannot be copied.
    virtual Action* clone() const = 0;
    /// The action that undoes this one, or null when there is none.
    virtual Action* reverse() const = 0;

    /// Binds the action to its target and resets its clock. Composites start their parts.
    virtual void startWithTarget(Node* target);
    /// Ends the action without finishing it; the target is forgotten.
    virtual void stop();
    /// Advances the action's clock by dt seconds.
    virtual void step(float dt) = 0;
    /// Applies progress t (0…1, possibly eased) to the target.
    virtual void update(float t) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    /// The node that started the action, kept even after the action's target is changed.
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    int tag_ = INVALID_TAG;
};

/// An action with a known duration (zero for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    Action* clone() const override = 0;

protected:
    float duration_ = 0;
};

/// An action that happens at once: update(1) on its first step.
class InstantAction : public FiniteTimeAction {
public:
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;

private:
    bool done_ = false;
};

/// An action spread over a duration; subclasses implement update(t) with t from 0 to 1.
/// Games derive from it for their own effects (the rolling score number, say).
class IntervalAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    /// Seconds run so far (may exceed the duration by the overshoot of the last step).
    double getElapsed() const { return elapsed_; }
    /// Seconds the last step ran past the end (0 while not done).
    double getOvershoot() const;

protected:
    /// Call from the subclass's init; a duration of 0 finishes on the first step.
    bool initWithDuration(float duration);

private:
    double elapsed_ = 0;
    bool firstTick_ = true;
};

} // namespace pk
