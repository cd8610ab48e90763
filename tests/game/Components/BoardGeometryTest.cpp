/*
 * Pins the board's arithmetic with worked numbers: cell centres, rounding, limits, the grid's
 * layout and the timing of a clear. The board is all static, so SetUp restores 22 × 10 cells of 36
 * units around (320, 568), and some tests then resize it freely.
 */
#include "Components/ComBoardManager.h"

#include <gtest/gtest.h>

namespace {

class BoardGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        ComBoardManager::resetBoards(22, 10);
        ComBoardManager::SizeCell = 36;
        ComBoardManager::ControlPos = pk::Vec2(320, 568);
    }
};

TEST_F(BoardGeometry, CornerCellsSitAroundTheBoardCentre) {
    // Cell centres lie half a cell off the middle: x = 320 - 4.5 × 36 = 158 and y = 568 - 10.5 ×
    // 36 = 190. The far corner adds 9 and 21 cells.
    EXPECT_EQ(ComBoardManager::GetPosFromIndex(pk::Vec2(0, 0)), pk::Vec2(158, 190));
    EXPECT_EQ(ComBoardManager::GetPosFromIndex(pk::Vec2(9, 21)), pk::Vec2(482, 946));
}

TEST_F(BoardGeometry, IndexAndPositionRoundTripIncludingRowsAboveTheGrid) {
    for (int column = 0; column < 10; ++column) {
        for (int row = 0; row < 24; ++row) {
            pk::Vec2 index{float(column), float(row)};
            EXPECT_EQ(ComBoardManager::GetIndexFromPosition(ComBoardManager::GetPosFromIndex(index)), index)
                << column << "," << row;
        }
    }
}

TEST_F(BoardGeometry, HalfCellsRoundAwayFromTheBoard) {
    pk::Vec2 leftEdge = ComBoardManager::GetPosFromIndex(pk::Vec2(0, 0)) - pk::Vec2(18, 0);
    pk::Vec2 rightEdge = ComBoardManager::GetPosFromIndex(pk::Vec2(9, 0)) + pk::Vec2(18, 0);
    // The left edge is (140 - 158) / 36 = -0.5, rounded to -1; the right edge is 9.5, rounded to
    // 10. Both count as outside.
    EXPECT_EQ(ComBoardManager::GetIndexFromPosition(leftEdge).x, -1);
    EXPECT_EQ(ComBoardManager::GetIndexFromPosition(rightEdge).x, 10);
    // Offsets of 7 and 10 units are under half a cell, so the point snaps back to cell (0, 0).
    EXPECT_EQ(ComBoardManager::CorrectPosition(pk::Vec2(165, 200)), pk::Vec2(158, 190));
}

TEST_F(BoardGeometry, RoundingTable) {
    struct Case {
        float value;
        int rounded;
    } cases[] = {{2.5f, 3}, {-2.5f, -3}, {0.5f, 1}, {-0.5f, -1}, {2.49f, 2}, {-2.49f, -2}, {0, 0}, {7, 7}};
    for (const auto& c : cases) EXPECT_EQ(ComBoardManager::getRound(c.value), c.rounded) << c.value;
}

TEST_F(BoardGeometry, InsideEdgeHasNoUpperLimit) {
    struct Case {
        pk::Vec2 index;
        // Row 30 counts as inside because a piece may reach above the grid; CheckRowValid below
        // does stop at the last row, 21.
        bool inside;
    } cases[] = {{{0, 30}, true}, {{9, 0}, true}, {{-1, 0}, false}, {{0, -1}, false}, {{10, 5}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ComBoardManager::IsInsideEdge(c.index), c.inside) << c.index.x << "," << c.index.y;
    EXPECT_TRUE(ComBoardManager::CheckRowValid(21));
    EXPECT_FALSE(ComBoardManager::CheckRowValid(22));
    EXPECT_FALSE(ComBoardManager::CheckColumnValid(-1));
}

TEST_F(BoardGeometry, TopAndBottomUseWholeHalfRows) {
    // Measured from the board's centre, not the screen: 22 / 2 × 36 = 396. With 21 rows the half
    // is cut to 10, giving 360.
    EXPECT_EQ(ComBoardManager::getTop(), 396);
    EXPECT_EQ(ComBoardManager::getBot(), -396);
    ComBoardManager::resetBoards(21, 10);
    EXPECT_EQ(ComBoardManager::getTop(), 360);
}

TEST_F(BoardGeometry, ResetBuildsAnEmptyColumnMajorGrid) {
    // The arguments are rows, then columns, but Boards is indexed by column first. Places beyond
    // the grid read as empty, and a row beyond it is never full.
    ComBoardManager::resetBoards(5, 3);
    ASSERT_EQ(ComBoardManager::Boards.size(), 3u);
    for (const auto& column : ComBoardManager::Boards) {
        ASSERT_EQ(column.size(), 5u);
        for (const auto& cell : column) EXPECT_FALSE(cell);
    }
    EXPECT_EQ(ComBoardManager::getCell(3, 0), nullptr);
    EXPECT_FALSE(ComBoardManager::IsRowFull(9));
}

// The start of each cell of a landing's clear, to the microsecond; odd rows run right to left.
TEST_F(BoardGeometry, ClearStartTimes) {
    const double even[] = {0, 0.000004, 0.000256, 0.002916, 0.016384, 0.0625, 0.125424, 0.168196, 0.198976, 0.224964};
    for (int column = 0; column < 10; ++column) {
        EXPECT_NEAR(ComBoardManager::getClearDelay(column, 4), even[column], 5e-7) << column;
        // An odd row mirrors an even one: column 3 starts at even[7] = 0.168196. Column 0 would
        // need even[10], one past the table, so its 0.25 is written out.
        double odd = column == 0 ? 0.25 : even[10 - column];
        EXPECT_NEAR(ComBoardManager::getClearDelay(column, 5), odd, 5e-7) << column;
    }
}

} // namespace
