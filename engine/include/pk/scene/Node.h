#pragma once
// The scene-graph node: transform, tree, tags and names, visibility, opacity and colour, actions,
// per-frame and interval schedules, components, and the enter/exit life cycle.
//
// Sections: creation · tree · identity · transform · appearance · life cycle · actions ·
//           scheduling · components · drawing
//
// Ownership: a parent retains its children, a node its components and running actions.
// Removal is immediate, freeing is not: every loop that calls out of the engine holds a reference
// to what it calls, so a node may remove itself, a sibling or its parent from inside its own
// action, call-back, update or touch handler.

#include <pk/base/Ref.h>
#include <pk/base/Types.h>

#include <functional>
#include <string>
#include <vector>

namespace pk {

class Action;
class Component;
class DrawList;

class Node : public Ref {
public:
    // ── creation ────────────────────────────────────────────────────────────────────────────
    static Node* create();
    virtual bool init();
    ~Node() override;

    // ── tree ────────────────────────────────────────────────────────────────────────────────
    /// Adds with the child's own z (0 unless set), tag and name. A null child, one that already
    /// has a parent, and this node or one of its ancestors are refused with an assertion. If this
    /// node is running, the child enters at once.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    /// Detaches at once; with cleanup, also stops the subtree's actions and schedules.
    /// Safe from inside this node's own call-backs: the node is freed only after they return.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    /// First child (in drawing order) with that tag or name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    /// Children sorted by z order, ties in order of insertion.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // ── identity ────────────────────────────────────────────────────────────────────────────
    static constexpr int INVALID_TAG = -1;
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    /// Changing z re-sorts the parent's children before the next draw or lookup.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    // ── transform ───────────────────────────────────────────────────────────────────────────
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    /// Anchor in fractions of the content size (0,0 bottom left). Nodes default to (0,0),
    /// sprites and labels to (0.5,0.5).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale) {
        setScaleX(scale);
        setScaleY(scale);
    }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    /// The x scale (what a uniform scale set).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    /// Parent-space rectangle enclosing the transformed content rectangle.
    Rect getBoundingBox() const;
    Transform getNodeToParentTransform() const;
    Transform getNodeToWorldTransform() const;
    /// World = design units of the window, y up.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // ── appearance ──────────────────────────────────────────────────────────────────────────
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// 0–255. With cascading on (labels, menus, menu items, buttons) children are multiplied by it.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ── life cycle ──────────────────────────────────────────────────────────────────────────
    /// Called when the node joins the running scene. The engine enters a subtree parents before
    /// children, whatever an override does. Overrides must call the base, which marks the node
    /// running (its actions and schedules resume) and enters its components.
    virtual void onEnter();
    /// Called when the node leaves the running scene; the engine exits a subtree children before
    /// parents. Overrides must call the base, which exits the components and marks the node idle.
    virtual void onExit();
    bool isRunning() const { return running_; }
    /// Stops all actions and schedules of this node and its subtree.
    virtual void cleanup();

    // ── actions ─────────────────────────────────────────────────────────────────────────────
    /// Starts the action on this node and returns it; the node holds it until it is done or
    /// stopped. Actions of a node outside the running scene wait until it enters.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    /// The first running action with the tag, if any.
    void stopActionByTag(int tag);
    /// Every running action with the tag.
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ── scheduling ──────────────────────────────────────────────────────────────────────────
    /// Calls update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    /// Per-frame work after scheduleUpdate; the base does nothing. Components are updated by the
    /// engine right after their node, whether or not the node itself asked for updates.
    virtual void update(float dt);
    /// Calls `callback` every `interval` seconds (0 = every frame), under `key`; the call-back
    /// gets the interval (or the frame time when it runs every frame). Re-scheduling an existing
    /// key replaces its interval and call-back and starts its wait afresh.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    /// Calls `callback` once after `delay` seconds (0 = on the next scheduler pass).
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // ── components ──────────────────────────────────────────────────────────────────────────
    /// Retains the component; if the node is running the component is entered at once.
    /// Refuses (returns false) a null component, one that already has an owner, and one whose
    /// name is already present.
    bool addComponent(Component* component);
    Component* getComponent(const std::string& name) const;
    bool removeComponent(const std::string& name);
    const std::vector<Component*>& getComponents() const { return components_; }

    // ── drawing ─────────────────────────────────────────────────────────────────────────────
    /// Appends this subtree to the draw list in drawing order: children with negative z,
    /// then this node, then the rest. Hidden subtrees are skipped.
    virtual void visit(DrawList& list, const Transform& parentToWorld, uint8_t parentOpacity, Color3B parentColor);
    /// Appends this node's own quads. The base draws nothing.
    virtual void draw(DrawList& list, const Transform& nodeToWorld, uint8_t opacity, Color3B color);

protected:
    Node();
    template <class T, class Init>
    friend T* createInitialised(Init&& init);
    void sortChildrenIfNeeded() const;

private:
    friend class Scheduler;
    friend class Director;
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    /// Enters this node, then its children in drawing order; exits the children (in drawing
    /// order), then this node.
    void enterTree();
    void exitTree();
    bool hasAction(const Action* action) const;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    uint32_t orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    int localZOrder_ = 0;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool running_ = false;
    bool exiting_ = false;
    // Bookkeeping of the scheduler, which keeps lists of nodes with actions and updates.
    bool inActionList_ = false;
    bool inUpdateList_ = false;
    bool updateScheduled_ = false;
    std::vector<Component*> components_;
    std::vector<Action*> actions_;
};

} // namespace pk
