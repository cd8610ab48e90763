/*
 * Steps actions, updates and timers from snapshots of three lists, so that call-backs may edit the
 * live lists while a pass runs. Flags on each node mirror its place in the two node lists, which
 * makes registering twice harmless and lets a pass notice a node forgotten meanwhile. A node with
 * nothing left to run stays listed until the sweep at the end of the matching pass, while timers
 * leave their list at once. The lists hold plain pointers, so forget must run before a node dies.
 */
#include "sched/Scheduler.h"

#include <pk/actions/Action.h>
#include <pk/base/Log.h>
#include <pk/scene/Component.h>
#include <pk/scene/Node.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace pk {
namespace {

// Sums of float frame times miss round numbers by a hair; within this a timer counts as due.
constexpr double DUE_TOLERANCE = 1e-6;

// One keyed call-back of one node; target and key together identify it, so a node has at most one
// timer per key.
struct Timer {
    Node* target = nullptr;
    std::string key;
    // Shared so that a call-back that re-schedules its own key does not destroy itself mid-call.
    std::shared_ptr<std::function<void(float)>> callback;
    double interval = 0;
    double wait = 0; ///< seconds until the next firing
    // Firings still to come after the next one: 0 makes the next firing the last, and
    // REPEAT_FOREVER is never counted down.
    unsigned repeatsLeft = 0;
    unsigned generation = 0; ///< bumped by every re-scheduling
    bool removed = false;
};

// A pass snapshots what it calls into a spare vector and hands it back emptied, so a steady frame
// allocates nothing; a pass run from inside a call-back finds the spare taken and makes its own.
template <class T>
struct Borrowed {
    explicit Borrowed(std::vector<T>& from) : spare(from), items(std::move(from)) { from.clear(); }
    ~Borrowed() {
        // Clearing releases the retained references but keeps the capacity, which then goes back
        // for the next pass.
        items.clear();
        spare = std::move(items);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    std::vector<T>& spare;
    std::vector<T> items;
};

} // namespace

struct Scheduler::Impl {
    std::vector<Node*> actionNodes;
    std::vector<Node*> updateNodes;
    std::vector<std::shared_ptr<Timer>> timers;
    bool steppingActions = false;
    std::vector<RefPtr<Action>> startedWhileStepping; ///< retained, so no address is reused
    std::vector<RefPtr<Node>> spareNodes;
    std::vector<RefPtr<Action>> spareActions;
    std::vector<RefPtr<Component>> spareComponents;
    std::vector<std::shared_ptr<Timer>> spareTimers;

    std::shared_ptr<Timer> find(const Node* target, const std::string& key) const {
        for (const auto& timer : timers) {
            if (timer->target == target && timer->key == key) return timer;
        }
        return nullptr;
    }

    // The flag reaches a pass that still holds this timer in its snapshot; erasing it from the
    // list alone would not stop it there.
    void remove(const std::shared_ptr<Timer>& timer) {
        timer->removed = true;
        std::erase(timers, timer);
    }

    bool startedDuringThisPass(const Action* action) const {
        for (const auto& started : startedWhileStepping) {
            if (started.get() == action) return true;
        }
        return false;
    }

    void addToUpdates(Node* target) {
        // A node can come here for its own update and again for its components; listed twice, it
        // would be updated twice a frame.
        if (target->inUpdateList_) return;
        target->inUpdateList_ = true;
        updateNodes.push_back(target);
    }
};

Scheduler::Scheduler() : impl_(new Impl) {}
Scheduler::~Scheduler() { delete impl_; }

void Scheduler::tick(double dt) {
    stepActions(dt);
    runUpdates(dt);
    runTimers(dt);
}

void Scheduler::stepActions(double dt) {
    Borrowed nodes(impl_->spareNodes);
    nodes.items.assign(impl_->actionNodes.begin(), impl_->actionNodes.end());
    Borrowed actions(impl_->spareActions);
    impl_->steppingActions = true;
    for (Node* node : nodes.items) {
        // forget clears this flag, so a node dropped earlier in the pass is skipped although the
        // snapshot still holds it.
        if (!node->inActionList_) continue;
        // Copied because a step may start or stop actions and so change the node's own list under
        // the loop.
        actions.items.assign(node->actions_.begin(), node->actions_.end());
        for (Action* action : actions.items) {
            if (!node->running_) break;
            if (!node->hasAction(action)) continue; // stopped by an earlier one
            if (impl_->startedDuringThisPass(action)) continue;
            action->step(static_cast<float>(dt));
            // The step may itself have stopped the action, so the node is asked again before it is
            // told to stop it.
            if (action->isDone() && node->hasAction(action)) node->stopAction(action);
        }
    }
    impl_->steppingActions = false;
    impl_->startedWhileStepping.clear();
    // Flag and membership change together here: a node dropped with its flag still set could never
    // be listed again by addAction.
    std::erase_if(impl_->actionNodes, [](Node* node) {
        if (!node->actions_.empty()) return false;
        node->inActionList_ = false;
        return true;
    });
}

void Scheduler::runUpdates(double dt) {
    const auto frameTime = static_cast<float>(dt);
    Borrowed nodes(impl_->spareNodes);
    nodes.items.assign(impl_->updateNodes.begin(), impl_->updateNodes.end());
    Borrowed components(impl_->spareComponents);
    for (Node* node : nodes.items) {
        if (!node->inUpdateList_ || !node->running_) continue;
        if (node->updateScheduled_) node->update(frameTime);
        if (node->components_.empty()) continue;
        components.items.assign(node->components_.begin(), node->components_.end());
        for (Component* component : components.items) {
            if (!node->running_) break;
            // An earlier update in this loop may have detached the component, and then its owner
            // no longer matches.
            if (component->getOwner() == node) component->update(frameTime);
        }
    }
    // unscheduleUpdate only clears a flag, so this sweep drops the nodes that have neither an
    // update nor a component left.
    std::erase_if(impl_->updateNodes, [](Node* node) {
        if (node->updateScheduled_ || !node->components_.empty()) return false;
        node->inUpdateList_ = false;
        return true;
    });
}

void Scheduler::runTimers(double dt) {
    Borrowed timers(impl_->spareTimers);
    timers.items.assign(impl_->timers.begin(), impl_->timers.end());
    for (const auto& timer : timers.items) {
        // The removed flag is tested first, because the target of a removed timer may already be
        // destroyed.
        if (timer->removed || !timer->target->running_) continue;
        RefPtr<Node> keep(timer->target);
        // With an interval of 0.03 and 0.03 left to wait, a 0.1 s frame brings wait to -0.07. The
        // timer fires at -0.07, -0.04 and -0.01 and stops at 0.02, each call receiving 0.03 rather
        // than the frame time.
        timer->wait -= dt;
        // A long frame can make an interval timer due several times: it catches up.
        while (!timer->removed && timer->wait <= DUE_TOLERANCE && timer->target->running_) {
            const auto callback = timer->callback;
            const unsigned generation = timer->generation;
            if (timer->repeatsLeft == 0) {
                impl_->remove(timer); // before the call, so the call-back may schedule the key again
            } else if (timer->repeatsLeft != REPEAT_FOREVER) {
                --timer->repeatsLeft;
            }
            (*callback)(static_cast<float>(timer->interval > 0 ? timer->interval : dt));
            // A call-back that re-scheduled its own key has set a fresh wait, which adding the
            // interval would lengthen. A zero interval fires once a pass, since adding nothing to
            // wait would keep this loop going.
            if (timer->interval <= 0 || timer->generation != generation) break;
            timer->wait += timer->interval;
        }
    }
}

void Scheduler::addAction(Node* target, Action* action) {
    // Recorded before the early return below, because a node that is already listed can also gain
    // an action mid-pass.
    if (impl_->steppingActions && action) impl_->startedWhileStepping.emplace_back(action);
    if (!target || target->inActionList_) return;
    target->inActionList_ = true;
    impl_->actionNodes.push_back(target);
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) return;
    target->updateScheduled_ = true;
    impl_->addToUpdates(target);
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (target) target->updateScheduled_ = false;
}

void Scheduler::addComponentOwner(Node* target) {
    if (target) impl_->addToUpdates(target);
}

void Scheduler::schedule(Node* target, std::function<void(float)> callback, float interval, unsigned repeat,
                         float delay, const std::string& key) {
    if (!target || !callback) {
        PK_ASSERT(false, "schedule: needs a target node and a call-back");
        return;
    }
    // Below a microsecond an interval means "every frame"; it must not spin a catch-up loop.
    const double every = interval > DUE_TOLERANCE ? interval : 0.0;
    // Interval 2, delay 0 and repeat 2 fire after 2, 4 and 6 seconds. With interval and delay both
    // 0 the timer is due as soon as a pass reaches it.
    const double first = delay > 0 ? delay : every;
    // A known key is overwritten in place: it keeps its turn in the firing order, while its wait
    // and repeats start over.
    auto timer = impl_->find(target, key);
    if (!timer) {
        timer = std::make_shared<Timer>();
        timer->target = target;
        timer->key = key;
        impl_->timers.push_back(timer);
    }
    timer->callback = std::make_shared<std::function<void(float)>>(std::move(callback));
    timer->interval = every;
    timer->wait = first;
    timer->repeatsLeft = repeat;
    ++timer->generation;
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (auto timer = impl_->find(target, key)) impl_->remove(timer);
}

void Scheduler::unscheduleAll(Node* target) {
    if (!target) return;
    std::erase_if(impl_->timers, [&](const std::shared_ptr<Timer>& timer) {
        if (timer->target != target) return false;
        timer->removed = true;
        return true;
    });
    target->updateScheduled_ = false;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return impl_->find(target, key) != nullptr;
}

// Takes the node off the lists right away instead of leaving it to the sweeps, which would read a
// destroyed node.
void Scheduler::forget(Node* target) {
    unscheduleAll(target);
    if (target->inActionList_) std::erase(impl_->actionNodes, target);
    if (target->inUpdateList_) std::erase(impl_->updateNodes, target);
    target->inActionList_ = target->inUpdateList_ = false;
}

} // namespace pk
