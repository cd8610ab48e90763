#pragma once
// The producer of pieces: draws each new piece, keeps the one-piece next queue and the hold slot
// with their previews, builds the falling piece (with its input) and its ghost, puts earned
// thunder items on the next piece, and carries the keyboard controls. It holds the only
// definition of the cells of each shape. Every node it makes is a child of its own node.
//
/// Nodes it makes belong to the scene graph; it keeps a reference to each only so that a node
/// removed behind its back is never a dangling pointer here.

#include <pk/base/Ref.h>
#include <pk/base/Types.h>
#include <pk/events/EventDispatcher.h>
#include <pk/events/KeyCode.h>
#include <pk/scene/Component.h>
#include <pk/scene/Node.h>

#include <vector>

#include "Core/GroupInfo.h"

class ComCounter;
class ComGroup;

class ComSpawner : public pk::Component {
public:
    static ComSpawner* create();
    /// Listens for "holdright" and "loadsetting" until destroyed.
    ComSpawner();
    ~ComSpawner() override;
    bool init() override { return true; }
    /// Registers the keyboard controls and logs what each key does.
    void onEnter() override;
    /// Takes every piece and preview it made off the board and the screen.
    void onExit() override;

    /// Fills the queue, brings in the first piece and draws the hold preview.
    virtual void StartGame();
    /// Makes the queued piece the falling one and refills the queue; nothing once the game is over.
    virtual void SpawnNext();
    /// First hold: the falling piece goes to the slot and the queued one comes in. Later: swap.
    virtual void HoldBlockRight();
    /// Not owned; handed to every piece built.
    virtual ComCounter* getCounter() const { return counter_; }
    virtual void setCounter(ComCounter* counter) { counter_ = counter; }
    virtual GroupInfo getGHoldRightInfo() const { return hold_; }
    virtual void setGHoldRightInfo(const GroupInfo& info) { hold_ = info; }
    virtual GroupInfo getGCurrentInfo() const { return current_; }
    virtual void setGCurrentInfo(const GroupInfo& info) { current_ = info; }

    /// The item rides on the next piece that becomes current.
    void addThunder(eThunderType type);
    /// The modes fill the pool before play starts; a type may appear more than once.
    void addTypeToPool(GROUP_TYPE type);
    const std::vector<GROUP_TYPE>& getTypePool() const { return typePool_; }
    const std::vector<GroupInfo>& getQueue() const { return queue_; }
    const std::vector<ThunderInfo>& getPendingThunders() const { return pendingThunders_; }

    pk::Node* getCurrentNode() const { return currentNode_.get(); }
    pk::Node* getGhostNode() const { return ghostNode_.get(); }
    pk::Node* getHoldNode() const { return holdNode_.get(); }
    const std::vector<pk::RefPtr<pk::Node>>& getQueueNodes() const { return queueNodes_; }

    /// A new, unattached piece for the record, or null for an invalid record. The ghost's copy
    /// is built `withoutThunders`.
    ComGroup* getGroupByType(const GroupInfo& info, bool withoutThunders) const;
    /// A uniformly drawn entry of the pool (the engine's shared random engine); GROUP_NONE, with
    /// an assertion, when the pool is empty.
    GROUP_TYPE getRandomType() const;
    /// Any of the eight colours and four angles, from the C generator, which launch seeds with 0.
    static GROUP_COLOR getRandomColor();
    static int getRandomAngle();
    /// The mean of the piece's cell offsets, times `factor`: what a preview subtracts to centre it.
    static pk::Vec2 getCenterHolderPos(const ComGroup* piece, float factor);
    /// The spawn point before the shape's init index shifts it.
    static pk::Vec2 getInitPosition();
    /// The piece component on a node, or null.
    static ComGroup* pieceOf(const pk::Node* node);
    /// Takes the node's piece off the board and removes the node from the spawner's node.
    void clearNode(pk::Node* node);

    /// Steps of spawning, in the order SpawnNext runs them.
    void swapQueueToCurrent();
    void initQueue();
    void refreshQueueNode();
    void createCurrNodeAndHint();
    void createHolds();

    /// "holdright": the hold button, ignored while touch is locked.
    void observerHoldRight();
    /// "loadsetting": the held piece of a restored game goes back into the slot.
    void loadHoldSetting();

private:
    void onKeyPressed(pk::KeyCode key);
    void doWithPiece(void (*action)(ComGroup&));
    void saveAndRun(int sceneId, bool resetGame);
    pk::Node* addPreview(ComGroup* piece, const pk::Vec2& slot);
    void forget(pk::RefPtr<pk::Node>& node);

    std::vector<GROUP_TYPE> typePool_;
    ComCounter* counter_ = nullptr;
    GroupInfo hold_;
    GroupInfo current_;
    pk::RefPtr<pk::Node> ghostNode_;
    pk::RefPtr<pk::Node> holdNode_;
    pk::RefPtr<pk::Node> currentNode_;
    std::vector<pk::RefPtr<pk::Node>> queueNodes_;
    std::vector<GroupInfo> queue_;
    std::vector<ThunderInfo> pendingThunders_;
    pk::RefPtr<pk::KeyboardListener> keyboard_;
};
