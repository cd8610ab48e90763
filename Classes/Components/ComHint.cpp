#include "Components/ComHint.h"

#include "Components/ComBoardManager.h"
#include "Components/ComSpawner.h"
#include "Components/ComGroup.h"

#include <algorithm>

namespace {

constexpr uint8_t kGhostOpacity = 50;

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
            block->setOpacity(kGhostOpacity);
            ghostBlocks_.push_back(block);
        }
    }
    if (target_ && getOwner()) getOwner()->setPosition(target_->getPosition());
}

void ComHint::onExit() {
    for (auto& block : ghostBlocks_) block->removeFromParentAndCleanup(true);
    ghostBlocks_.clear();
}

void ComHint::update(float) {
    ComGroup* ghost = ghostPiece();
    if (!targetPiece() || !ghost || !getOwner()) return;
    getOwner()->setPosition(target_->getPosition());
    // Without blocks, or without a cell size, every place would pass and the slide never ends.
    if (ghost->getBlocks().empty() || ComBoardManager::SizeCell <= 0) return;
    do {
        moveGhostBy(-ComBoardManager::SizeCell);
    } while (isValidGridPos());
    moveGhostBy(ComBoardManager::SizeCell);
}

void ComHint::moveGhostBy(float dy) {
    getOwner()->setPosition(getOwner()->getPosition() + pk::Vec2(0, dy));
    updateChildLocation();
}

void ComHint::updateChildLocation() {
    ComGroup* target = targetPiece();
    ComGroup* ghost = ghostPiece();
    if (!target || !ghost) return;
    std::vector<pk::Vec2> offsets = ghost->getOffsets();
    const auto& source = target->getOffsets();
    for (size_t i = 0; i < offsets.size() && i < source.size(); ++i) offsets[i] = source[i];
    ghost->setOffsets(offsets);
    ghost->updatePositionChildren();
}

bool ComHint::isValidGridPos() const {
    ComGroup* target = targetPiece();
    ComGroup* ghost = ghostPiece();
    if (!target || !ghost) return false;
    for (const auto& block : ghost->getBlocks()) {
        pk::Vec2 index = ComBoardManager::GetIndexFromPosition(block->getPosition());
        if (!ComBoardManager::IsInsideEdge(index)) return false;
        pk::Sprite* cell = ComBoardManager::getCell(int(index.x), int(index.y));
        if (cell && !holds(ghost->getBlocks(), cell) && !holds(target->getBlocks(), cell)) return false;
    }
    return true;
}
