/*
 * Routes a single touch and key events to registered listeners. When a touch begins, listeners are
 * asked from the front of the drawn scene to the back; those whose handler returns true become
 * claimants, and they alone hear its moves and its end. Deliveries walk a retained list of their
 * own and check each listener just before its call, since a handler may remove listeners, hide
 * nodes or end the touch. During a scene transition no handler is called, but the touch state is
 * still kept up to date.
 */
#include <pk/backend/InputDelivery.h>
#include <pk/base/Log.h>
#include <pk/events/EventDispatcher.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace pk {
namespace {

// One hidden ancestor is enough to hide the node, so the walk goes up to the root.
bool isShownInScene(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool inputBlocked() { return Director::getInstance()->isInTransition(); }

// Nodes in drawing order: children below (negative z), the node, the children above.
// Hidden subtrees are not drawn, so they are left out.
void collectDrawOrder(Node* node, std::vector<Node*>& out) {
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    size_t i = 0;
    // Relies on children being sorted by z: the first loop stops at the first child that is not
    // negative and the second takes the rest. Children with z -1, 0 and 2 give -1, the node, 0, 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectDrawOrder(children[i], out);
}

} // namespace

Touch Touch::at(int id, const Vec2& location) {
    Touch touch;
    touch.id_ = id;
    touch.location_ = touch.previous_ = touch.start_ = location;
    return touch;
}

TouchListener* TouchListener::create() { return createObject<TouchListener>(); }
KeyboardListener* KeyboardListener::create() { return createObject<KeyboardListener>(); }

struct EventDispatcher::Impl {
    std::vector<EventListener*> listeners; ///< retained, in registration order
    // True from an accepted begin until its end or a reset. It also tells a running touchMoved
    // loop that a handler has ended the touch.
    bool touchDown = false;
    Touch touch;
    // Listeners that returned true for the current touch, in the order they were asked; the
    // references keep them alive if they are removed meanwhile.
    std::vector<RefPtr<TouchListener>> claimants;

    // Gives back the reference taken at registration. That may delete the listener, so the release
    // comes after the last use of its fields.
    void unregister(EventListener* listener) {
        listener->registered_ = false;
        listener->node_ = nullptr;
        std::erase(listeners, listener);
        listener->release();
    }

    static bool deliverable(const EventListener* listener) {
        return listener->registered_ && listener->enabled_ && listener->node_ && listener->node_->isRunning();
    }

    // Topmost drawn first; listeners of one node in the order they were added.
    std::vector<RefPtr<TouchListener>> touchListenersByPriority() const {
        // Grouping by node first lets a single walk of the scene find all listeners, and keeps
        // those of one node in registration order.
        std::unordered_map<Node*, std::vector<TouchListener*>> byNode;
        for (EventListener* listener : listeners) {
            if (auto* touchListener = as<TouchListener>(listener)) {
                byNode[touchListener->node_].push_back(touchListener);
            }
        }
        std::vector<RefPtr<TouchListener>> ordered;
        Scene* scene = Director::getInstance()->getRunningScene();
        if (byNode.empty() || !scene) return ordered;
        std::vector<Node*> drawOrder;
        collectDrawOrder(scene, drawOrder);
        // Walking backwards meets what is drawn last, and so lies on top, first. Nodes that are
        // hidden or outside the running scene are not in the list, so their listeners are left
        // out.
        for (auto node = drawOrder.rbegin(); node != drawOrder.rend(); ++node) {
            auto found = byNode.find(*node);
            if (found == byNode.end()) continue;
            for (TouchListener* listener : found->second) ordered.emplace_back(listener);
        }
        return ordered;
    }

    // The keyboard_ flag alone tells the kinds apart: a listener without it is cast to
    // TouchListener unchecked, so a third kind cannot be added without changing this test.
    template <class Listener>
    static Listener* as(EventListener* listener) {
        if constexpr (std::is_same_v<Listener, KeyboardListener>)
            return listener->keyboard_ ? static_cast<KeyboardListener*>(listener) : nullptr;
        else if constexpr (std::is_same_v<Listener, TouchListener>)
            return listener->keyboard_ ? nullptr : static_cast<TouchListener*>(listener);
        else return listener;
    }

    // Retained: letting go of one listener can free nodes whose destructors drop others.
    template <class Listener, class Keep>
    std::vector<RefPtr<Listener>> snapshotOf(Keep keep) const {
        std::vector<RefPtr<Listener>> out;
        for (EventListener* listener : listeners) {
            Listener* typed = as<Listener>(listener);
            if (typed && keep(*typed)) out.emplace_back(typed);
        }
        return out;
    }

    template <class Listener>
    std::vector<RefPtr<Listener>> snapshotOf() const {
        return snapshotOf<Listener>([](const Listener&) { return true; });
    }

    // The member pointer selects the handler, so presses and releases share this path. Keys are
    // not claimed or swallowed: the listeners are served in registration order and none can stop
    // the others by its result.
    void deliverKey(KeyCode key, std::function<void(KeyCode)> KeyboardListener::*handlerOf) {
        if (inputBlocked()) return;
        for (KeyboardListener* listener : snapshotOf<KeyboardListener>()) {
            if (!deliverable(listener) || !(listener->*handlerOf)) continue;
            // Keeps the node alive until the handler returns, even if the handler takes it out of
            // the scene.
            RefPtr<Node> keepNode(listener->node_);
            const auto handler = listener->*handlerOf; // a handler may replace itself
            handler(key);
        }
    }
};

EventDispatcher::EventDispatcher() : impl_(new Impl) {}

EventDispatcher::~EventDispatcher() {
    reset();
    delete impl_;
}

// Takes a reference to the listener but none to the node. A node that is freed ends the binding
// through removeEventListenersForTarget, so node_ does not outlive it.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        PK_ASSERT(false, "addEventListenerWithSceneGraphPriority: needs a listener and a node");
        return;
    }
    if (listener->registered_) {
        PK_ASSERT(false, "addEventListenerWithSceneGraphPriority: the listener is already registered; "
                         "create one listener per node");
        return;
    }
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    impl_->listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener && listener->registered_) impl_->unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    // Every node that is freed comes here; most have no listener, and then nothing is copied.
    const auto bound = impl_->snapshotOf<EventListener>([node](const EventListener& l) { return l.node_ == node; });
    for (EventListener* listener : bound) {
        // Releasing an earlier listener may already have unregistered this one; doing it again
        // would give back a reference the list no longer holds.
        if (listener->registered_) impl_->unregister(listener);
    }
}

void EventDispatcher::touchBegan(int id, const Vec2& location) {
    // The first touch wins: if id 1 begins while id 0 is down, it is dropped here, and its moves
    // and end are dropped later because the stored id is still 0.
    if (impl_->touchDown || inputBlocked()) return;
    impl_->touchDown = true;
    impl_->touch = Touch::at(id, location);
    impl_->claimants.clear();
    for (TouchListener* listener : impl_->touchListenersByPriority()) {
        // An earlier handler may have removed, disabled or hidden this one.
        if (!Impl::deliverable(listener) || !isShownInScene(listener->node_) || !listener->onTouchBegan) continue;
        RefPtr<Node> keepNode(listener->node_);
        // Each handler gets its own copy, so what it does to the touch does not reach the next
        // listener.
        Touch touch = impl_->touch;
        const auto handler = listener->onTouchBegan; // a handler may replace itself
        if (!handler(&touch)) continue;
        impl_->claimants.emplace_back(listener);
        // Listeners further back are not asked, so they cannot claim this touch.
        if (listener->isSwallowTouches()) break;
    }
}

void EventDispatcher::touchMoved(int id, const Vec2& location) {
    if (!impl_->touchDown || impl_->touch.id_ != id) return;
    // Updated even when a transition blocks delivery, so the next delivered move does not jump:
    // from x 10 to 50 while blocked, then to 55, reports a step of 5 and not 45.
    impl_->touch.previous_ = impl_->touch.location_;
    impl_->touch.location_ = location;
    if (inputBlocked()) return;
    // A copy: a handler may end the touch (the backend cancels it), which empties the claimants.
    const auto claimants = impl_->claimants;
    for (TouchListener* listener : claimants) {
        // Once a handler has ended the touch, the claimants left have heard its end instead.
        if (!impl_->touchDown || !Impl::deliverable(listener) || !listener->onTouchMoved) continue;
        RefPtr<Node> keepNode(listener->node_);
        Touch touch = impl_->touch;
        const auto handler = listener->onTouchMoved;
        handler(&touch);
    }
}

void EventDispatcher::cancelTouch() {
    // Passes the stored id, which therefore matches, and the last known location, so the cancelled
    // touch has not moved.
    if (impl_->touchDown) endTouch(impl_->touch.id_, impl_->touch.location_, true);
}

void EventDispatcher::endTouch(int id, const Vec2& location, bool cancelled) {
    if (!impl_->touchDown || impl_->touch.id_ != id) return;
    // Cleared before any handler runs, so a handler that calls cancelTouch does not end the same
    // touch twice.
    impl_->touchDown = false;
    impl_->touch.previous_ = impl_->touch.location_;
    impl_->touch.location_ = location;
    const auto claimants = std::move(impl_->claimants);
    impl_->claimants.clear();
    // Tested only after the state is cleared: an end during a transition goes unheard, yet the
    // next touch can begin.
    if (inputBlocked()) return;
    for (TouchListener* listener : claimants) {
        const auto handler = cancelled ? listener->onTouchCancelled : listener->onTouchEnded;
        if (!Impl::deliverable(listener) || !handler) continue;
        RefPtr<Node> keepNode(listener->node_);
        Touch touch = impl_->touch;
        handler(&touch);
    }
}

void EventDispatcher::keyPressed(KeyCode key) { impl_->deliverKey(key, &KeyboardListener::onKeyPressed); }
void EventDispatcher::keyReleased(KeyCode key) { impl_->deliverKey(key, &KeyboardListener::onKeyReleased); }

// Drops listeners and touch in silence: claimants get neither an end nor a cancel.
void EventDispatcher::reset() {
    const auto all = impl_->snapshotOf<EventListener>();
    for (EventListener* listener : all) {
        if (listener->registered_) impl_->unregister(listener);
    }
    impl_->touchDown = false;
    impl_->claimants.clear();
}

// Without a dispatcher passed in, input goes to the director's, looked up once at construction.
InputDelivery::InputDelivery(EventDispatcher* events)
    : events_(events ? *events : *Director::getInstance()->getEventDispatcher()) {}

void InputDelivery::touchBegan(int id, const Vec2& location) { events_.touchBegan(id, location); }
void InputDelivery::touchMoved(int id, const Vec2& location) { events_.touchMoved(id, location); }
void InputDelivery::touchEnded(int id, const Vec2& location) { events_.endTouch(id, location, false); }
void InputDelivery::touchCancelled(int id, const Vec2& location) { events_.endTouch(id, location, true); }
void InputDelivery::cancelTouch() { events_.cancelTouch(); }
void InputDelivery::keyPressed(KeyCode key) { events_.keyPressed(key); }
void InputDelivery::keyReleased(KeyCode key) { events_.keyReleased(key); }

} // namespace pk
