#pragma once
// Runs actions, per-frame updates and interval call-backs for nodes in the running scene.
// Private to the engine: nodes register through Node (runAction, scheduleUpdate, schedule,
// addComponent) and the director ticks it once a frame.
//
// One pass (tick), in this order:
//   1. actions: each node with actions, in the order the nodes first ran one, steps every action;
//      a finished action is stopped and dropped;
//   2. updates: each node that asked for updates or has components, in registration order, gets
//      update(dt) (if it asked), then each of its components gets update(dt);
//   3. interval call-backs that are due, in the order they were scheduled.
// Nodes that are not running are skipped and their timers do not advance: they wait.
//
// Re-entrancy: a call-back may add, remove or unschedule anything, itself included; what is
// added during a pass first runs on the next pass, what is removed does not run again. Every
// node and action is retained while it is being called.

#include <climits>
#include <functional>
#include <string>

namespace pk {

class Action;
class Node;

class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX;

    /// One pass of dt seconds. Time is kept in double so that 1/60 s steps add up exactly.
    void tick(double dt);

    // Registration, called by Node.
    /// Registers a node that has just started `action`. An action started while actions are
    /// being stepped waits for the next pass, like everything else added during a pass.
    void addAction(Node* target, Action* action);
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    /// Registers a node whose components need per-frame updates.
    void addComponentOwner(Node* target);
    /// Fires after `delay` seconds (or after `interval` when delay is 0), then every `interval`
    /// seconds, `repeat` more times (REPEAT_FOREVER: until unscheduled). Times within 1e-6 s of
    /// being due count as due; the time past the due point carries into the next wait.
    void schedule(Node* target, std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(Node* target, const std::string& key);
    /// Removes the node's interval call-backs and its per-frame update.
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    /// Forgets everything about a node that is being destroyed.
    void forget(Node* target);

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

private:
    struct Impl;
    Impl* impl_;
    void stepActions(double dt);
    void runUpdates(double dt);
    void runTimers(double dt);
};

/// The one scheduler, ticked by the director's frame; created on first use, never destroyed.
Scheduler& engineScheduler();

} // namespace pk
