/*
 * Fills the board's background once, on first entry, from the grid size and cell positions of
 * ComBoardManager, which must therefore be set beforehand.
 */
#include "Components/ComDrawBackCell.h"

#include "Components/ComBoardManager.h"
#include "Core/GameTables.h"

#include <pk/scene/Sprite.h>

namespace {
constexpr float BACK_CELL_SCALE = 0.825f;
}

ComDrawBackCell* ComDrawBackCell::create() { return pk::createObject<ComDrawBackCell>(); }

ComDrawBackCell::ComDrawBackCell() { setName(ComponentNames.at(COMDRAWBACKCELL)); }

void ComDrawBackCell::onEnter() {
    pk::Node* owner = getOwner();
    // Entering again (the board re-shown) must not stack a second set of cells.
    if (!owner || drawn_) return;
    drawn_ = true;
    for (int column = 0; column < ComBoardManager::Columns; ++column) {
        for (int row = 0; row < ComBoardManager::Rows; ++row) {
            pk::Sprite* cell = Resources::getSprite(TP_BLOCK_BOARD, false);
            if (!cell) return;
            pk::Vec2 index{float(column), float(row)};
            // Children are placed relative to their owner, so its position is subtracted: a cell
            // at x 100 under an owner at 30 gets 70.
            cell->setPosition(ComBoardManager::GetPosFromIndex(index) - owner->getPosition());
            cell->setScale(BACK_CELL_SCALE);
            owner->addChild(cell);
        }
    }
}
