#pragma once
// Actions made of actions: one after another, all together, repeated.
//
// Contents: CompositeAction (the shared clockwork) · Sequence · Spawn · Repeat · RepeatForever
//
// Parts are retained by their composite and stepped by it, so time left over by one part flows
// into the next within the same frame, and a chain of instant parts runs in a single step.
// A part's call-back may stop or remove the composite's target; the composite then stops at once.

#include <pk/actions/Action.h>

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace pk {

/// The clockwork shared by Sequence, Spawn and Repeat. Under an easing (update(t) called from
/// outside) progress is turned into forward steps of the parts; a curve that dips back, such
/// as back-in, holds the parts where they are until it moves forward again, and progress at or
/// past 1 runs every part to its end.
class CompositeAction : public IntervalAction {
public:
    ~CompositeAction() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    /// Forgets the target in every part too.
    void forgetTarget() override;
    bool isDone() const override { return done_; }
    double getOvershoot() const override { return done_ ? overshoot_ : 0; }

protected:
    /// Retains the parts, which the composite releases when it is freed. Call once, from init.
    void adoptParts(const std::vector<FiniteTimeAction*>& parts);
    /// Steps the parts by dt; sets done_ and overshoot_ when the last one ends.
    virtual void advance(double dt) = 0;
    /// Steps one part and reports whether the composite is still running the same run afterwards
    /// (false when the part's call-back stopped or restarted it).
    bool stepPart(FiniteTimeAction* part, double dt);

    std::vector<FiniteTimeAction*> parts_;
    bool done_ = false;
    double overshoot_ = 0;

private:
    /// How far update(t) has driven the parts, in seconds.
    double position_ = 0;
};

/// Runs its actions one after another; time left over by one carries into the next.
/// Fewer than two actions (or a null one) is a programming error (assertion) and gives null.
class Sequence : public CompositeAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    /// The reversed parts in reverse order; null when a part cannot be reversed.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

private:
    void advance(double dt) override;
    size_t current_ = 0;
};

/// Runs its actions at the same time; lasts as long as the longest. A null action is a
/// programming error and gives null.
class Spawn : public CompositeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    /// The reversed parts together; null when a part cannot be reversed.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

private:
    void advance(double dt) override;
    std::vector<bool> finished_;
};

/// Runs an action `times` times in a row, restarting it with the time left over. Zero times
/// finishes on the first step without running the action.
class Repeat : public CompositeAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

private:
    void advance(double dt) override;
    FiniteTimeAction* inner() const { return parts_.front(); }
    unsigned times_ = 1, count_ = 0;
};

/// Restarts an interval action each time it ends, keeping the time left over; never done.
/// A body of zero duration runs once per frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(IntervalAction* action);
    bool init(IntervalAction* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void forgetTarget() override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }

private:
    RefPtr<IntervalAction> inner_;
};

} // namespace pk
