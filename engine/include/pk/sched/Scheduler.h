#pragma once
// Runs actions, per-frame updates and interval call-backs for nodes in the running scene.
// Nodes register through Node (runAction, scheduleUpdate, schedule); this header is for the
// director and for tests that step the scheduler by hand.
//
// Re-entrancy: a call-back may add, remove or unschedule anything, itself included; what is
// added during a pass first runs on the next frame, what is removed does not run again.

#include <functional>
#include <string>

namespace pk {

class Node;

class Scheduler {
public:
    /// Steps every action of every running node, then updates, then due interval call-backs.
    void tick(float dt);

    // Used by Node; not for game code.
    void addAction(Node* target);
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void schedule(Node* target, std::function<void(float)> callback, float interval,
                  unsigned repeat, float delay, const std::string& key);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    /// Forgets everything about a node that is being destroyed.
    void forget(Node* target);

    Scheduler();
    ~Scheduler();

private:
    struct Impl;
    Impl* impl_;
};

} // namespace pk
