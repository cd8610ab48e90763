/*
 * Drives the spawner on a real board and follows a piece's record from the queue to the falling
 * piece, its ghost, its previews and the hold slot. A GroupInfo is drawn into the queue, becomes
 * the current record when its piece comes in, and changes places with the hold record on a swap.
 * Tests compare these records with the nodes built from them and with the cells on the board. They
 * share the GameManager singleton, which carries the held piece, the game-over flag and the touch
 * lock. Play needs start() to fill the pool first; tests that build shapes or draw records
 * directly do without it.
 */
#include "game/Components/SpawnerFixture.h"

#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"
#include "Core/Notifications.h"
#include "Gameplay/LayerMainGameplay.h"
#include "support/UnexpectedAssertions.h"

#include <pk/base/Log.h>
#include <pk/base/Random.h>
#include <pk/events/KeyCode.h>
#include <pk/events/NotificationCenter.h>
#include <pk/scene/Sprite.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace {

GameManager* game() { return GameManager::getInstance(); }

// Every node under the spawner's node that carries a piece: falling, ghost and previews.
int pieceNodeCount(const pk::Node* spawnerNode) {
    int count = 0;
    // The comparison counts as 0 or 1, so a child for which pieceOf gives null adds nothing.
    for (const pk::Node* child : spawnerNode->getChildren()) count += ComSpawner::pieceOf(child) != nullptr;
    return count;
}

// Preview positions come from products with 0.6f, which binary floats cannot hold exactly, so each
// axis may be off by a thousandth.
void expectNear(const pk::Vec2& actual, const pk::Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

// Each entry gets 0 as its second member. The result is compared as a vector, so order and repeats
// count.
std::vector<ThunderInfo> thunders(std::initializer_list<eThunderType> types) {
    std::vector<ThunderInfo> list;
    for (eThunderType type : types) list.push_back({type, 0});
    return list;
}

using SpawnerQueue = SpawnerFixture;

TEST_F(SpawnerQueue, OneRecordAndOnePreviewAfterEverySpawn) {
    start();
    for (int landing = 0; landing < 6; ++landing) {
        SCOPED_TRACE(landing);
        ASSERT_EQ(spawner_->getQueue().size(), 1u);
        ASSERT_EQ(spawner_->getQueueNodes().size(), 1u);
        pk::Node* preview = spawner_->getQueueNodes()[0];
        EXPECT_EQ(preview->getParent(), blockParent_);
        EXPECT_EQ(ComSpawner::pieceOf(preview)->getGroupType(), spawner_->getQueue()[0].type);
        EXPECT_EQ(pieceNodeCount(blockParent_), 3) << "falling piece, ghost, next preview";
        // A copy, because the key press below uses up this record and puts a new one at index 0.
        const GroupInfo queued = spawner_->getQueue()[0];
        // Space lands the piece and brings in the queued one within this call, so the checks can
        // follow without playing a frame.
        press(pk::KeyCode::Space);
        EXPECT_EQ(spawner_->getGCurrentInfo(), queued) << "the queued piece comes in";
        EXPECT_EQ(falling()->getGroupType(), queued.type);
    }
    // Every classic shape has four cells, so six landings leave 24. A cleared row would have taken
    // some away.
    EXPECT_EQ(landedCells(), 6 * 4);
}

TEST_F(SpawnerQueue, PreviewsStandInTheNextAndHoldBoxes) {
    start({GROUP_I});
    spawner_->HoldBlockRight();
    const pk::Vec2 windowCentre(320, 568);
    // The I's cells average (0, 1.5) cells; the preview shows them at 0.6.
    const pk::Vec2 cellsCentre(0, 54 * 0.6f);
    const std::pair<pk::Node*, int> previews[] = {{spawner_->getQueueNodes()[0], 3}, {spawner_->getHoldNode(), 5}};
    for (const auto& [node, slot] : previews) {
        const pk::Vec2 box = windowCentre + LayerMainGameplay::boxCentre(slot);
        // A node's position is not the middle of what is seen. A cell is 36 units, so the I's
        // middle lies 1.5 * 36 = 54 above the node, or 32.4 at preview size.
        const pk::Vec2 shown = node->getPosition() + cellsCentre;
        EXPECT_NEAR(shown.x, box.x, 5) << "box " << slot;
        EXPECT_NEAR(shown.y, box.y, 12) << "box " << slot;
    }
}

TEST_F(SpawnerQueue, PreviewsSitCentredOnTheirSlotsAndStayOffTheBoard) {
    start({GROUP_I});
    // The slot's centre is (574, 778). Lowering the node by 54 * 0.6 = 32.4 puts it at (574,
    // 745.6), and the middle of the shown cells on the slot.
    pk::Node* next = spawner_->getQueueNodes()[0];
    // The I's cells average (0, 1.5) cells; the preview shows them at 0.6.
    expectNear(next->getPosition(), pk::Vec2(320 + 254, 568 + 210) - pk::Vec2(0, 54 * 0.6f));
    ComGroup* preview = ComSpawner::pieceOf(next);
    EXPECT_FALSE(preview->getIsMain());
    EXPECT_FLOAT_EQ(preview->getBlocks()[0]->getScale(), 0.6f * 0.85f);
    // The I's last block is three cells up: 3 * 36 = 108, shrunk to 64.8. Offsets shrink by 0.6
    // alone, while the block's own scale is 0.6 * 0.85 = 0.51.
    expectNear(preview->getOffsets()[3], pk::Vec2(0, 108 * 0.6f));

    // The hold slot follows the same rule: its centre is (574, 338), so the node stands at (574,
    // 305.6).
    spawner_->HoldBlockRight();
    expectNear(spawner_->getHoldNode()->getPosition(), pk::Vec2(320 + 254, 568 - 230) - pk::Vec2(0, 54 * 0.6f));
    EXPECT_EQ(cellCount(), 0) << "previews never write the grid, and the new piece is still above it";
}

// Colours and angles come from rand() seeded with 0, types from the engine's seeded generator.
TEST_F(SpawnerQueue, ColoursAndAnglesRepeatTypesFollowTheEngineSeed) {
    // Both generators are seeded afresh on each call, and a new spawner is used, so no earlier
    // draw can shift the sequence. Only the engine's seed differs between calls.
    auto draw = [](uint32_t seed) {
        pk::cSrand(0);
        pk::seedRandomEngine(seed);
        ComSpawner* spawner = ComSpawner::create();
        for (GROUP_TYPE type : kClassicPool) spawner->addTypeToPool(type);
        std::vector<GroupInfo> drawn;
        for (int i = 0; i < 30; ++i) {
            spawner->initQueue();
            // The record has to be copied before the swap, while it still stands at the front of
            // the queue.
            drawn.push_back(spawner->getQueue()[0]);
            spawner->swapQueueToCurrent();
        }
        return drawn;
    };
    // Seed 11 runs twice to show that whole records repeat. Seed 12 shows what depends on the
    // engine's seed: the types may change, the colours and angles may not.
    const auto first = draw(11), again = draw(11), other = draw(12);
    EXPECT_EQ(first, again);
    std::vector<int> firstTypes, otherTypes;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].color, other[i].color) << i;
        EXPECT_EQ(first[i].angle, other[i].angle) << i;
        EXPECT_GE(first[i].color, COLOR_BLUE);
        EXPECT_LE(first[i].color, COLOR_OTHER);
        EXPECT_GE(first[i].angle, 0);
        EXPECT_LE(first[i].angle, 3);
        EXPECT_TRUE(first[i].thunders.empty());
        firstTypes.push_back(first[i].type);
        otherTypes.push_back(other[i].type);
    }
    // Two seeds can agree on single draws, so the thirty types are compared as whole lists.
    EXPECT_NE(firstTypes, otherTypes);
}

TEST_F(SpawnerQueue, TypesComeOnlyFromThePoolAndEachEntryCounts) {
    pk::seedRandomEngine(5);
    spawner_->addTypeToPool(GROUP_V);
    spawner_->addTypeToPool(GROUP_H);
    std::multiset<GROUP_TYPE> seen;
    for (int i = 0; i < 200; ++i) seen.insert(spawner_->getRandomType());
    // The two counts adding up to all 200 draws shows that no type from outside the pool came up.
    EXPECT_EQ(seen.count(GROUP_V) + seen.count(GROUP_H), 200u);
    // Even odds give about 100 of each, so more than 60 leaves wide room for chance while still
    // catching an entry that is hardly drawn. The fixed seed makes the result repeat.
    EXPECT_GT(seen.count(GROUP_V), 60u);
    EXPECT_GT(seen.count(GROUP_H), 60u);
}

TEST_F(SpawnerQueue, AnEmptyPoolIsReportedAndMakesNoPiece) {
    std::vector<std::string> lines;
    // The sink and the assertion counter must be in place before start(), or a report made while
    // play begins would be missed.
    pk::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    pktest::ExpectAssertions expected;
    start({});
    press(pk::KeyCode::Space);
    // The sink holds a reference to the local list, so it is taken out before that list goes away.
    pk::setLogSink({});
    bool reported = false;
    for (const auto& line : lines) reported |= line.find("type pool is empty") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(expected.count(), 2);
    EXPECT_EQ(spawner_->getCurrentNode(), nullptr);
    EXPECT_EQ(spawner_->getGhostNode(), nullptr);
    EXPECT_TRUE(spawner_->getQueueNodes().empty());
    EXPECT_EQ(pieceNodeCount(blockParent_), 0);
}

TEST_F(SpawnerQueue, NothingSpawnsOnceTheGameIsOver) {
    start();
    // Holding a reference keeps the old node alive, so a new node could not take its address and
    // pass for it in the comparison below.
    pk::RefPtr<pk::Node> before = spawner_->getCurrentNode();
    const GroupInfo queued = spawner_->getQueue()[0];
    game()->setGameOver(true);
    spawner_->SpawnNext();
    EXPECT_EQ(spawner_->getCurrentNode(), before.get());
    EXPECT_EQ(spawner_->getQueue()[0], queued);
}

TEST_F(SpawnerQueue, ShapesAreBuiltFromTheRecordAndInvalidRecordsBuildNothing) {
    spawner_->setCounter(counter_);
    // Built directly from a record, without pool, queue or start(), so each value checked below
    // can only come from the record or from the counter set above.
    ComGroup* piece = spawner_->getGroupByType({COLOR_PINK, GROUP_T, 2, thunders({THUNDER2})}, false);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getGroupColor(), COLOR_PINK);
    EXPECT_EQ(piece->getComCounter(), counter_);
    EXPECT_EQ(piece->getThunders(), thunders({THUNDER2}));
    EXPECT_EQ(piece->getAnchorIndex(), pk::Vec2(1, 1));
    // One cell is 36 units, so at angle 2 the T's first block stands one column to the right of
    // the piece's position.
    EXPECT_EQ(piece->getOffsets()[0], pk::Vec2(36, 0));
    // With the second argument true, the same record gives a shape without its thunders.
    EXPECT_TRUE(spawner_->getGroupByType({COLOR_PINK, GROUP_T, 2, thunders({THUNDER2})}, true)->getThunders().empty());

    // Besides the NONE members, the list has numbers outside the enums, such as -3, -1 and 99, so
    // testing for NONE alone would not be enough. Each record but the first breaks just one field.
    const GroupInfo invalid[] = {
        {},
        {COLOR_NONE, GROUP_T, 0, {}},
        {COLOR_RED, GROUP_NONE, 0, {}},
        {COLOR_RED, GROUP_T, -1, {}},
        {GROUP_COLOR(-3), GROUP_T, 0, {}},
        {COLOR_RED, GROUP_TYPE(99), 0, {}},
        {COLOR_RED, GROUP_TYPE(-1), 0, {}},
    };
    // The check and the builder must agree: what checkIsValidGroup refuses, getGroupByType answers
    // with null, which callers have to expect.
    for (const GroupInfo& info : invalid) {
        EXPECT_FALSE(checkIsValidGroup(info)) << info.color << " " << info.type << " " << info.angle;
        EXPECT_EQ(spawner_->getGroupByType(info, false), nullptr);
    }
}

// A saved hold may carry only as many thunder items as its shape has blocks.
TEST_F(SpawnerQueue, EveryShapeHasTheBlocksTheSavedGameChecksAllowFor) {
    // Counting works because the shapes' values run without a gap from GROUP_O up to GROUP_NONE.
    for (int type = GROUP_O; type < GROUP_NONE; ++type) {
        ComGroup* piece = spawner_->getGroupByType({COLOR_RED, GROUP_TYPE(type), 0, {}}, false);
        ASSERT_NE(piece, nullptr) << type;
        // The built shape and blocksOfShape state the block count separately. A change to a
        // shape's blocks has to be made in both, or this fails.
        EXPECT_EQ(int(piece->getOffsets().size()), blocksOfShape(type)) << GroupTypeNames.at(GROUP_TYPE(type));
    }
    // No shape means no blocks, so by the rule above such a hold may carry no thunder items.
    EXPECT_EQ(blocksOfShape(GROUP_NONE), 0);
    EXPECT_EQ(blocksOfShape(-1), 0);
}

using SpawnPoint = SpawnerFixture;

TEST_F(SpawnPoint, EachShapeEntersAtItsInitIndex) {
    // O and I start at the window's centre column, the others one cell left of it; both round
    // to a cell centre above the 22-row board.
    const pk::Vec2 centred(338, 982), shifted(302, 982);
    struct Case {
        GROUP_TYPE type;
        pk::Vec2 position;
        size_t blocks;
    } cases[] = {
        {GROUP_O, centred, 4},  {GROUP_I, centred, 4},  {GROUP_T, shifted, 4}, {GROUP_L, shifted, 4},
        {GROUP_J, shifted, 4},  {GROUP_S, shifted, 4},  {GROUP_Z, shifted, 4}, {GROUP_PLUS, shifted, 5},
        {GROUP_S1, shifted, 5}, {GROUP_Z1, shifted, 5}, {GROUP_U, shifted, 5}, {GROUP_Q, shifted, 7},
        {GROUP_H, shifted, 7},  {GROUP_V, shifted, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GroupTypeNames.at(c.type));
        // Setting the current record by hand passes over the queue and its random draw, so each
        // shape is tried once, at angle 0.
        spawner_->setGCurrentInfo({COLOR_BLUE, c.type, 0, {}});
        spawner_->createCurrNodeAndHint();
        pk::Node* node = spawner_->getCurrentNode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getPosition(), c.position);
        // The two x positions are 36 apart, one cell, which gives columns 5 and 4. Rows count from
        // 0, so row 22 is the first one above a board of 22.
        EXPECT_EQ(ComBoardManager::GetIndexFromPosition(node->getPosition()),
                  pk::Vec2(c.position == centred ? 5 : 4, 22));
        EXPECT_EQ(node->getTag(), 19);
        EXPECT_EQ(node->getLocalZOrder(), 1);
        EXPECT_NE(node->getComponent("COMSWIPEDETECT"), nullptr);
        ComGroup* piece = falling();
        EXPECT_TRUE(piece->getIsMain());
        EXPECT_EQ(piece->getGroupType(), c.type);
        Indices cells = indicesOf(piece);
        EXPECT_EQ(cells.size(), c.blocks);
        EXPECT_EQ(std::set(cells.begin(), cells.end()).size(), c.blocks) << "no two blocks share a cell";
        EXPECT_EQ(spawner_->getGhostNode()->getLocalZOrder(), 18);
        // createCurrNodeAndHint made two nodes, and both must go before the next shape is made.
        // The count after the loop confirms that none stayed.
        spawner_->clearNode(spawner_->getGhostNode());
        spawner_->clearNode(node);
    }
    EXPECT_EQ(pieceNodeCount(blockParent_), 0);
}

using SpawnerHold = SpawnerFixture;

TEST_F(SpawnerHold, FirstHoldTakesTheFallingPieceAndBringsInTheQueuedOne) {
    // Empties the shared manager's held piece, so that the hold below is a first hold whatever was
    // there before.
    game()->setHeldPiece({});
    start();
    const GroupInfo first = spawner_->getGCurrentInfo();
    const GroupInfo queued = spawner_->getQueue()[0];
    // The reference keeps the node alive once the spawner has let it go, so its missing parent can
    // be read below.
    pk::RefPtr<pk::Node> firstNode = spawner_->getCurrentNode();
    // A piece enters in row 22, above the grid. Without this step there would be no cells for the
    // hold to take away.
    press(pk::KeyCode::DownArrow); // into the grid
    ASSERT_GT(cellCount(), 0);

    spawner_->HoldBlockRight();
    EXPECT_EQ(spawner_->getGHoldRightInfo(), first);
    EXPECT_EQ(spawner_->getGCurrentInfo(), queued);
    EXPECT_EQ(firstNode->getParent(), nullptr);
    EXPECT_EQ(cellCount(), 0) << "the held piece's blocks left the board";
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(held()->getGroupType(), first.type);
    EXPECT_EQ(spawner_->getQueue().size(), 1u);
    EXPECT_EQ(spawner_->getQueueNodes().size(), 1u);
    EXPECT_EQ(game()->getHeldPiece(), (HeldPiece{first.color, first.type, first.angle, {}}));
    EXPECT_EQ(pieceNodeCount(blockParent_), 4) << "falling, ghost, next and hold";
}

TEST_F(SpawnerHold, SecondHoldSwapsAndTheHeldPieceReentersAtTheSpawnPoint) {
    start({GROUP_O, GROUP_T});
    const GroupInfo first = spawner_->getGCurrentInfo();
    spawner_->HoldBlockRight();
    // Read only after the first hold, which moves the queue on. A swap must then leave the queued
    // record as it is.
    const GroupInfo second = spawner_->getGCurrentInfo();
    const GroupInfo queued = spawner_->getQueue()[0];
    // Moves the piece off its entry column and row, so that the position check after the swap
    // cannot pass just because nothing had moved.
    press(pk::KeyCode::LeftArrow);
    press(pk::KeyCode::DownArrow);
    ASSERT_GT(cellCount(), 0);

    spawner_->HoldBlockRight();
    EXPECT_EQ(spawner_->getGCurrentInfo(), first);
    EXPECT_EQ(spawner_->getGHoldRightInfo(), second);
    EXPECT_EQ(spawner_->getQueue()[0], queued) << "a swap draws nothing";
    EXPECT_EQ(cellCount(), 0) << "the moved piece's blocks left the board";
    // O and T enter in different columns and the draw is random, so the expected point follows the
    // type that came first.
    const pk::Vec2 spawn = first.type == GROUP_O ? pk::Vec2(338, 982) : pk::Vec2(302, 982);
    EXPECT_EQ(spawner_->getCurrentNode()->getPosition(), spawn);
    EXPECT_EQ(held()->getGroupType(), second.type);
    EXPECT_EQ(game()->getHeldPiece().type, second.type);
    EXPECT_EQ(pieceNodeCount(blockParent_), 4);
}

TEST_F(SpawnerHold, ThundersRideThroughHoldAndSwap) {
    // Added before start(), so the very first piece takes it.
    spawner_->addThunder(THUNDER2);
    start();
    ASSERT_EQ(falling()->getThunders(), thunders({THUNDER2}));
    EXPECT_TRUE(ComGroup::isThunder(falling()->getBlocks()[0]));

    spawner_->HoldBlockRight();
    EXPECT_EQ(spawner_->getGHoldRightInfo().thunders, thunders({THUNDER2}));
    EXPECT_EQ(held()->getThunders(), thunders({THUNDER2}));
    EXPECT_TRUE(ComGroup::isThunder(held()->getBlocks()[0]));
    EXPECT_TRUE(falling()->getThunders().empty());
    EXPECT_EQ(game()->getHeldPiece().thunders, thunders({THUNDER2}));

    // The second hold swaps the pieces back. The thunder must return to the falling piece and
    // leave both the hold record and the hold preview, or it would exist twice.
    spawner_->HoldBlockRight();
    EXPECT_EQ(falling()->getThunders(), thunders({THUNDER2}));
    EXPECT_TRUE(ComGroup::isThunder(falling()->getBlocks()[0]));
    EXPECT_TRUE(spawner_->getGHoldRightInfo().thunders.empty());
    EXPECT_TRUE(held()->getThunders().empty());
    EXPECT_TRUE(ghost()->getThunders().empty()) << "the ghost never carries thunders";
}

TEST_F(SpawnerHold, PendingThundersGoOnTheNextPieceButASwapReplacesThem) {
    start();
    spawner_->addThunder(THUNDER1);
    EXPECT_TRUE(falling()->getThunders().empty()) << "a thunder waits for the next piece";
    // Landing the current piece brings in the next one, which takes the waiting thunder and
    // empties the pending list.
    press(pk::KeyCode::Space);
    EXPECT_EQ(falling()->getThunders(), thunders({THUNDER1}));
    EXPECT_TRUE(spawner_->getPendingThunders().empty());

    spawner_->HoldBlockRight(); // the thunder piece goes to the slot
    // Two waiting thunders of the other type make a mix-up visible: were they added to the
    // returning piece, its list would hold three entries.
    spawner_->addThunder(THUNDER2);
    spawner_->addThunder(THUNDER2);
    spawner_->HoldBlockRight(); // and comes back with its own thunder only
    EXPECT_EQ(falling()->getThunders(), thunders({THUNDER1}));
    EXPECT_TRUE(spawner_->getPendingThunders().empty());
    // One more piece shows that the swap dropped the two thunders and did not merely put them off.
    press(pk::KeyCode::Space);
    EXPECT_TRUE(falling()->getThunders().empty());
}

TEST_F(SpawnerHold, WithNothingToHoldOnlyTheSavedHeldPieceIsWritten) {
    // A full record is stored first, so that its replacement by an empty one can be seen.
    game()->setHeldPiece({COLOR_RED, GROUP_L, 1, thunders({THUNDER1})});
    spawner_->HoldBlockRight();
    EXPECT_EQ(game()->getHeldPiece(), HeldPiece{});
    EXPECT_EQ(spawner_->getHoldNode(), nullptr);
    EXPECT_EQ(pieceNodeCount(blockParent_), 0);

    start();
    const HeldPiece before = game()->getHeldPiece();
    const GroupInfo current = spawner_->getGCurrentInfo();
    // Once the game is over, the same call changes nothing, not even the manager's held piece.
    game()->setGameOver(true);
    spawner_->HoldBlockRight();
    EXPECT_EQ(spawner_->getGCurrentInfo(), current);
    EXPECT_EQ(spawner_->getHoldNode(), nullptr);
    EXPECT_EQ(game()->getHeldPiece(), before);
}

TEST_F(SpawnerHold, HoldButtonIsIgnoredWhileTouchIsLocked) {
    start();
    auto* center = pk::NotificationCenter::getInstance();
    game()->lockTouch(true);
    // The hold is asked for by notification, the path on which the touch lock counts.
    center->postNotification(notify::HOLD_RIGHT);
    EXPECT_EQ(spawner_->getHoldNode(), nullptr);
    game()->lockTouch(false);
    // The same notification works once the lock is off, which proves that the lock stopped the
    // first one and not a missing listener.
    center->postNotification(notify::HOLD_RIGHT);
    EXPECT_NE(spawner_->getHoldNode(), nullptr);
}

TEST_F(SpawnerHold, ARestoredHeldPieceComesBackWithItsThunders) {
    const HeldPiece saved{COLOR_GREEN, GROUP_L, 2, thunders({THUNDER1, THUNDER2})};
    game()->setHeldPiece(saved);
    // The manager's piece has to be set before this, as the notification is what makes the spawner
    // take it over. The record is filled at once; the preview is looked for after start().
    pk::NotificationCenter::getInstance()->postNotification(notify::LOAD_SETTING);
    EXPECT_EQ(spawner_->getGHoldRightInfo(), (GroupInfo{COLOR_GREEN, GROUP_L, 2, saved.thunders}));
    start();
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(held()->getGroupType(), GROUP_L);
    // Thunders take the blocks in order from the first, so two of them mark blocks 0 and 1 and
    // leave block 2 plain.
    EXPECT_TRUE(ComGroup::isThunder(held()->getBlocks()[0]));
    EXPECT_TRUE(ComGroup::isThunder(held()->getBlocks()[1]));
    EXPECT_FALSE(ComGroup::isThunder(held()->getBlocks()[2]));
}

TEST_F(SpawnerHold, LeavingTheSceneTakesEveryPieceAway) {
    start();
    // The hold and the step down give the cleanup everything to remove: a falling piece with cells
    // in the grid, a ghost, and both previews.
    spawner_->HoldBlockRight();
    press(pk::KeyCode::DownArrow);
    // From here on only the parent node and the board are read, since taking the component off its
    // node may end the spawner's life.
    blockParent_->removeComponent("COMSPAWNER");
    EXPECT_EQ(pieceNodeCount(blockParent_), 0);
    EXPECT_EQ(cellCount(), 0);
    // Counts all children, so it also finds loose nodes that carry no piece, which pieceNodeCount
    // passes over.
    EXPECT_EQ(blockParent_->getChildrenCount(), 0u) << "no block or preview left behind";
}

} // namespace
