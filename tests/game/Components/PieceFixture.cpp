/*
 * Builds falling pieces on the board fixture and checks how they stand in the grid. The recording
 * counter is handed to each piece, while the recording spawner hangs on the block parent. addPiece
 * turns a cell layout into a live piece, and expectRegistered compares its blocks with the shared
 * grid.
 */
#include "game/Components/PieceFixture.h"

#include "Components/ComBoardManager.h"

#include <pk/scene/Sprite.h>

void PieceFixture::SetUp() {
    BoardFixture::SetUp();
    counter_ = RecordingCounter::create();
    spawner_ = RecordingSpawner::create();
    blockParent_->addComponent(spawner_);
}

void PieceFixture::TearDown() {
    counter_.reset();
    BoardFixture::TearDown();
}

ComGroup* PieceFixture::addPiece(const PieceSpec& spec, int column, int row) {
    ComGroup* piece = ComGroup::create();
    Cells offsets;
    for (const auto& cell : spec.cells) offsets.push_back(cell * ComBoardManager::SizeCell);
    piece->setOffsets(offsets);
    piece->setAnchorIndex(spec.anchor);
    piece->setGroupType(spec.type);
    piece->setGroupColor(COLOR_RED);
    piece->setIsMain(spec.main);
    piece->setThunders(spec.thunders);
    piece->setComCounter(counter_.get());
    pk::Node* node = pk::Node::create();
    node->setPosition(ComBoardManager::GetPosFromIndex(pk::Vec2(float(column), float(row))));
    node->addComponent(piece);
    // Entering the scene builds the blocks from the settings above, so those must be made first.
    blockParent_->addChild(node, 1);
    return piece;
}

void PieceFixture::expectRegistered(const ComGroup* piece) {
    for (const auto& block : piece->getBlocks()) {
        pk::Vec2 index = ComBoardManager::GetIndexFromPosition(block->getPosition());
        // Blocks above the top row have no cell to compare.
        if (index.y >= float(ComBoardManager::Rows)) continue;
        EXPECT_EQ(ComBoardManager::getCell(int(index.x), int(index.y)), block.get()) << index.x << "," << index.y;
    }
}
