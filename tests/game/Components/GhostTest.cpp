#include "game/Components/SpawnerFixture.h"

#include "Components/ComBoardManager.h"
#include "Components/ComHint.h"

#include <pk/events/KeyCode.h>
#include <pk/scene/Sprite.h>

#include <functional>

namespace {

using Key = pk::KeyCode;

class Ghost : public SpawnerFixture {
protected:
    /// A T piece brought down into the board, with the ghost placed for it.
    void startT(int rowsDown) {
        // The T spawns with its foot in row 22 and its arms in row 23, above the top row 21. Three
        // presses bring the whole piece inside the grid.
        start({GROUP_T});
        for (int i = 0; i < rowsDown; ++i) press(Key::DownArrow);
        play(1);
    }

    ComHint* hint() { return dynamic_cast<ComHint*>(spawner_->getGhostNode()->getComponent("COMHINT")); }

    /// The ghost node moved up by `cells` rows, its blocks with it.
    void liftGhost(float cells) {
        pk::Node* node = spawner_->getGhostNode();
        node->setPosition(node->getPosition() + pk::Vec2(0, cells * ComBoardManager::SizeCell));
        ghost()->updatePositionChildren();
    }
};

// A change made under a still piece, and where the ghost must stand once it is seen.
struct GhostStep {
    const char* change;
    std::function<void()> make;
    Indices ghost;
};

TEST_F(Ghost, RestsOnTheFloorOfAnEmptyBoardDimmedAndOffTheGrid) {
    startT(3);
    EXPECT_EQ(indicesOf(ghost()), (Indices{{5, 0}, {4, 1}, {5, 1}, {6, 1}}));
    for (const auto& block : ghost()->getBlocks()) {
        EXPECT_EQ(block->getOpacity(), 50);
        EXPECT_EQ(ComBoardManager::getCell(5, 0), nullptr);
    }
    EXPECT_EQ(cellCount(), 4) << "only the falling piece stands in the grid, and its own cells did not stop the ghost";
}

TEST_F(Ghost, RestsOnTheStackBelowThePiece) {
    putCell(4, 0);
    putCell(5, 0);
    putCell(5, 1);
    putCell(5, 2);
    putCell(6, 5);
    startT(3);
    // Column 5 stands three high, column 6 five high: the T's right arm stops on (6, 5).
    EXPECT_EQ(indicesOf(ghost()), (Indices{{5, 5}, {4, 6}, {5, 6}, {6, 6}}));
}

TEST_F(Ghost, FollowsTheTurnAndTheColumnOfThePiece) {
    startT(3);
    press(Key::UpArrow);
    press(Key::RightArrow);
    EXPECT_EQ(indicesOf(ghost()), (Indices{{5, 0}, {4, 1}, {5, 1}, {6, 1}})) << "not until the next frame";
    // The turned T reaches one cell below its centre, so on the empty floor the centre rests in
    // row 1.
    play(1);
    // The turned T stands on its stem's foot: (2,1) (1,0) (1,1) (1,2) from the lowest cell.
    EXPECT_EQ(indicesOf(ghost()), (Indices{{7, 1}, {6, 0}, {6, 1}, {6, 2}}));
}

TEST_F(Ghost, CoversThePieceThatRestsWhereItWouldLand) {
    putCell(5, 10);
    startT(0);
    // Eleven rows down from 22 puts the foot in row 11, directly on the cell at (5, 10).
    for (int i = 0; i < 11; ++i) press(Key::DownArrow); // the T's foot now sits on (5, 10)
    play(1);
    ASSERT_EQ(indicesOf(falling()), (Indices{{5, 11}, {4, 12}, {5, 12}, {6, 12}}));
    EXPECT_EQ(indicesOf(ghost()), indicesOf(falling()));
}

TEST_F(Ghost, EveryNewPieceGetsOneFreshGhost) {
    startT(0);
    for (int landing = 0; landing < 3; ++landing) {
        pk::RefPtr<pk::Node> old = spawner_->getGhostNode();
        std::vector<pk::RefPtr<pk::Sprite>> oldBlocks = ghost()->getBlocks();
        press(Key::Space);
        EXPECT_EQ(old->getParent(), nullptr);
        for (const auto& block : oldBlocks) EXPECT_EQ(block->getParent(), nullptr);
        ASSERT_NE(hint(), nullptr);
        EXPECT_EQ(hint()->getTarget(), spawner_->getCurrentNode());
        EXPECT_EQ(ghost()->getBlocks().size(), 4u);
        const Indices atOnce = indicesOf(ghost());
        play(1);
        EXPECT_EQ(indicesOf(ghost()), atOnce) << "in place on the frame its piece appears";
    }
}

// A still piece over a board that changes: every change the landing depends on is seen on the
// next frame, whoever made it.
TEST_F(Ghost, LooksAgainWhenTheBoardOrItsOwnPlaceChangesUnderAStillPiece) {
    startT(3);
    const auto take = [](int column, int row) {
        ComBoardManager::Boards[column][row]->removeFromParent();
        ComBoardManager::Boards[column][row] = nullptr;
    };
    const Indices onTheFloor{{5, 0}, {4, 1}, {5, 1}, {6, 1}};
    const Indices onTheCell{{5, 1}, {4, 2}, {5, 2}, {6, 2}};
    const GhostStep steps[] = {
        {"a cell comes under the stem", [this] { putCell(5, 0); }, onTheCell},
        {"a higher cell comes under an arm", [this] { putCell(6, 4); }, {{5, 4}, {4, 5}, {5, 5}, {6, 5}}},
        {"the higher cell goes", [&] { take(6, 4); }, onTheCell},
        {"the ghost is moved away", [this] { liftGhost(3); }, onTheCell},
        {"one of its blocks is moved away",
         [this] {
             pk::Sprite* block = ghost()->getBlocks().front();
             block->setPosition(block->getPosition() + pk::Vec2(ComBoardManager::SizeCell, 0));
         },
         onTheCell},
        {"the board is emptied", [] { ComBoardManager::resetBoards(22, 10); }, onTheFloor},
    };
    for (const GhostStep& step : steps) {
        step.make();
        play(1);
        EXPECT_EQ(indicesOf(ghost()), step.ghost) << step.change;
    }
}

// The spawner enters a new ghost once more after it joins the board: entering again lands it as
// a fresh slide would, at once, whatever changed since its last slide.
TEST_F(Ghost, EnteringAgainLandsItAsAFreshSlideWould) {
    startT(3);
    const Indices onTheCell{{5, 1}, {4, 2}, {5, 2}, {6, 2}};
    const GhostStep steps[] = {
        {"nothing", [] {}, {{5, 0}, {4, 1}, {5, 1}, {6, 1}}},
        {"a cell comes under the stem", [this] { putCell(5, 0); }, onTheCell},
        {"the ghost is moved up", [this] { liftGhost(3); }, onTheCell},
    };
    ASSERT_NE(hint(), nullptr);
    for (const GhostStep& step : steps) {
        step.make();
        hint()->onEnter();
        EXPECT_EQ(indicesOf(ghost()), step.ghost) << step.change;
        for (const auto& block : ghost()->getBlocks()) EXPECT_EQ(block->getOpacity(), 50) << step.change;
    }
}

TEST_F(Ghost, WithoutATargetPieceItStaysPut) {
    startT(3);
    pk::Node* target = spawner_->getCurrentNode();
    const Indices resting = indicesOf(ghost());
    target->removeComponent("COMGROUP");
    EXPECT_FALSE(hint()->isValidGridPos());
    play(1);
    EXPECT_EQ(indicesOf(ghost()), resting);
}

} // namespace
