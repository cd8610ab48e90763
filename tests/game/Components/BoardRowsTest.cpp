/*
 * Tests how board rows are cleared, removed, lowered and raised, with time advanced in counted
 * frames of 1/60 s. The board has two views that change at different moments: the grid, read with
 * getCell() and cellCount(), takes its final state inside the call, while the sprites under
 * blockParent_ animate over the frames that follow. The tests therefore check the grid right after
 * a call and the sprites after a set number of frames. Clearing or raising occupied rows also
 * locks touch for a while, and that span is measured too.
 */
#include "game/Components/BoardFixture.h"

#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"

#include <pk/base/Ref.h>
#include <pk/scene/Sprite.h>

#include <cmath>
#include <vector>

namespace {

class BoardRows : public BoardFixture {
protected:
    static bool touchLocked() { return GameManager::getInstance()->isTouchLocked(); }
    static pk::Vec2 centre(int column, int row) {
        return ComBoardManager::GetPosFromIndex(pk::Vec2(float(column), float(row)));
    }
    // Frames (of 1/60 s) until touch is unlocked again, or -1 within the limit.
    static int framesUntilUnlocked(int limit) {
        // Each pass plays a frame before it looks, so the count starts at 1, and the result is 1
        // even if touch was not locked on entry.
        for (int frame = 1; frame <= limit; ++frame) {
            frames(1);
            if (!touchLocked()) return frame;
        }
        return -1;
    }
};

TEST_F(BoardRows, AddNewCellRefusesAnOccupiedCellAndBadInput) {
    pk::Sprite* first = putCell(3, 5);
    pk::Sprite* second = pk::Sprite::create();
    EXPECT_FALSE(ComBoardManager::addNewCell(second, pk::Vec2(3, 5)));
    EXPECT_EQ(ComBoardManager::getCell(3, 5), first);
    EXPECT_EQ(first->getPosition(), centre(3, 5));

    // Columns run from 0 to 9 and rows from 0 to 21, so 10 and 22 are the first indices past the
    // end. The final count of 1 shows that no refused call wrote to the grid.
    EXPECT_FALSE(ComBoardManager::addNewCell(second, pk::Vec2(10, 0)));
    EXPECT_FALSE(ComBoardManager::addNewCell(second, pk::Vec2(0, 22)));
    EXPECT_FALSE(ComBoardManager::addNewCell(second, pk::Vec2(-1, 0)));
    EXPECT_FALSE(ComBoardManager::addNewCell(nullptr, pk::Vec2(0, 0)));
    EXPECT_EQ(cellCount(), 1);
}

// Touch comes back 0.75 s after the last cell starts: 0.974964 s on an even row, 1.0 s on an odd one.
TEST_F(BoardRows, ClearUnlocksTouchAfterTheLastCellOfTheRow) {
    // 0.974964 s is 58.5 frames, so the wait is first over on frame 59, while 1.0 s falls on frame
    // 60. Row 1 can be filled while row 0's sprites are still leaving, because the grid is already
    // empty.
    struct Case {
        int row;
        int unlockFrame;
    } cases[] = {{0, 59}, {1, 60}};
    for (const auto& c : cases) {
        fillRow(c.row);
        ComBoardManager::doClearRow(c.row, 0);
        EXPECT_TRUE(touchLocked());
        EXPECT_EQ(cellCount(), 0) << "the grid empties at once";
        EXPECT_EQ(framesUntilUnlocked(90), c.unlockFrame) << "row " << c.row;
    }
}

TEST_F(BoardRows, EachCellOfAClearStartsAtItsOwnTime) {
    std::vector<pk::Sprite*> row;
    // The sprites are remembered before the clear, since getCell() no longer finds them
    // afterwards.
    for (int column = 0; column < 10; ++column) row.push_back(putCell(column, 0));
    ComBoardManager::doClearRow(0, 0);
    // The last frame on which each column is still at full size. Column 9 waits 0.224964 s, or
    // 13.498 frames, so it is unchanged through frame 13 and smaller on frame 14, where the loop
    // below ends. The 1e-4 keeps a delay that lies on a frame boundary from being floored one
    // frame too low.
    int lastStill[10];
    for (int column = 0; column < 10; ++column)
        lastStill[column] = int(std::floor(ComBoardManager::getClearDelay(column, 0) * 60 + 1e-4));
    // Frame 0 is the state right after the call, so the check comes before the step.
    for (int frame = 0; frame <= 14; ++frame) {
        for (int column = 0; column < 10; ++column) {
            bool still = row[column]->getScale() == ComBoardManager::CellScale;
            EXPECT_EQ(still, frame <= lastStill[column]) << "column " << column << " frame " << frame;
        }
        frames(1);
    }
}

TEST_F(BoardRows, ClearedCellsShrinkTurnFadeAndGo) {
    fillRow(0);
    pk::Sprite* last = ComBoardManager::getCell(9, 0);
    ComBoardManager::doClearRow(0, 0);
    // 59 frames are 0.983 s, which gives the last cell 0.758 s since its own start: enough to
    // finish shrinking, but too soon for any of the ten to be removed.
    frames(59); // column 0 goes at 1.0 s
    EXPECT_EQ(last->getScale(), 0);
    EXPECT_FLOAT_EQ(last->getRotation(), 270);
    EXPECT_EQ(last->getOpacity(), 0);
    EXPECT_EQ(blockParent_->getChildrenCount(), 10u);
    frames(15); // 1.2333 s: past the last cell's 0.224964 + 1.0 s
    EXPECT_EQ(blockParent_->getChildrenCount(), 0u);
}

TEST_F(BoardRows, ClearOfAnEmptyRowUnlocksAtOnceAndBadRowsAreIgnored) {
    ComBoardManager::doClearRow(3, 0);
    EXPECT_FALSE(touchLocked());
    fillRow(0);
    // Row 0 is full here so that a -1 wrongly taken as row 0 would show in the count.
    ComBoardManager::doClearRow(-1, 0);
    ComBoardManager::doClearRow(22, 0);
    EXPECT_EQ(cellCount(), 10);
    EXPECT_FALSE(touchLocked());
}

TEST_F(BoardRows, ThunderClearSquashesAndUnlocksAfterAQuarterSecond) {
    fillRow(2, 4);
    // The reference keeps the sprite readable after its parent has let it go, which the last check
    // needs.
    pk::RefPtr<pk::Sprite> cell(ComBoardManager::getCell(0, 2));
    // The second argument picks the animation: 0 is the shrinking clear, 1 this squash, which
    // takes the height to 0 and leaves the width. The row need not be full; column 4 is open.
    ComBoardManager::doClearRow(2, 1);
    EXPECT_EQ(cellCount(), 0);
    EXPECT_EQ(framesUntilUnlocked(30), 15);
    EXPECT_EQ(cell->getScaleY(), 0);
    EXPECT_EQ(cell->getScaleX(), 1);
    // 15 frames have already run, so this makes 29; the 30th, at 0.5 s, removes the sprite.
    frames(14);
    EXPECT_EQ(cell->getParent(), blockParent_);
    frames(1);
    EXPECT_EQ(cell->getParent(), nullptr);
}

// Two stacked full rows: both go, the rest falls two rows, and the grid is final at once while
// the sprites wait 0.4 s and then glide straight to their final cells.
TEST_F(BoardRows, DeleteFullRowsWithStackedFullRows) {
    fillRow(0);
    fillRow(1);
    pk::Sprite* a = putCell(3, 2);
    pk::Sprite* b = putCell(3, 3);
    // Column 7 is open, so this row survives and drops to row 2 with nine cells.
    fillRow(4, 7);
    pk::Sprite* c = ComBoardManager::getCell(0, 4);

    EXPECT_EQ(ComBoardManager::deleteFullRows(), 2);
    EXPECT_EQ(ComBoardManager::getCell(3, 0), a);
    EXPECT_EQ(ComBoardManager::getCell(3, 1), b);
    EXPECT_EQ(ComBoardManager::getCell(0, 2), c);
    EXPECT_EQ(cellCount(), 2 + 9);
    for (int row = 3; row < 22; ++row)
        for (int column = 0; column < 10; ++column) EXPECT_EQ(ComBoardManager::getCell(column, row), nullptr);

    // 23 frames are 0.383 s, still inside the wait.
    frames(23);
    EXPECT_EQ(a->getPosition(), centre(3, 2));
    frames(10); // 0.55 s: 0.4 s wait + 0.15 s glide
    EXPECT_EQ(a->getPosition(), centre(3, 0));
    EXPECT_EQ(b->getPosition(), centre(3, 1));
    EXPECT_EQ(c->getPosition(), centre(0, 2));
}

TEST_F(BoardRows, DeleteFullRowsFindsFullRowsAboveAGap) {
    // Rows 1 and 3 are full, rows 0 and 2 are open at column 5. Row 2 settles into row 1, leaving
    // two rows of nine cells, so a second call finds nothing to delete.
    fillRow(0, 5);
    fillRow(1);
    fillRow(2, 5);
    fillRow(3);
    EXPECT_EQ(ComBoardManager::deleteFullRows(), 2);
    EXPECT_EQ(cellCount(), 18);
    EXPECT_EQ(ComBoardManager::getCell(5, 0), nullptr);
    EXPECT_EQ(ComBoardManager::getCell(5, 1), nullptr);
    EXPECT_EQ(ComBoardManager::deleteFullRows(), 0);
}

TEST_F(BoardRows, DecreaseRowMovesOnlyOccupiedCellsAndIgnoresRowZero) {
    pk::Sprite* low = putCell(1, 0);
    pk::Sprite* high = putCell(2, 1);
    // Row 0 has no row below it and 22 is past the top, so neither call may change the board.
    ComBoardManager::doDecreaseRow(0, false);
    ComBoardManager::doDecreaseRow(22, false);
    EXPECT_EQ(ComBoardManager::getCell(1, 0), low);

    ComBoardManager::doDecreaseRow(1, false);
    EXPECT_EQ(ComBoardManager::getCell(1, 0), low) << "an empty cell above does not wipe the one below";
    EXPECT_EQ(ComBoardManager::getCell(2, 0), high);
    EXPECT_EQ(ComBoardManager::getCell(2, 1), nullptr);
    frames(15);
    EXPECT_EQ(high->getPosition(), centre(2, 0));
}

TEST_F(BoardRows, MoveUpRowsRefusesAFullTopRow) {
    // A single cell in row 21 is enough for a refusal, since it would be pushed off the board.
    // Nothing may have moved by then, and touch stays unlocked.
    pk::Sprite* top = putCell(4, 21);
    pk::Sprite* bottom = putCell(0, 0);
    EXPECT_FALSE(ComBoardManager::moveUpRows());
    EXPECT_EQ(ComBoardManager::getCell(4, 21), top);
    EXPECT_EQ(ComBoardManager::getCell(0, 0), bottom);
    EXPECT_EQ(cellCount(), 2);
    EXPECT_FALSE(touchLocked());
}

TEST_F(BoardRows, MoveUpRowsOnAnEmptyBoardUnlocksAtOnce) {
    EXPECT_TRUE(ComBoardManager::moveUpRows());
    EXPECT_FALSE(touchLocked());
}

TEST_F(BoardRows, MoveUpRowsRaisesTheStackAndLocksForHalfASecond) {
    pk::Sprite* bottom = putCell(0, 0);
    // Row 20 is the highest row that can still rise, to the top row 21.
    pk::Sprite* above = putCell(6, 20);
    EXPECT_TRUE(ComBoardManager::moveUpRows());
    EXPECT_EQ(ComBoardManager::getCell(0, 1), bottom);
    EXPECT_EQ(ComBoardManager::getCell(6, 21), above);
    for (int column = 0; column < 10; ++column) EXPECT_EQ(ComBoardManager::getCell(column, 0), nullptr);
    EXPECT_TRUE(touchLocked());
    EXPECT_EQ(framesUntilUnlocked(40), 30);
    EXPECT_EQ(bottom->getPosition(), centre(0, 1));
}

} // namespace
