/*
 * Moves, turns and lands one piece. The owner node's position plus one offset per block gives the
 * place of each block sprite; the sprites hang under the owner's parent, so they stay behind as
 * landed cells when the owner is removed. Moves and turns are tried first, checked against the
 * shared grid and undone if they do not fit, and updateBoard then records the accepted place. A
 * refused step down and a hard drop both end in checkGameover, which either ends the game or
 * clears rows, scores, spawns the next piece and removes this one.
 */
#include "Components/ComGroup.h"

#include "Components/ComBoardManager.h"
#include "Components/ComCounter.h"
#include "Components/ComSpawner.h"
#include "Components/ComponentOf.h"
#include "Core/GameManager.h"
#include "Core/Notifications.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Composite.h>
#include <pk/base/Log.h>
#include <pk/events/NotificationCenter.h>
#include <pk/render/ParticleConfig.h>
#include <pk/scene/ParticleSystem.h>
#include <pk/scene/Sprite.h>

#include <algorithm>

namespace {

constexpr int BLOCK_Z = -1;
constexpr int LANDING_EFFECT_Z = 99;

const char* const MOVE_SOUND = "sounds/block_rotate_move.mp3";
const char* const HARD_DROP_PARTICLES = "hd/block_ptx_01.plist";
const char* const SOFT_DROP_PARTICLES = "hd/block_ptx_common.plist";

// Colour to block picture for the drawn colours; the rest (other, none) are white.
const TexturePacker COLOR_PICTURES[] = {TP_BLOCK_BLUE, TP_BLOCK_GREEN, TP_BLOCK_PINK,  TP_BLOCK_PURPLE,
                                        TP_BLOCK_RED,  TP_BLOCK_WHITE, TP_BLOCK_YELLOW};

GameManager* game() { return GameManager::getInstance(); }

} // namespace

ComGroup* ComGroup::create() { return pk::createObject<ComGroup>(); }

ComGroup::ComGroup() { setName(ComponentNames.at(COMGROUP)); }

bool ComGroup::init() { return true; }

TexturePacker ComGroup::getTextureByColor(GROUP_COLOR color) {
    // The colour's value is the index, so the order of COLOR_PICTURES must follow the order of the
    // GROUP_COLOR values.
    int value = int(color);
    if (value < 0 || value >= int(std::size(COLOR_PICTURES))) return TP_BLOCK_WHITE;
    return COLOR_PICTURES[value];
}

bool ComGroup::isThunder(pk::Node* node) {
    return node && node->getComponent(ComponentNames.at(COMTHUNDER)) != nullptr;
}

void ComGroup::onEnter() {
    pk::Node* owner = getOwner();
    blockParent_ = owner ? owner->getParent() : nullptr;
    PK_ASSERT(blockParent_, "a piece's node must be added to a parent before it enters the scene");
    if (!blockParent_) return;
    // One block is made per offset, so the offsets, colour, scale and thunders have to be set
    // before the node enters the scene. Thunder i goes to block i, and blocks beyond the end of
    // the thunder list stay plain.
    for (size_t i = 0; i < offsets_.size(); ++i) {
        pk::Sprite* block = Resources::getSprite(getTextureByColor(groupColor_), false);
        // A missing picture must not leave the piece short of a block.
        if (!block) block = pk::Sprite::create();
        block->setPosition(nodePosition() + offsets_[i]);
        if (i < thunders_.size()) block->addComponent(ComThunder::create(thunders_[i].type));
        block->setScale(scale_ * ComBoardManager::CellScale);
        blocks_.emplace_back(block);
        blockParent_->addChild(block, BLOCK_Z, NodeTags::FALLING_BLOCK);
    }
    updateBoard();
}

// The sprites stay under their parent and in the grid; the new tag is what turns them from falling
// blocks into landed cells. With the offsets cleared, entering a scene again makes no blocks until
// new ones are set.
void ComGroup::onExit() {
    for (auto& block : blocks_) block->setTag(NodeTags::LANDED_CELL);
    blocks_.clear();
    blockParent_ = nullptr;
    counter_ = nullptr;
    offsets_.clear();
}

void ComGroup::setScale(float scale) {
    scale_ = scale;
    // Scales the stored offsets in place, so they must be filled in before this call. The sprites'
    // own scale is applied when onEnter makes them.
    for (auto& offset : offsets_) offset *= scale;
    updatePositionChildren();
}

// Overwrites existing offsets and never adds any: with 4 here and 3 in `source`, the fourth keeps
// its value. The sprites do not move until their positions are next updated.
void ComGroup::copyOffsetsFrom(const std::vector<pk::Vec2>& source) {
    std::copy_n(source.begin(), std::min(source.size(), offsets_.size()), offsets_.begin());
}

pk::Vec2 ComGroup::nodePosition() const { return getOwner() ? getOwner()->getPosition() : pk::Vec2(); }

bool ComGroup::ownsBlock(const pk::Sprite* sprite) const {
    return std::any_of(blocks_.begin(), blocks_.end(), [sprite](const auto& block) { return block.get() == sprite; });
}

pk::Vec2 ComGroup::blockIndex(const pk::Sprite* block) const {
    return ComBoardManager::GetIndexFromPosition(block->getPosition());
}

void ComGroup::updatePositionChildren() {
    pk::Vec2 origin = nodePosition();
    for (size_t i = 0; i < blocks_.size() && i < offsets_.size(); ++i) blocks_[i]->setPosition(origin + offsets_[i]);
}

// While a new place is tried, the grid still holds the piece at its old one, so the piece's own
// cells must not count as obstacles. Blocks above the top row pass, since getCell reads as empty
// there. A piece without blocks is valid anywhere.
bool ComGroup::isValidGridPos() const {
    for (const auto& block : blocks_) {
        pk::Vec2 index = blockIndex(block);
        if (!ComBoardManager::IsInsideEdge(index)) return false;
        pk::Sprite* cell = ComBoardManager::getCell(int(index.x), int(index.y));
        if (cell && !ownsBlock(cell)) return false;
    }
    return true;
}

// Searches the whole grid by sprite because the blocks have usually moved already, so their
// positions no longer tell which cells they were written to.
void ComGroup::takeBlocksOffBoard() {
    for (auto& column : ComBoardManager::Boards)
        for (auto& cell : column)
            if (cell && ownsBlock(cell)) cell = nullptr;
}

void ComGroup::updateBoard() {
    // The old cells must be emptied before the new ones are written, or the piece would leave
    // copies of itself along its way. A piece that is not the main one stops after this and is
    // never written to the grid.
    takeBlocksOffBoard();
    if (!isMain_) return;
    for (auto& block : blocks_) {
        pk::Vec2 index = blockIndex(block);
        int column = int(index.x), row = int(index.y);
        if (ComBoardManager::CheckColumnValid(column) && ComBoardManager::CheckRowValid(row)) {
            ComBoardManager::Boards[column][row] = block;
            block->setVisible(true);
        } else if (row >= ComBoardManager::Rows) {
            block->setVisible(false);
        }
    }
}

void ComGroup::moveBy(const pk::Vec2& delta) {
    if (!getOwner()) return;
    getOwner()->setPosition(getOwner()->getPosition() + delta);
    updatePositionChildren();
}

void ComGroup::doMoveSideways(float direction) {
    pk::Vec2 step(direction * ComBoardManager::SizeCell, 0);
    moveBy(step);
    // A refused move needs no grid update, because the grid was not touched while the move was
    // tried.
    if (!isValidGridPos()) {
        moveBy(-step);
        return;
    }
    game()->playEffect(MOVE_SOUND);
    updateBoard();
}

void ComGroup::doMoveLeft() { doMoveSideways(-1); }

void ComGroup::doMoveRight() { doMoveSideways(1); }

void ComGroup::doMoveDown(bool soft) {
    pk::Vec2 step(0, -ComBoardManager::SizeCell);
    moveBy(step);
    if (isValidGridPos()) {
        // Each accepted soft step passes on the distance so far plus one, which also scores it. An
        // ordinary step sets the distance to 0 and ends the soft drop.
        if (counter_ && soft) counter_->setSoftDistance(counter_->getSoftDistance() + 1);
        if (counter_ && !soft) {
            counter_->setSoftDistance(0);
            counter_->setIsSoftDrop(false);
        }
        updateBoard();
        return;
    }
    moveBy(-step);
    if (counter_ && counter_->getIsSoftDrop()) addParticlesAtBlocks(SOFT_DROP_PARTICLES);
    else addLandingFlash();
    // Landing can remove the owner and this component with it, so nothing that uses the piece may
    // follow this call.
    checkGameover();
}

void ComGroup::doMoveBottom() {
    pk::log("cpp ComGroup::doMoveBottom");
    // Without blocks every place is valid: there would be no bottom to stop at.
    if (game()->isGameOver() || !getOwner() || blocks_.empty()) return;
    pk::Vec2 step(0, -ComBoardManager::SizeCell);
    int steps = 0;
    // The piece's own cells never stop it, so the grid need only learn where it ends up.
    for (;;) {
        moveBy(step);
        // Counts the refused last step too: with 3 free rows below, the fourth try fails and the
        // result is 4, while a piece already resting gives 1. That is why the tests here and in
        // scoreLanding ask for more than 1.
        ++steps;
        if (!isValidGridPos()) break;
    }
    if (counter_) {
        counter_->setDropDistance(steps);
        counter_->setIsHardDrop(true);
    }
    moveBy(-step);
    if (steps > 1) updateBoard();
    addParticlesAtBlocks(HARD_DROP_PARTICLES);
    checkGameover();
}

void ComGroup::doEndDrop() {
    if (counter_) counter_->countDropScore(nodePosition() + getCenterPos());
}

void ComGroup::doRotate() {
    if (groupType_ == GROUP_O) return;
    game()->playEffect(MOVE_SOUND);
    rotateWithAngle(1);
    if (isValidGridPos()) {
        updateBoard();
        return;
    }
    // Only a turn that sticks out through a side wall is shifted. One blocked by the floor or by
    // landed cells is turned back, and the grid, which still holds the old cells, needs no update.
    if (isOutOfRight()) {
        kickOffWall(&ComGroup::isOutOfRight, -1);
    } else if (isOutOfLeft()) {
        kickOffWall(&ComGroup::isOutOfLeft, 1);
    } else {
        rotateWithAngle(-1);
    }
}

// Up to two cells away from the wall; a place still outside or on another cell undoes the turn.
void ComGroup::kickOffWall(bool (ComGroup::*isOut)() const, int direction) {
    // On a board of 10 columns a block turned into column 11 comes back to column 9 in two steps
    // and may stay if the cells are free. From column 12 two steps only reach column 10, so the
    // piece is shifted back by 2 and the turn is undone.
    int moved = 0;
    while (moved < 2 && (this->*isOut)()) {
        doMoveNoCheckValid(direction);
        ++moved;
    }
    if ((this->*isOut)() || isExistCell()) {
        doMoveNoCheckValid(-direction * moved);
        rotateWithAngle(-1);
        return;
    }
    updateBoard();
}

void ComGroup::rotateWithAngle(int quarterTurns) {
    // Brings any count into 0 to 3, also negative ones: -1 becomes 3, and three quarter turns one
    // way equal one the other way, which is how a turn is undone.
    int turns = ((quarterTurns % 4) + 4) % 4;
    pk::Vec2 anchor = anchorIndex_ * ComBoardManager::SizeCell;
    for (auto& offset : offsets_) {
        pk::Vec2 arm = offset - anchor;
        // One counterclockwise quarter turn with y pointing up: an arm of (1, 0) becomes (0, 1).
        // The anchor is given in cells and was turned into screen units above, to match the
        // offsets.
        for (int i = 0; i < turns; ++i) arm = pk::Vec2(-arm.y, arm.x);
        offset = anchor + arm;
    }
    pk::Vec2 origin = nodePosition();
    for (size_t i = 0; i < blocks_.size() && i < offsets_.size(); ++i)
        blocks_[i]->setPosition(ComBoardManager::CorrectPosition(origin + offsets_[i]));
}

// The caller must check the new place itself and call updateBoard once it is accepted.
void ComGroup::doMoveNoCheckValid(int cells) { moveBy(pk::Vec2(float(cells) * ComBoardManager::SizeCell, 0)); }

bool ComGroup::isOutOfLeft() const {
    return std::any_of(blocks_.begin(), blocks_.end(), [this](const auto& b) { return blockIndex(b).x < 0; });
}

bool ComGroup::isOutOfRight() const {
    return std::any_of(blocks_.begin(), blocks_.end(),
                       [this](const auto& b) { return blockIndex(b).x >= float(ComBoardManager::Columns); });
}

bool ComGroup::isExistCell() const {
    for (const auto& block : blocks_) {
        pk::Vec2 index = blockIndex(block);
        // Places below the floor count as taken; getCell would report them as empty and let a
        // shifted piece sink through row 0.
        if (index.y < 0) return true;
        pk::Sprite* cell = ComBoardManager::getCell(int(index.x), int(index.y));
        if (cell && !ownsBlock(cell)) return true;
    }
    return false;
}

bool ComGroup::isOverHeight() const {
    return std::any_of(blocks_.begin(), blocks_.end(),
                       [this](const auto& b) { return blockIndex(b).y >= float(ComBoardManager::Rows); });
}

bool ComGroup::isFastAble() const {
    return isMain_ && std::any_of(blocks_.begin(), blocks_.end(), [](const auto& b) { return !b->isVisible(); });
}

void ComGroup::checkGameover() {
    // Landing removes this piece's node, and with it this component.
    pk::RefPtr<ComGroup> keepSelf(this);
    pk::RefPtr<pk::Node> owner(getOwner());
    // Tested before any row is cleared, so a landing with a block above the top row ends the game
    // even if it also fills a row. The piece then stays where it is.
    if (isOverHeight()) {
        game()->playEffect("sounds/no_more_move.mp3");
        game()->setGameOver(true);
        pk::NotificationCenter::getInstance()->postNotification(notify::PREOVER);
        return;
    }
    scoreLanding(ComBoardManager::deleteFullRows());
    // Has to come before the owner is removed: the spawner is found through blockParent_, which
    // onExit sets to null.
    spawnNext();
    if (owner) owner->removeFromParentAndCleanup(true);
}

void ComGroup::scoreLanding(int clearedRows) {
    if (!counter_) {
        game()->playEffect("sounds/block_landing.mp3");
        return;
    }
    // The hard drop's points are paid here only when no row was cleared; otherwise countUpLine
    // alone scores the landing.
    if (clearedRows == 0) {
        counter_->countDropScore(nodePosition() + getCenterPos());
        counter_->emptyCount();
    } else {
        counter_->countUpLine(clearedRows);
    }
    // The sound depends on the drop flags and distances, so it is chosen before they are reset.
    // The reset keeps the next piece, scored by the same counter, from inheriting this drop.
    if (counter_->getIsHardDrop() && counter_->getDropDistance() > 1) game()->playEffect("sounds/block_fall.mp3");
    else if (counter_->getIsSoftDrop() && counter_->getSoftDistance() > 1) game()->playEffect(MOVE_SOUND);
    else game()->playEffect("sounds/block_landing.mp3");
    counter_->setDropDistance(0);
    counter_->setIsHardDrop(false);
    counter_->setSoftDistance(0);
    counter_->setIsSoftDrop(false);
}

// The spawner's node is a sibling of the blocks' parent, one level above the piece's own siblings.
// If any link is missing, no piece is spawned.
void ComGroup::spawnNext() const {
    pk::Node* layer = blockParent_ ? blockParent_->getParent() : nullptr;
    pk::Node* spawnerNode = layer ? layer->getChildByTag(NodeTags::SPAWNER) : nullptr;
    if (auto* spawner = componentOf<ComSpawner>(spawnerNode, COMSPAWNER)) spawner->SpawnNext();
}

void ComGroup::removeCellsFromBoard() {
    // The grid goes first, while blocks_ can still tell which cells belong to this piece.
    takeBlocksOffBoard();
    for (auto& block : blocks_) block->removeFromParentAndCleanup(true);
    blocks_.clear();
}

std::vector<eThunderType> ComGroup::getEThunders() const {
    std::vector<eThunderType> types;
    for (const auto& thunder : thunders_) types.push_back(thunder.type);
    return types;
}

pk::Vec2 ComGroup::getCenterPos() const {
    // The result is relative to the owner: midway between the outermost blocks and two cells above
    // the highest. With cells of 40, offsets from x = -40 to 80 and a top at y = 0, it is (20,
    // 80). The right and top edges are never taken below 0.
    if (offsets_.empty()) return pk::Vec2(0, 2 * ComBoardManager::SizeCell);
    float minX = offsets_.front().x, maxX = 0, maxY = 0;
    for (const auto& offset : offsets_) {
        minX = std::min(minX, offset.x);
        maxX = std::max(maxX, offset.x);
        maxY = std::max(maxY, offset.y);
    }
    return pk::Vec2((minX + maxX) / 2, maxY + 2 * ComBoardManager::SizeCell);
}

void ComGroup::loadParticlesAhead() {
    for (const char* file : {HARD_DROP_PARTICLES, SOFT_DROP_PARTICLES}) pk::ParticleConfig::load(file);
}

void ComGroup::addParticlesAtBlocks(const char* file) const {
    if (!blockParent_) return;
    for (const auto& block : blocks_) {
        pk::ParticleSystem* particles = pk::ParticleSystem::create(file);
        // The blocks share one file, so if it gives no particles for one of them the others are
        // not tried.
        if (!particles) return;
        particles->setPosition(block->getPosition());
        blockParent_->addChild(particles, LANDING_EFFECT_Z);
    }
}

void ComGroup::addLandingFlash() const {
    if (!blockParent_) return;
    for (const auto& block : blocks_) {
        pk::Sprite* flash = pk::Sprite::create();
        flash->setTextureRect(block->getTextureRect());
        flash->setColor(pk::Color3B::WHITE);
        flash->setPosition(block->getPosition());
        flash->setScale(block->getScale());
        flash->setOpacity(0);
        flash->runAction(pk::Sequence::create({pk::FadeIn::create(0.15f), pk::Delay::create(0.1f),
                                               pk::FadeOut::create(0.15f), pk::RemoveSelf::create()}));
        // Attached to the blocks' parent, not to the piece's owner, because the owner may be
        // removed right after the landing. The flash starts invisible, lasts 0.15 + 0.1 + 0.15 =
        // 0.4 seconds and then removes itself.
        blockParent_->addChild(flash, LANDING_EFFECT_Z);
    }
}
