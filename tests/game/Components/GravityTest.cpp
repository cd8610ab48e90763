/*
 * Tests how fast pieces fall by themselves. The level sets the time per row, and a piece takes its
 * pace when it is created, so tests that change the level bring in a new piece through the hold
 * before they count frames. Rows are then checked one frame before and exactly on the expected
 * step.
 */
#include "game/Components/SpawnerFixture.h"

#include "Components/ComBoardManager.h"
#include "Components/ComSwipeDetect.h"
#include "Core/GameManager.h"

namespace {

GameManager* game() { return GameManager::getInstance(); }

using Gravity = SpawnerFixture;

TEST_F(Gravity, FallingTimeFollowsTheLevelUpToTheMaximumSpeed) {
    // The speed is 1 row per second plus 0.2 for each level above 1, capped at 3. Level 6 gives 1
    // + 5 * 0.2 = 2 rows per second, or 0.5 s a row; level 11 reaches the cap, so level 40 is no
    // faster.
    struct Case {
        int level;
        float seconds;
    } cases[] = {{1, 1.0f}, {2, 1 / 1.2f}, {6, 0.5f}, {11, 1 / 3.0f}, {40, 1 / 3.0f}};
    for (const Case& c : cases) {
        game()->setLevel(c.level);
        EXPECT_FLOAT_EQ(ComSwipeDetect::getFallingTime(), c.seconds) << "level " << c.level;
    }
}

TEST_F(Gravity, APieceLeftAloneFallsOneRowPerFallingTime) {
    struct Case {
        int level;
        int framesPerRow;
    } cases[] = {{1, 60}, {6, 30}, {11, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        game()->setLevel(c.level);
        if (!spawner_->getCurrentNode()) start({GROUP_I});
        else spawner_->HoldBlockRight(); // a new piece, which reads the level's pace
        const int row = bottomRow(falling());
        play(c.framesPerRow - 1);
        EXPECT_EQ(bottomRow(falling()), row);
        play(1);
        EXPECT_EQ(bottomRow(falling()), row - 1);
        play(2 * c.framesPerRow);
        EXPECT_EQ(bottomRow(falling()), row - 3);
    }
}

TEST_F(Gravity, APiecePausedOrLockedOrAfterTheEndDoesNotFall) {
    start({GROUP_I});
    for (const PlayStopper& c : PlayStoppers) {
        SCOPED_TRACE(c.name);
        const int row = bottomRow(falling());
        c.hold(true);
        // At 60 frames a row, 200 frames would otherwise take the piece down three rows.
        play(200);
        EXPECT_EQ(bottomRow(falling()), row);
        c.hold(false);
        play(60);
        EXPECT_EQ(bottomRow(falling()), row - 1) << "the timer resumes where it stopped";
    }
}

TEST_F(Gravity, ThePieceLandsOnTheFloorAndTheNextOneComesIn) {
    start({GROUP_O});
    game()->setLevel(11);
    spawner_->HoldBlockRight();
    spawner_->HoldBlockRight(); // back at the spawn point at level 11's pace
    // Holding the reference keeps the old node's address from being reused, which would spoil the
    // comparison below.
    pk::RefPtr<pk::Node> first = spawner_->getCurrentNode();
    // 20 frames for each of the 22 rows bring the piece from row 22 to row 0. It takes one more
    // full period, with no room left to fall, before it lands.
    play(20 * 22);
    EXPECT_EQ(landedCells(), 0) << "22 rows down, on the floor";
    play(20);
    EXPECT_EQ(landedCells(), 4);
    EXPECT_NE(spawner_->getCurrentNode(), first.get());
    for (auto [column, row] : Indices{{5, 0}, {6, 0}, {5, 1}, {6, 1}})
        EXPECT_NE(ComBoardManager::getCell(column, row), nullptr) << column << "," << row;
}

} // namespace
