#pragma once
// A behaviour attached to a node. The node retains it, updates it every frame while running and
// enters/exits it with itself. Found on its node by name.
//
/// Call-back safety: update, onEnter and onExit may remove the component or its owner; both are
/// kept alive until the call returns.

#include <pk/base/Ref.h>

#include <string>

namespace pk {

class Node;

class Component : public Ref {
public:
    ~Component() override = default;
    virtual bool init() { return true; }
    /// The owner joined the running scene (or the component was added to a running node).
    virtual void onEnter() {}
    /// The owner left the running scene, or the component was removed from it.
    virtual void onExit() {}
    /// Per-frame work while the owner is running.
    virtual void update(float /*dt*/) {}
    /// Called when attached by addComponent / detached by removeComponent (before onEnter /
    /// after onExit). A component whose owner is destroyed is let go without these calls.
    virtual void onAdd() {}
    virtual void onRemove() {}

    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    Node* getOwner() const { return owner_; }
    bool isRunning() const { return running_; }

protected:
    Component() = default;

private:
    friend class Node;
    std::string name_;
    Node* owner_ = nullptr;
    bool running_ = false;
};

} // namespace pk
