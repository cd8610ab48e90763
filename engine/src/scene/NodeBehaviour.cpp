// The parts of Node that other systems drive: actions, schedules and components.

#include "sched/Scheduler.h"

#include <pk/actions/Action.h>
#include <pk/base/Log.h>
#include <pk/scene/Component.h>
#include <pk/scene/Node.h>

#include <algorithm>

namespace pk {
namespace {

// Goes through engineScheduler(), the same scheduler that Director::runFrame() ticks, so whatever
// a node registers here advances with the frame loop.
Scheduler* scheduler() { return &engineScheduler(); }

} // namespace

// ── actions ─────────────────────────────────────────────────────────────────────────────────

Action* Node::runAction(Action* action) {
    if (!action) {
        PK_ASSERT(false, "runAction: the action is null");
        return nullptr;
    }
    // Running an action that is already in the list changes nothing; a second entry would take
    // another reference and register it with the scheduler again.
    if (hasAction(action)) return action;
    action->retain();
    // Listed before it starts, so hasAction() and getActionByTag() already find the action from
    // inside startWithTarget().
    actions_.push_back(action);
    action->startWithTarget(this);
    scheduler()->addAction(this, action);
    return action;
}

// Compares addresses only and never reads through the pointer.
bool Node::hasAction(const Action* action) const {
    return std::find(actions_.begin(), actions_.end(), action) != actions_.end();
}

void Node::stopAction(Action* action) {
    auto it = std::find(actions_.begin(), actions_.end(), action);
    if (it == actions_.end()) return;
    // Out of the list before stop() runs, so a stop handler that stops again finds nothing.
    actions_.erase(it);
    action->stop();
    // The list's reference is given back last, so it still keeps the action alive while stop()
    // runs.
    action->release();
}

void Node::stopAllActions() {
    std::vector<Action*> stopped;
    // With the list swapped out first, stop handlers can start or stop actions without disturbing
    // the loop below. An action started by a handler lands in the now empty actions_ and is not
    // stopped here.
    stopped.swap(actions_);
    for (Action* action : stopped) {
        action->stop();
        action->release();
    }
}

// Stops just the first match, which is the one started earliest, since runAction() appends.
void Node::stopActionByTag(int tag) {
    if (Action* action = getActionByTag(tag)) stopAction(action);
}

// Searches again from the front after each stop, because stopAction() changes actions_ and its
// handlers may change it further.
void Node::stopAllActionsByTag(int tag) {
    while (Action* action = getActionByTag(tag)) stopAction(action);
}

Action* Node::getActionByTag(int tag) const {
    for (Action* action : actions_) {
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

size_t Node::getNumberOfRunningActions() const { return actions_.size(); }

// ── scheduling ──────────────────────────────────────────────────────────────────────────────

void Node::scheduleUpdate() { scheduler()->scheduleUpdate(this); }
void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }
// Does nothing by default; a subclass such as ParticleSystem overrides it and calls
// scheduleUpdate().
void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    scheduler()->schedule(this, std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0, key);
}

// The numbers passed on are interval, repeat count and delay, so this asks for no repeats after
// the first call.
void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    scheduler()->schedule(this, std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(this, key); }
void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(this, key); }

// ── components ──────────────────────────────────────────────────────────────────────────────

bool Node::addComponent(Component* component) {
    if (!component) {
        PK_ASSERT(false, "addComponent: the component is null");
        return false;
    }
    // A component has one owner at a time; removeComponent() clears owner_, after which it can be
    // added again.
    if (component->owner_) {
        PK_ASSERT(false, "addComponent: the component already belongs to a node");
        return false;
    }
    // Names must be unique within a node because lookup and removal go by name and take the first
    // match.
    if (getComponent(component->getName())) {
        log("addComponent: node already has a component named '%s'", component->getName().c_str());
        return false;
    }
    // onAdd() may remove the component and drop the list's reference; this one keeps it valid for
    // the checks that follow.
    RefPtr<Component> keep(component);
    component->retain();
    component->owner_ = this;
    components_.push_back(component);
    scheduler()->addComponentOwner(this);
    component->onAdd();
    // Checked afresh after onAdd(), which may have removed the component or already brought it to
    // the running state. On a node that isn't running, onEnter() is not called here.
    if (running_ && component->owner_ == this && !component->running_) {
        component->running_ = true;
        component->onEnter();
    }
    return true;
}

Component* Node::getComponent(const std::string& name) const {
    for (Component* component : components_) {
        if (component->getName() == name) return component;
    }
    return nullptr;
}

bool Node::removeComponent(const std::string& name) {
    auto it =
        std::find_if(components_.begin(), components_.end(), [&](const Component* c) { return c->getName() == name; });
    if (it == components_.end()) return false;
    RefPtr<Node> keep(this); // onExit may drop this node
    Component* component = *it;
    // Erased before the callbacks, so a handler that removes the same name again gets false
    // instead of a second release.
    components_.erase(it);
    if (component->running_) {
        component->running_ = false;
        component->onExit();
    }
    component->onRemove();
    // Cleared only after onExit() and onRemove(), so both can still reach their node through
    // owner_.
    component->owner_ = nullptr;
    component->release();
    return true;
}

} // namespace pk
