#pragma once
// A piece: the group of block sprites that move, rotate and land together on the board. The
// spawner fills in shape, colour, offsets and thunders before the piece's node enters the scene;
// from then on the piece places its own blocks, and only the falling (main) piece writes them
// into the board grid.

#include <pk/base/Ref.h>
#include <pk/base/Types.h>
#include <pk/scene/Component.h>

#include <vector>

#include "Components/ComThunder.h"
#include "Core/GameTables.h"

namespace pk {
class Node;
class Sprite;
} // namespace pk

class ComCounter;

class ComGroup : public pk::Component {
public:
    static ComGroup* create();
    /// Loads the particle files a landing shows, so that the first landing does not wait for them.
    static void loadParticlesAhead();
    ComGroup();

    bool init() override;
    /// Builds the blocks under the node's parent (the block parent), which must exist.
    void onEnter() override;
    /// Blocks still held become landed cells (tag 13); every reference is let go.
    void onExit() override;

    virtual pk::Vec2 getInitIndex() const { return initIndex_; }
    virtual void setInitIndex(const pk::Vec2& index) { initIndex_ = index; }
    virtual pk::Vec2 getAnchorIndex() const { return anchorIndex_; }
    virtual void setAnchorIndex(const pk::Vec2& index) { anchorIndex_ = index; }
    virtual GROUP_TYPE getGroupType() const { return groupType_; }
    virtual void setGroupType(GROUP_TYPE type) { groupType_ = type; }
    virtual GROUP_COLOR getGroupColor() const { return groupColor_; }
    virtual void setGroupColor(GROUP_COLOR color) { groupColor_ = color; }
    /// Not owned: the parent of the piece's node while it is in the scene.
    virtual pk::Node* getBlockParent() const { return blockParent_; }
    virtual void setBlockParent(pk::Node* parent) { blockParent_ = parent; }
    /// Not owned.
    virtual ComCounter* getComCounter() const { return counter_; }
    virtual void setComCounter(ComCounter* counter) { counter_ = counter; }
    virtual bool getIsMain() const { return isMain_; }
    virtual void setIsMain(bool isMain) { isMain_ = isMain; }
    /// Scales the offsets (previews use 0.6); blocks are built at scale × CellScale.
    virtual void setScale(float scale);

    /// Block positions relative to the piece's node, in design units.
    const std::vector<pk::Vec2>& getOffsets() const { return offsets_; }
    void setOffsets(const std::vector<pk::Vec2>& offsets) { offsets_ = offsets; }
    /// Copies `source` over the offsets cell by cell, for as many cells as this piece has.
    void copyOffsetsFrom(const std::vector<pk::Vec2>& source);
    void setThunders(const std::vector<ThunderInfo>& thunders) { thunders_ = thunders; }
    const std::vector<pk::RefPtr<pk::Sprite>>& getBlocks() const { return blocks_; }

    static TexturePacker getTextureByColor(GROUP_COLOR color);
    /// Whether the node carries a thunder item.
    static bool isThunder(pk::Node* node);

    void updatePositionChildren();
    bool isValidGridPos() const;
    void updateBoard();

    void doMoveLeft();
    void doMoveRight();
    /// One step of gravity (`soft` false) or of a soft drop; lands when the step is refused.
    void doMoveDown(bool soft);
    /// Hard drop; nothing once the game is over.
    void doMoveBottom();
    void doEndDrop();
    /// Quarter turn counter-clockwise, kicked up to two cells off a side wall.
    void doRotate();
    /// Turns every offset by `quarterTurns` × 90° about the anchor and snaps the blocks; no checks.
    void rotateWithAngle(int quarterTurns);
    /// Moves the node by whole cells horizontally; no checks.
    void doMoveNoCheckValid(int cells);

    bool isOutOfLeft() const;
    bool isOutOfRight() const;
    bool isExistCell() const;
    bool isOverHeight() const;
    bool isFastAble() const;

    /// Landing: ends the game above the board, else clears rows, scores, and spawns the next piece.
    void checkGameover();
    /// Takes the blocks off the board and the screen, for a piece that is replaced before landing.
    void removeCellsFromBoard();

    std::vector<ThunderInfo> getThunders() const { return thunders_; }
    std::vector<eThunderType> getEThunders() const;
    /// The top-centre point in piece coordinates, where drop scores appear.
    pk::Vec2 getCenterPos() const;

private:
    pk::Vec2 nodePosition() const;
    bool ownsBlock(const pk::Sprite* sprite) const;
    /// Empties every board cell that holds one of this piece's blocks.
    void takeBlocksOffBoard();
    pk::Vec2 blockIndex(const pk::Sprite* block) const;
    void moveBy(const pk::Vec2& delta);
    void doMoveSideways(float direction);
    void kickOffWall(bool (ComGroup::*isOut)() const, int direction);
    void addParticlesAtBlocks(const char* file) const;
    void addLandingFlash() const;
    void scoreLanding(int clearedRows);
    void spawnNext() const;

    pk::Vec2 initIndex_;
    pk::Vec2 anchorIndex_;
    GROUP_TYPE groupType_ = GROUP_NONE;
    GROUP_COLOR groupColor_ = COLOR_NONE;
    pk::Node* blockParent_ = nullptr;
    ComCounter* counter_ = nullptr;
    bool isMain_ = false;
    std::vector<pk::Vec2> offsets_;
    std::vector<pk::RefPtr<pk::Sprite>> blocks_;
    std::vector<ThunderInfo> thunders_;
    float scale_ = 1.0f;
};
