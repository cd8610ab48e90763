#include "Components/ComHint.h"

#include "Components/ComBoardManager.h"
#include "Components/ComSpawner.h"
#include "Components/ComGroup.h"

#include <algorithm>

namespace {

constexpr uint8_t GHOST_OPACITY = 50;

bool holds(const std::vector<pk::RefPtr<pk::Sprite>>& blocks, const pk::Sprite* sprite) {
    return std::any_of(blocks.begin(), blocks.end(), [sprite](const auto& block) { return block.get() == sprite; });
}

} // namespace

ComHint* ComHint::create(pk::Node* target) { return pk::createObject<ComHint>(target); }

bool ComHint::init(pk::Node* target) {
    setName(ComponentNames.at(COMHINT));
    target_ = target;
    return true;
}

ComGroup* ComHint::targetPiece() const { return ComSpawner::pieceOf(target_); }

ComGroup* ComHint::ghostPiece() const { return ComSpawner::pieceOf(getOwner()); }

void ComHint::onEnter() {
    ghostBlocks_.clear();
    if (ComGroup* ghost = ghostPiece()) {
        for (const auto& block : ghost->getBlocks()) {
            block->setOpacity(GHOST_OPACITY);
            ghostBlocks_.push_back(block);
        }
    }
    if (target_ && getOwner()) getOwner()->setPosition(target_->getPosition());
    // A ghost made during a landing first updates on the next frame: slide it now, so it is never
    // drawn for a frame where its blocks were built.
    update(0);
}

void ComHint::onExit() {
    for (auto& block : ghostBlocks_) block->removeFromParentAndCleanup(true);
    ghostBlocks_.clear();
}

void ComHint::update(float) {
    ComGroup* target = targetPiece();
    ComGroup* ghost = ghostPiece();
    if (!target || !ghost || !getOwner()) return;
    getOwner()->setPosition(target_->getPosition());
    // Without blocks, or without a cell size, every place would pass and the slide never ends.
    if (ghost->getBlocks().empty() || ComBoardManager::SizeCell <= 0) return;
    // The target keeps its shape through the slide: its offsets are copied once, then only moved.
    ghost->copyOffsetsFrom(target->getOffsets());
    do {
        moveGhostBy(*ghost, -ComBoardManager::SizeCell);
    } while (fits(*target, *ghost));
    moveGhostBy(*ghost, ComBoardManager::SizeCell);
}

void ComHint::moveGhostBy(ComGroup& ghost, float dy) {
    getOwner()->setPosition(getOwner()->getPosition() + pk::Vec2(0, dy));
    ghost.updatePositionChildren();
}

void ComHint::updateChildLocation() {
    ComGroup* target = targetPiece();
    ComGroup* ghost = ghostPiece();
    if (!target || !ghost) return;
    ghost->copyOffsetsFrom(target->getOffsets());
    ghost->updatePositionChildren();
}

bool ComHint::isValidGridPos() const {
    const ComGroup* target = targetPiece();
    const ComGroup* ghost = ghostPiece();
    return target && ghost && fits(*target, *ghost);
}

bool ComHint::fits(const ComGroup& target, const ComGroup& ghost) {
    for (const auto& block : ghost.getBlocks()) {
        pk::Vec2 index = ComBoardManager::GetIndexFromPosition(block->getPosition());
        if (!ComBoardManager::IsInsideEdge(index)) return false;
        pk::Sprite* cell = ComBoardManager::getCell(int(index.x), int(index.y));
        if (cell && !holds(ghost.getBlocks(), cell) && !holds(target.getBlocks(), cell)) return false;
    }
    return true;
}
