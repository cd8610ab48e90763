#include "Components/ComHint.h"

#include "Components/ComBoardManager.h"
#include "Components/ComSpawner.h"
#include "Components/ComGroup.h"

#include <algorithm>
#include <cstring>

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

// Looked up by name once; a piece taken off its node (or replaced) is looked up again.
ComGroup* ComHint::pieceOn(const pk::Node* node, pk::RefPtr<ComGroup>& known) {
    if (!known || known->getOwner() != node) known = ComSpawner::pieceOf(node);
    return known.get();
}

ComGroup* ComHint::targetPiece() const { return pieceOn(target_, targetPiece_); }

ComGroup* ComHint::ghostPiece() const { return pieceOn(getOwner(), ghostPiece_); }

void ComHint::onEnter() {
    ghostBlocks_.clear();
    ComGroup* ghost = ghostPiece();
    if (ghost) {
        for (const auto& block : ghost->getBlocks()) {
            block->setOpacity(GHOST_OPACITY);
            ghostBlocks_.push_back(block);
        }
    }
    // With both pieces the update below slides from the target's place, or finds the ghost where
    // the last slide left it (the spawner enters a new ghost twice): a second slide would find the same.
    if (target_ && getOwner() && !(targetPiece() && ghost)) getOwner()->setPosition(target_->getPosition());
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
    // Most frames move neither piece nor a cell under the ghost: it then already stands where a
    // slide would leave it.
    readPieces(*target, *ghost, pieces_);
    if (pieces_ == slidPieces_ && cellsUnchanged()) return;
    slide(*target, *ghost);
    readPieces(*target, *ghost, slidPieces_);
    readCells(*ghost);
}

void ComHint::slide(ComGroup& target, ComGroup& ghost) {
    getOwner()->setPosition(target_->getPosition());
    // Without blocks, or without a cell size, every place would pass and the slide never ends.
    if (ghost.getBlocks().empty() || ComBoardManager::SizeCell <= 0) return;
    // The target keeps its shape through the slide: its offsets are copied once, then only moved.
    ghost.copyOffsetsFrom(target.getOffsets());
    do {
        moveGhostBy(ghost, -ComBoardManager::SizeCell);
    } while (fits(target, ghost));
    moveGhostBy(ghost, ComBoardManager::SizeCell);
}

void ComHint::readPieces(const ComGroup& target, const ComGroup& ghost, std::vector<uint64_t>& into) const {
    into.clear();
    const auto number = [&into](float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        into.push_back(bits);
    };
    const auto place = [&number](const pk::Vec2& at) {
        number(at.x);
        number(at.y);
    };
    // Each list is led by its length, so that no two different states read alike.
    const auto places = [&](const std::vector<pk::Vec2>& all) {
        into.push_back(all.size());
        for (const pk::Vec2& at : all) place(at);
    };
    const auto blocks = [&](const std::vector<pk::RefPtr<pk::Sprite>>& all, bool withPlaces) {
        into.push_back(all.size());
        for (const auto& block : all) {
            into.push_back(reinterpret_cast<uintptr_t>(block.get()));
            if (withPlaces) place(block->getPosition());
        }
    };
    number(ComBoardManager::SizeCell);
    place(ComBoardManager::ControlPos);
    into.push_back(uint32_t(ComBoardManager::Columns));
    into.push_back(uint32_t(ComBoardManager::Rows));
    place(target_->getPosition());
    places(target.getOffsets());
    blocks(target.getBlocks(), false);
    place(getOwner()->getPosition());
    places(ghost.getOffsets());
    blocks(ghost.getBlocks(), true);
}

// A slide moves the ghost straight down, so it reads only the cells of the columns its blocks
// stand in; while the pieces read as before, those are the columns the last slide read.
void ComHint::readCells(const ComGroup& ghost) {
    slidColumns_.clear();
    slidCells_.clear();
    for (const auto& block : ghost.getBlocks()) {
        const int column = int(ComBoardManager::GetIndexFromPosition(block->getPosition()).x);
        if (!ComBoardManager::CheckColumnValid(column) || size_t(column) >= ComBoardManager::Boards.size()) continue;
        if (std::find(slidColumns_.begin(), slidColumns_.end(), column) != slidColumns_.end()) continue;
        slidColumns_.push_back(column);
        const ComBoardManager::Column& cells = ComBoardManager::Boards[size_t(column)];
        const size_t rows = std::min(cells.size(), size_t(ComBoardManager::Rows));
        for (size_t row = 0; row < rows; ++row) slidCells_.push_back(cells[row].get());
    }
}

bool ComHint::cellsUnchanged() const {
    size_t next = 0;
    for (const int column : slidColumns_) {
        if (size_t(column) >= ComBoardManager::Boards.size()) return false;
        const ComBoardManager::Column& cells = ComBoardManager::Boards[size_t(column)];
        const size_t rows = std::min(cells.size(), size_t(ComBoardManager::Rows));
        if (slidCells_.size() - next < rows) return false;
        for (size_t row = 0; row < rows; ++row)
            if (cells[row].get() != slidCells_[next++]) return false;
    }
    return next == slidCells_.size();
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
