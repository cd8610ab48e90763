#pragma once
// Touch and keyboard listeners bound to nodes at scene-graph priority.
//
// Contents: Touch · EventListener, TouchListener, KeyboardListener · EventDispatcher
//
// Touch: one touch at a time (a second finger while one is down is ignored). Listeners are asked
// in the order the nodes are drawn, topmost first; a listener whose node is not in the running
// scene or is hidden (itself or an ancestor) is skipped. `onTouchBegan` returns whether it claims
// the touch; only claimants get moved/ended. A swallowing listener that claims hides the touch
// from the listeners below. A claimant keeps getting moved/ended while its node stays in the
// running scene, even if the node is hidden meanwhile. During a scene transition all input is
// ignored (a touch that ends during one ends for nobody).
// Keys go to every enabled keyboard listener whose node is running, in registration order.
// A listener is removed automatically when its node is destroyed; handlers may remove any node
// or listener, their own included: everything called is retained for the call.

#include <pk/base/Ref.h>
#include <pk/base/Types.h>
#include <pk/events/KeyCode.h>

#include <functional>

namespace pk {

class Node;

/// What a touch handler is given; the dispatcher fills it in.
class Touch {
public:
    /// A touch that starts, and so far stays, at the location.
    static Touch at(int id, const Vec2& location);
    int getId() const { return id_; }
    /// Design units, y up.
    Vec2 getLocation() const { return location_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

private:
    friend class EventDispatcher;
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }

protected:
    explicit EventListener(bool keyboard) : keyboard_(keyboard) {}

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool registered_ = false;
    /// Which of the two kinds it is, so that each event finds its listeners without a cast each.
    const bool keyboard_;
};

class TouchListener : public EventListener {
public:
    TouchListener() : EventListener(false) {}
    static TouchListener* create();
    bool init() { return true; }
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

private:
    bool swallow_ = false;
};

class KeyboardListener : public EventListener {
public:
    KeyboardListener() : EventListener(true) {}
    static KeyboardListener* create();
    bool init() { return true; }
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
};

class EventDispatcher {
public:
    /// Retains the listener and binds it to the node until it is removed or the node is destroyed.
    /// A listener belongs to one node only: adding one that is already registered is refused with
    /// an assertion. May be called from inside a handler; the new listener hears the next event.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);

    /// Forgets every listener and the touch in progress.
    void reset();

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

private:
    // Backends deliver input through InputDelivery (<pk/backend/InputDelivery.h>).
    friend class InputDelivery;
    struct Impl;
    Impl* impl_;
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void endTouch(int id, const Vec2& location, bool cancelled);
    void cancelTouch();
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
};

} // namespace pk
