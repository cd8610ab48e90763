/*
 * Drives pieces over a board of 22 rows and 10 columns, from entering the scene through moves and
 * turns to landing. Tests place a piece, act on it, then compare three views that must agree: the
 * indices of its blocks, the cells held by the static grid, and the number of filled cells, which
 * exposes any left behind. The counter and spawner are recorders, so a landing shows which calls
 * it makes, and in what order, without any line scoring or a new piece. The grid, the recorded
 * sounds and the counter's events outlive a single piece, so tests that loop over landings reset
 * what they compare.
 */
#include "game/Components/PieceFixture.h"

#include "Components/ComBoardManager.h"
#include "Components/ComThunder.h"
#include "Core/GameManager.h"
#include "Core/Notifications.h"

#include <pk/audio/AudioEngine.h>
#include <pk/base/Log.h>
#include <pk/events/NotificationCenter.h>
#include <pk/scene/Sprite.h>

#include <algorithm>

namespace {

const std::string MOVE_SOUND = "sounds/block_rotate_move.mp3";

using PieceEnter = PieceFixture;

TEST_F(PieceEnter, BlocksJoinTheBoardUnderTheBlockParent) {
    ComGroup* piece = addPiece(kShapeT, kAnchorT, 4, 5);
    ASSERT_EQ(piece->getBlocks().size(), 4u);
    EXPECT_EQ(piece->getBlockParent(), blockParent_);
    for (const auto& block : piece->getBlocks()) {
        EXPECT_EQ(block->getParent(), blockParent_);
        // Tag 12 marks a block of a piece still in play; it becomes 13 once the piece leaves its
        // blocks on the board.
        EXPECT_EQ(block->getTag(), 12);
        EXPECT_EQ(block->getLocalZOrder(), -1);
        EXPECT_FLOAT_EQ(block->getScale(), 0.85f);
        EXPECT_TRUE(block->isVisible());
    }
    // An index is the shape's cell plus the (4, 5) the piece was placed at, so {1, 0} stands at
    // {5, 5}. The anchor plays no part until the piece turns.
    EXPECT_EQ(indicesOf(piece), (Indices{{5, 5}, {4, 6}, {5, 6}, {6, 6}}));
    expectRegistered(piece);
    EXPECT_EQ(cellCount(), 4);
}

TEST_F(PieceEnter, OnlyTheMainPieceWritesTheGrid) {
    addPiece({kShapeT, kAnchorT, GROUP_T, false, {}}, 4, 5);
    EXPECT_EQ(cellCount(), 0);
}

TEST_F(PieceEnter, ThundersRideTheFirstBlocksInOrder) {
    // Thunders are handed out by position: entry 0 goes to block 0 and entry 1 to block 1, which
    // leaves the last two blocks plain.
    ComGroup* piece = addPiece({kShapeT, kAnchorT, GROUP_T, true, {{THUNDER1, 0}, {THUNDER2, 0}}}, 4, 5);
    const auto& blocks = piece->getBlocks();
    auto* first = dynamic_cast<ComThunder*>(blocks[0]->getComponent("COMTHUNDER"));
    auto* second = dynamic_cast<ComThunder*>(blocks[1]->getComponent("COMTHUNDER"));
    // The casts give null when the component is absent or of another type, so the test must stop
    // here before the pointers are used.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getThunderType(), THUNDER1);
    EXPECT_EQ(second->getThunderType(), THUNDER2);
    EXPECT_FALSE(ComGroup::isThunder(blocks[2]));
    EXPECT_FALSE(ComGroup::isThunder(blocks[3]));
    EXPECT_EQ(piece->getEThunders(), (std::vector<eThunderType>{THUNDER1, THUNDER2}));
}

TEST_F(PieceEnter, BlocksAboveTheGridAreHiddenAndNotRegistered) {
    // The four blocks stand in rows 20 to 23. Rows 20 and 21 are the top two of the grid; the
    // blocks in 22 and 23 are hidden and take no cell, though they still belong to the piece.
    ComGroup* piece = addPiece(kShapeI, kAnchorI, 0, 20);
    const auto& blocks = piece->getBlocks();
    EXPECT_TRUE(blocks[0]->isVisible());
    EXPECT_TRUE(blocks[1]->isVisible());
    EXPECT_FALSE(blocks[2]->isVisible());
    EXPECT_FALSE(blocks[3]->isVisible());
    EXPECT_EQ(cellCount(), 2);
    EXPECT_TRUE(piece->isFastAble());
    EXPECT_TRUE(piece->isOverHeight());
}

TEST_F(PieceEnter, LeavingTurnsBlocksIntoLandedCells) {
    ComGroup* piece = addPiece(kShapeO, {0, 0}, 2, 0, GROUP_O);
    // The copy holds its own references, so the sprites can still be examined after the piece and
    // its node have gone.
    std::vector<pk::RefPtr<pk::Sprite>> blocks = piece->getBlocks();
    piece->getOwner()->removeFromParent();
    for (const auto& block : blocks) {
        EXPECT_EQ(block->getTag(), 13);
        EXPECT_EQ(block->getParent(), blockParent_);
    }
    EXPECT_EQ(cellCount(), 4);
}

TEST_F(PieceEnter, RemoveCellsFromBoardTakesTheBlocksAway) {
    ComGroup* piece = addPiece(kShapeT, kAnchorT, 4, 5);
    // Unlike leaving the scene, which keeps the blocks as landed cells, this empties the grid
    // cells and removes the sprites as well.
    piece->removeCellsFromBoard();
    EXPECT_TRUE(piece->getBlocks().empty());
    EXPECT_EQ(cellCount(), 0);
    EXPECT_EQ(blockParent_->getChildrenCount(), 1u) << "only the piece's own node is left";
}

TEST_F(PieceEnter, PreviewScaleShrinksOffsetsAndBlocks) {
    ComGroup* piece = ComGroup::create();
    piece->setOffsets({{36, 0}, {0, 36}});
    // The scale is applied to the offsets already set, so a cell step of 36 becomes 36 * 0.6. The
    // blocks get the same factor on top of their usual 0.85.
    piece->setScale(0.6f);
    EXPECT_EQ(piece->getOffsets(), (Cells{{36 * 0.6f, 0}, {0, 36 * 0.6f}}));
    pk::Node* node = pk::Node::create();
    node->addComponent(piece);
    blockParent_->addChild(node);
    EXPECT_FLOAT_EQ(piece->getBlocks()[0]->getScale(), 0.6f * 0.85f);
    // Nothing marked this piece as the main one, so entering the scene writes nothing to the grid.
    EXPECT_EQ(cellCount(), 0);
}

TEST_F(PieceEnter, ColourPictures) {
    struct Case {
        int color;
        TexturePacker picture;
    } cases[] = {{0, TP_BLOCK_BLUE},  {2, TP_BLOCK_PINK},  {5, TP_BLOCK_WHITE},  {6, TP_BLOCK_YELLOW},
                 {7, TP_BLOCK_WHITE}, {8, TP_BLOCK_WHITE}, {-1, TP_BLOCK_WHITE}, {99, TP_BLOCK_WHITE}};
    // The cast lets plain numbers such as -1 and 99 through; they get the same white picture as
    // colour 5.
    for (const auto& c : cases) EXPECT_EQ(ComGroup::getTextureByColor(GROUP_COLOR(c.color)), c.picture) << c.color;
}

TEST_F(PieceEnter, CentrePointIsTwoCellsAboveTheTop) {
    ComGroup* t = addPiece(kShapeT, kAnchorT, 4, 5);
    // Offsets are in points, 36 to a cell. The T spans 0 to 72 across, with its middle at 36, and
    // its top offset is 36, to which two cells are added.
    EXPECT_EQ(t->getCenterPos(), pk::Vec2(36, 36 + 72));
    ComGroup* low = addPiece({{{-2, -3}, {-1, -3}}, {0, 0}, GROUP_V, false, {}}, 4, 10);
    // Here x runs from -72 to -36, but the largest value is raised to 0, so the middle is -36
    // rather than -54. The largest y, -108, is raised to 0 in the same way, which leaves the 72 of
    // the two added cells.
    EXPECT_EQ(low->getCenterPos(), pk::Vec2(-36, 72)) << "largest values are taken no lower than 0";
}

using PieceMoves = PieceFixture;

TEST_F(PieceMoves, SidewaysMoveUpdatesTheGridAndRefusalIsSilent) {
    ComGroup* piece = addPiece(kShapeT, kAnchorT, 0, 5);
    Indices start = indicesOf(piece);
    piece->doMoveLeft();
    EXPECT_EQ(indicesOf(piece), start);
    EXPECT_TRUE(played().empty());

    piece->doMoveRight();
    EXPECT_EQ(indicesOf(piece), (Indices{{2, 5}, {1, 6}, {2, 6}, {3, 6}}));
    EXPECT_EQ(played(), std::vector<std::string>{MOVE_SOUND});
    // The old and new layouts share {1, 6} and {2, 6}. The move has to empty the old cells before
    // it fills the new ones, or the shared cells would be lost; this cell and the count of 4 check
    // both sides of that.
    EXPECT_EQ(ComBoardManager::getCell(0, 6), nullptr);
    expectRegistered(piece);
    EXPECT_EQ(cellCount(), 4);
}

TEST_F(PieceMoves, AnotherCellStopsASidewaysMove) {
    // The block at {3, 6} would have to enter this cell, so the whole piece stays put, without a
    // sound.
    putCell(4, 6);
    ComGroup* piece = addPiece(kShapeT, kAnchorT, 1, 5);
    piece->doMoveRight();
    EXPECT_EQ(indicesOf(piece), (Indices{{2, 5}, {1, 6}, {2, 6}, {3, 6}}));
    EXPECT_TRUE(played().empty());
}

TEST_F(PieceMoves, SoftStepsCountAndGravityStepsEndTheSoftDrop) {
    ComGroup* piece = addPiece(kShapeO, {0, 0}, 4, 10, GROUP_O);
    counter_->setIsSoftDrop(true);
    piece->doMoveDown(true);
    piece->doMoveDown(true);
    EXPECT_EQ(counter_->getSoftDistance(), 2);
    EXPECT_TRUE(counter_->getIsSoftDrop());
    // A single gravity step clears both the distance and the flag, yet the piece still falls:
    // three steps in all take it from row 10 to row 7.
    piece->doMoveDown(false);
    EXPECT_EQ(counter_->getSoftDistance(), 0);
    EXPECT_FALSE(counter_->getIsSoftDrop());
    EXPECT_EQ(indicesOf(piece), (Indices{{4, 7}, {5, 7}, {4, 8}, {5, 8}}));
    expectRegistered(piece);
    EXPECT_EQ(cellCount(), 4);
}

struct RotationCase {
    const char* name;
    Cells shape;
    pk::Vec2 anchor;
    int column, row;
    // Quarter turns made before the turn under test, to give the piece its starting layout.
    int turnedBefore;
    Indices obstacles;
    Indices after;
};

class PieceRotation : public PieceFixture, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(PieceRotation, TurnsOrKicksOrStays) {
    const RotationCase& c = GetParam();
    for (auto [column, row] : c.obstacles) putCell(column, row);
    // Every case runs as GROUP_I, the T shapes too, so the outcome rests on cells and anchor.
    // GROUP_O would not do, since such a piece refuses to turn.
    ComGroup* piece = addPiece(c.shape, c.anchor, c.column, c.row, GROUP_I);
    piece->rotateWithAngle(c.turnedBefore);
    // The turn above makes no sound, as the single sound expected later shows. The board is
    // brought up to date before the starting indices are read.
    piece->updateBoard();
    Cells offsetsBefore = piece->getOffsets();
    Indices before = indicesOf(piece);

    piece->doRotate();

    EXPECT_EQ(played(), std::vector<std::string>{MOVE_SOUND}) << "the sound plays whatever the outcome";
    EXPECT_EQ(indicesOf(piece), c.after.empty() ? before : c.after);
    if (c.after.empty()) {
        EXPECT_EQ(piece->getOffsets(), offsetsBefore);
    }
    expectRegistered(piece);
    Indices now = indicesOf(piece);
    int inGrid = int(std::count_if(now.begin(), now.end(), [](auto index) { return index.second < 22; }));
    EXPECT_EQ(cellCount(), int(c.obstacles.size()) + inGrid);
}

// Turned at the left wall about its second cell, the bar would reach from column 1 to column -3.
// It would need three kicks, one more than a turn may make.
const Cells BAR_OF_FIVE = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}};

// An empty `after` means the piece is left exactly as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, PieceRotation,
    ::testing::Values(
        RotationCase{
            "TTurnsAboutItsAnchorKeepingBlockOrder", kShapeT, kAnchorT, 4, 5, 0, {}, {{6, 6}, {5, 5}, {5, 6}, {5, 7}}},
        RotationCase{"IAtTheRightWallKicksOneCell", kShapeI, kAnchorI, 9, 5, 0, {}, {{9, 6}, {8, 6}, {7, 6}, {6, 6}}},
        RotationCase{"IAtTheRightWallKicksTwoCells", kShapeI, kAnchorI, 9, 5, 2, {}, {{6, 6}, {7, 6}, {8, 6}, {9, 6}}},
        RotationCase{"IAtTheLeftWallKicksTwoCells", kShapeI, kAnchorI, 0, 5, 0, {}, {{3, 6}, {2, 6}, {1, 6}, {0, 6}}},
        RotationCase{"KickedPlaceTakenLeavesIUpright", kShapeI, kAnchorI, 9, 5, 0, {{6, 6}}, {}},
        RotationCase{"ThirdKickIsRefused", BAR_OF_FIVE, kAnchorI, 0, 5, 0, {}, {}},
        RotationCase{"FloorBlocksTheTurn", kShapeI, kAnchorI, 4, -1, 1, {}, {}},
        RotationCase{"CellBlocksTheTurn", kShapeT, kAnchorT, 4, 5, 0, {{5, 7}}, {}},
        RotationCase{
            "BlockAboveTheGridDoesNotBlock", kShapeI, kAnchorI, 4, 20, 1, {}, {{4, 22}, {4, 21}, {4, 20}, {4, 19}}}),
    [](const ::testing::TestParamInfo<RotationCase>& param) { return std::string(param.param.name); });

TEST_F(PieceMoves, FourTurnsBringBackTheFirstLayout) {
    ComGroup* piece = addPiece(kShapeT, kAnchorT, 4, 5);
    Cells first = piece->getOffsets();
    Indices firstIndices = indicesOf(piece);
    for (int i = 0; i < 4; ++i) piece->doRotate();
    // The comparison is on the offsets themselves, so repeated turns must not build up rounding
    // errors.
    EXPECT_EQ(piece->getOffsets(), first);
    EXPECT_EQ(indicesOf(piece), firstIndices);
    expectRegistered(piece);
    EXPECT_EQ(cellCount(), 4);
}

TEST_F(PieceMoves, OPieceDoesNotTurnOrSound) {
    ComGroup* piece = addPiece(kShapeO, {0, 0}, 4, 5, GROUP_O);
    Cells offsets = piece->getOffsets();
    // An O returns before the sound is played, unlike a blocked turn of another piece, which is
    // still heard.
    piece->doRotate();
    EXPECT_EQ(piece->getOffsets(), offsets);
    EXPECT_TRUE(pk::AudioEngine::recordedCalls().empty());
}

using PieceLanding = PieceFixture;

// The count includes the refused step: one more than the rows fallen.
TEST_F(PieceLanding, HardDropReportsDistanceAndSound) {
    struct Case {
        int row;
        int distance;
        std::string sound;
    } cases[] = {
        {0, 1, "sounds/block_landing.mp3"}, {1, 2, "sounds/block_fall.mp3"}, {10, 11, "sounds/block_fall.mp3"}};
    for (const auto& c : cases) {
        // The last round's landed blocks would stop this piece higher up, and its sounds and
        // events would spoil the exact comparisons below.
        ComBoardManager::resetBoards(22, 10);
        pk::AudioEngine::clearRecordedCalls();
        counter_->events.clear();
        ComGroup* piece = addPiece(kShapeT, kAnchorT, 4, c.row);
        // Landing takes the node out of its parent, so this reference keeps it alive for the check
        // on its parent.
        pk::RefPtr<pk::Node> node(piece->getOwner());
        piece->doMoveBottom();
        // The recorder copies distance and flag inside countDropScore. The landing has to report
        // the score before it resets them, which the checks for 0 and false further down confirm.
        EXPECT_EQ(counter_->dropDistanceSeen, c.distance) << "from row " << c.row;
        EXPECT_TRUE(counter_->hardDropSeen);
        // The point is the landed node's position plus the T's centre offset of (36, 108), so the
        // score appears above where the piece came to rest.
        EXPECT_EQ(counter_->dropPoint, ComBoardManager::GetPosFromIndex(pk::Vec2(4, 0)) + pk::Vec2(36, 108));
        EXPECT_EQ(counter_->events, (std::vector<std::string>{"countDropScore", "emptyCount"}));
        EXPECT_EQ(played(), std::vector<std::string>{c.sound});
        EXPECT_EQ(counter_->getDropDistance(), 0);
        EXPECT_FALSE(counter_->getIsHardDrop());
        EXPECT_EQ(node->getParent(), nullptr) << "the landed piece removes its node";
        EXPECT_EQ(ComBoardManager::getCell(5, 0)->getTag(), 13);
    }
    EXPECT_EQ(spawner_->spawned, 3);
}

TEST_F(PieceLanding, HardDropLogsAndDoesNothingOnceTheGameIsOver) {
    std::vector<std::string> lines;
    pk::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    ComGroup* piece = addPiece(kShapeT, kAnchorT, 4, 10);
    GameManager::getInstance()->setGameOver(true);
    piece->doMoveBottom();
    // The sink writes to a local vector, so it has to be taken off before that vector goes out of
    // scope.
    pk::setLogSink({});
    EXPECT_EQ(lines, std::vector<std::string>{"cpp ComGroup::doMoveBottom"});
    EXPECT_EQ(indicesOf(piece), (Indices{{5, 10}, {4, 11}, {5, 11}, {6, 11}}));
    EXPECT_TRUE(counter_->events.empty());
    EXPECT_EQ(spawner_->spawned, 0);
}

TEST_F(PieceLanding, HardDropOfAPieceThatHasNotEnteredReturns) {
    ComGroup* piece = ComGroup::create();
    piece->setOffsets(kShapeT);
    // This parent is not part of the scene, so the piece is attached to a node but never enters,
    // and the drop must return without moving that node.
    pk::RefPtr<pk::Node> offStage(pk::Node::create());
    pk::Node* node = pk::Node::create();
    node->addComponent(piece);
    offStage->addChild(node);
    piece->doMoveBottom();
    EXPECT_EQ(node->getPosition(), pk::Vec2());
    EXPECT_EQ(spawner_->spawned, 0);
}

TEST_F(PieceLanding, LandingSoundFollowsTheDropFlags) {
    struct Case {
        bool hard;
        int dropDistance;
        bool soft;
        int softDistance;
        std::string sound;
    } cases[] = {
        {true, 5, false, 0, "sounds/block_fall.mp3"},        {true, 1, false, 0, "sounds/block_landing.mp3"},
        {false, 0, true, 3, "sounds/block_rotate_move.mp3"}, {false, 0, true, 1, "sounds/block_landing.mp3"},
        {true, 2, true, 3, "sounds/block_fall.mp3"},         {false, 0, false, 0, "sounds/block_landing.mp3"},
    };
    for (const auto& c : cases) {
        ComBoardManager::resetBoards(22, 10);
        pk::AudioEngine::clearRecordedCalls();
        ComGroup* piece = addPiece(kShapeO, {0, 0}, 4, 0, GROUP_O);
        counter_->setIsHardDrop(c.hard);
        counter_->setDropDistance(c.dropDistance);
        counter_->setIsSoftDrop(c.soft);
        counter_->setSoftDistance(c.softDistance);
        // The piece already rests on row 0, so this step is refused and lands it. The flags have
        // to be set beforehand because the landing reads them and then resets them.
        piece->doMoveDown(c.soft);
        EXPECT_EQ(played(), std::vector<std::string>{c.sound}) << c.hard << c.dropDistance << c.soft << c.softDistance;
        EXPECT_FALSE(counter_->getIsSoftDrop());
        EXPECT_EQ(counter_->getSoftDistance(), 0);
    }
}

TEST_F(PieceLanding, ClearingLandingCountsRowsAndSpawnsTheNext) {
    fillRow(0, 4);
    fillRow(1, 4);
    ComGroup* piece = addPiece(kShapeI, kAnchorI, 4, 3);
    piece->doMoveBottom();
    // A landing that clears rows reports just the rows: neither countDropScore nor emptyCount is
    // called, even after a hard drop.
    EXPECT_EQ(counter_->events, std::vector<std::string>{"countUpLine 2"});
    EXPECT_EQ(cellCount(), 2) << "the I's top two blocks fall into rows 0 and 1";
    EXPECT_EQ(spawner_->spawned, 1);
    EXPECT_EQ(played().back(), "sounds/block_fall.mp3");
}

TEST_F(PieceLanding, NormalLandingFlashesEachBlock) {
    ComGroup* piece = addPiece(kShapeO, {0, 0}, 4, 0, GROUP_O);
    piece->doMoveDown(false);
    int flashes = 0;
    for (pk::Node* child : blockParent_->getChildren()) flashes += child->getLocalZOrder() == 99;
    EXPECT_EQ(flashes, 4);
    // At 60 frames a second, 24 frames are 0.4 seconds, the full length of the flash.
    frames(24); // 0.15 in, 0.1 held, 0.15 out
    for (pk::Node* child : blockParent_->getChildren()) EXPECT_NE(child->getLocalZOrder(), 99);
}

// A block above the top ends the game even though the others complete rows, which stay.
TEST_F(PieceLanding, LandingAboveTheBoardEndsTheGame) {
    for (int row = 19; row < 22; ++row) fillRow(row, 9);
    putCell(9, 18);
    ComGroup* piece = addPiece(kShapeI, kAnchorI, 9, 19);
    pk::RefPtr<pk::Node> observer(pk::Node::create());
    int preover = 0;
    pk::NotificationCenter::getInstance()->addObserver(observer.get(), notify::PREOVER, [&preover] { ++preover; });

    piece->doMoveDown(false);
    // The callback refers to a local counter, so it must be unregistered before the test returns.
    pk::NotificationCenter::getInstance()->removeAllObservers(observer.get());

    EXPECT_EQ(preover, 1);
    EXPECT_TRUE(GameManager::getInstance()->isGameOver());
    EXPECT_EQ(played(), std::vector<std::string>{"sounds/no_more_move.mp3"});
    EXPECT_TRUE(ComBoardManager::IsRowFull(19));
    EXPECT_TRUE(ComBoardManager::IsRowFull(21));
    EXPECT_TRUE(counter_->events.empty());
    EXPECT_EQ(spawner_->spawned, 0);
    EXPECT_EQ(piece->getOwner()->getParent(), blockParent_) << "the piece's node stays";
}

} // namespace
