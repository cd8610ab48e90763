/*
 * Keeps the scene tree: who owns whom, the drawing order, entering and leaving the running scene,
 * and the drawing pass. A parent holds one reference to each child, taken in insertChild and given
 * back in detachChild or the destructor. Sorting is put off until the order is needed. Handlers
 * may change the tree while it is being walked, so the life-cycle walks go over snapshots of
 * strong references and check each entry again before using it.
 */
#include "sched/Scheduler.h"

#include <pk/actions/Action.h>
#include <pk/base/Log.h>
#include <pk/events/EventDispatcher.h>
#include <pk/scene/Component.h>
#include <pk/scene/Node.h>
#include <pk/sched/Director.h>

#include <algorithm>

namespace pk {
namespace {

// Ties in z are broken by this counter, so siblings keep the order they were added in.
uint32_t nextOrderOfArrival = 0;

} // namespace

Node::Node() = default;

Node* Node::create() { return createObject<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    for (Node* child : children_) {
        // A child may outlive this node through another reference, so its link back is cut before
        // the release.
        child->parent_ = nullptr;
        child->release();
    }
    // The owner is going: components and actions are let go without being called back into it.
    for (Component* component : components_) {
        component->owner_ = nullptr;
        component->running_ = false;
        component->release();
    }
    for (Action* action : actions_) {
        action->forgetTarget();
        action->release();
    }
    // The scheduler and the dispatcher know this node by its address, which must not stay with
    // them once it is freed.
    engineScheduler().forget(this);
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

// ── tree ────────────────────────────────────────────────────────────────────────────────────

void Node::addChild(Node* child) {
    if (!child) {
        PK_ASSERT(false, "addChild: the child is null");
        return;
    }
    // Keeps the z order the child already has.
    addChild(child, child->localZOrder_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        PK_ASSERT(false, "addChild: the child is null");
        return;
    }
    if (child->parent_) {
        PK_ASSERT(false, "addChild: the child already has a parent; remove it from there first");
        return;
    }
    // The parent check above does not catch this case, because the root of this very tree has no
    // parent. A cycle would make visit() recurse without end.
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == child) {
            PK_ASSERT(false, "addChild: a node cannot be a child of itself or of its own subtree");
            return;
        }
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A child that is refused because it already has a parent keeps its old tag.
    if (child && !child->parent_) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child && !child->parent_) child->setName(name);
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    // The parent's own reference, held for as long as the child is in children_.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last so that enter handlers see a child that is fully linked.
    if (running_) child->enterTree();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    // Only direct children can be removed; a deeper descendant is ignored.
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) detachChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) detachChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Exit handlers may add or remove siblings during the loop. The copies keep the nodes alive,
    // and the parent test skips those already taken out.
    const std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (Node* child : snapshot) {
        if (child->parent_ == this) detachChild(child, cleanup);
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    // The child may be freed by the release below; whoever is still calling it holds its own reference.
    RefPtr<Node> keep(child);
    // The child exits and is cleaned up while still linked, so its handlers can reach the parent.
    if (child->running_) child->exitTree();
    if (cleanup) child->cleanup();
    if (child->parent_ != this) return; // an exit handler already moved it
    // Looked up only now, as the handlers above may have shifted the positions.
    children_.erase(std::find(children_.begin(), children_.end(), child));
    child->parent_ = nullptr;
    child->release();
}

Node* Node::getChildByTag(int tag) const {
    // Sorting first makes duplicates predictable: of two children with one tag, the lower z wins,
    // then the one added earlier.
    sortChildrenIfNeeded();
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    sortChildrenIfNeeded();
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

// This is the live list, not a copy, so adding or removing children while iterating over it
// invalidates the iteration.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // std::sort does not keep equal elements in order, hence the arrival number. Children added
    // with z 1, 0, 0 end up as second, third, first.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // The arrival number stays, so going from 0 to 1 and back returns a node to its old place
    // among its siblings.
    if (parent_) parent_->childrenDirty_ = true;
}

// ── life cycle ──────────────────────────────────────────────────────────────────────────────

void Node::onEnter() {
    // Set before the components are entered, so they find a running node. The test in the loop
    // stops further entries if one of them takes the node out again.
    running_ = true;
    std::vector<RefPtr<Component>> snapshot(components_.begin(), components_.end());
    for (Component* component : snapshot) {
        if (component->owner_ != this || component->running_ || !running_) continue;
        // Marked before the call, so a nested pass over the components does not enter this one
        // twice.
        component->running_ = true;
        component->onEnter();
    }
}

void Node::onExit() {
    std::vector<RefPtr<Component>> snapshot(components_.begin(), components_.end());
    for (Component* component : snapshot) {
        if (component->owner_ != this || !component->running_) continue;
        component->running_ = false;
        component->onExit();
    }
    // Cleared last, so components leave while the node still counts as running.
    running_ = false;
}

void Node::enterTree() {
    if (running_) return;
    RefPtr<Node> keep(this);
    // Parents enter before their children. An override has to call Node::onEnter, because without
    // running_ set the loop below returns before any child enters.
    onEnter();
    sortChildrenIfNeeded();
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (Node* child : snapshot) {
        // An enter handler may have removed this node or the child again, or entered it already.
        if (!running_) return;
        if (child->parent_ == this && !child->running_) child->enterTree();
    }
}

void Node::exitTree() {
    // A handler that removes this node (or an ancestor) while it is leaving must not exit it twice.
    if (!running_ || exiting_) return;
    RefPtr<Node> keep(this);
    exiting_ = true;
    sortChildrenIfNeeded();
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    // Children leave before their parent, the reverse of entering.
    for (Node* child : snapshot) {
        if (child->parent_ == this && child->running_) child->exitTree();
    }
    onExit();
    exiting_ = false;
}

// Stops actions and scheduled calls in the whole subtree, running or not. Components are left
// alone.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (Node* child : snapshot) child->cleanup();
}

// ── drawing ─────────────────────────────────────────────────────────────────────────────────

void Node::visit(DrawList& list, const Transform& parentToWorld, uint8_t parentOpacity, Color3B parentColor) {
    // A hidden node hides its whole subtree.
    if (!visible_) return;
    sortChildrenIfNeeded();
    const Transform toWorld = parentToWorld * getNodeToParentTransform();
    // The product is formed as an int, so it does not overflow eight bits: 128 under a parent at
    // 128 gives 16384 / 255 = 64, and 255 leaves the other value unchanged.
    const auto opacity = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    const Color3B color{static_cast<uint8_t>(color_.r * parentColor.r / 255),
                        static_cast<uint8_t>(color_.g * parentColor.g / 255),
                        static_cast<uint8_t>(color_.b * parentColor.b / 255)};
    // Without cascading, children start again from full opacity, which cuts off the values of
    // ancestors further up as well.
    const uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    const Color3B childColor = cascadeColor_ ? color : Color3B::WHITE;
    size_t i = 0;
    // Children with a negative z are drawn before the node itself and so lie behind it. Stopping
    // at the first other child relies on the sort above: for z of -1, 0 and 2 the node is drawn
    // after the first.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(list, toWorld, childOpacity, childColor);
    }
    draw(list, toWorld, opacity, color);
    for (; i < children_.size(); ++i) children_[i]->visit(list, toWorld, childOpacity, childColor);
}

void Node::draw(DrawList&, const Transform&, uint8_t, Color3B) {}

} // namespace pk
