#pragma once
// Actions made of actions: one after another, all together, repeated.

#include <pk/actions/Action.h>

#include <initializer_list>
#include <vector>

namespace pk {

/// Runs its actions one after another; time left over by one carries into the next.
/// Fewer than two actions is a programming error (assertion) and gives null.
class Sequence : public IntervalAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;

private:
    std::vector<FiniteTimeAction*> actions_;
    size_t current_ = 0;
    bool done_ = false;
};

/// Runs its actions at the same time; lasts as long as the longest.
class Spawn : public IntervalAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;

private:
    std::vector<FiniteTimeAction*> actions_;
};

/// Runs an action `times` times in a row.
class Repeat : public IntervalAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1, count_ = 0;
};

/// Restarts an interval action each time it ends; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(IntervalAction* action);
    bool init(IntervalAction* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }

private:
    IntervalAction* inner_ = nullptr;
};

} // namespace pk
