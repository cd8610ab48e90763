// Real pieces landing on the board and reporting to a real counter, and the counter in the
// state dump.

#include "game/Components/CounterFixture.h"

#include "App/StateDump.h"
#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"

#include <pk/scene/Node.h>

#include <string>

using CounterLanding = CounterFixture;

namespace {

// Returns the piece so that it can be created and connected in one expression, before its first
// move has anything to report.
ComGroup* withCounter(ComGroup* piece, ComCounter* counter) {
    piece->setComCounter(counter);
    return piece;
}

} // namespace

TEST_F(CounterLanding, HardDropOverTenRowsShowsItsPointsAboveTheLandedPiece) {
    ComGroup* piece = withCounter(addPiece(kShapeO, {0, 0}, 4, 9), counter.get());
    piece->doMoveBottom();
    EXPECT_EQ(score(), 20);
    ASSERT_EQ(layer.texts.size(), 1u);
    EXPECT_EQ(layer.texts[0].text, "+20");
    const pk::Vec2 landed = ComBoardManager::GetPosFromIndex(pk::Vec2(4, 0));
    const float cell = ComBoardManager::SizeCell;
    // The O is two cells wide and high, so its middle lies half a cell right of column 4's centre
    // and its top row one cell above row 0. The label sits two more cells above that.
    EXPECT_EQ(layer.texts[0].point, landed + pk::Vec2(cell / 2, cell + 2 * cell));
    EXPECT_EQ(counter->getComboCount(), 0);
    EXPECT_FALSE(counter->getIsHardDrop());
}

TEST_F(CounterLanding, HardDropThatClearsEarnsOnlyTheLineScore) {
    fillRow(0, 4);
    ComGroup* piece = withCounter(addPiece(kShapeI, kAnchorI, 4, 8), counter.get());
    piece->doMoveBottom();
    EXPECT_EQ(score(), 100);
    ASSERT_EQ(layer.texts.size(), 1u);
    EXPECT_EQ(layer.texts[0].text, "+100");
    EXPECT_EQ(counter->getComboCount(), 1);
}

TEST_F(CounterLanding, SoftDropScoresEachRowAndNothingOnLanding) {
    ComGroup* piece = withCounter(addPiece(kShapeO, {0, 0}, 4, 10), counter.get());
    counter->setIsSoftDrop(true);
    // Ten steps take the piece from row 10 to row 0 at a point each. The eleventh cannot move it,
    // so it lands the piece, adds nothing and ends the soft drop.
    for (int step = 0; step < 10; ++step) piece->doMoveDown(true);
    EXPECT_EQ(counter->getSoftDistance(), 10);
    EXPECT_EQ(score(), 10);
    piece->doMoveDown(true);
    EXPECT_EQ(score(), 10);
    EXPECT_TRUE(layer.texts.empty());
    EXPECT_FALSE(counter->getIsSoftDrop());
}

TEST_F(CounterLanding, StateDumpShowsTheCounterOfTheRunningGame) {
    StateDump::SoundMark sounds;
    const std::string none = StateDump::toJson(0, 0, sounds);
    EXPECT_NE(none.find("\"counter\":null"), std::string::npos) << none;

    // The dump finds the counter through the scene, so it reads null until the counter sits on a
    // node under the layer.
    pk::Node* holder = pk::Node::create();
    holder->addComponent(counter.get());
    layer_->addChild(holder);
    land("11");
    // These are set after the landings, because a landing resets the drop state. The combo of 2
    // and the hardCount of 3 come from the landings themselves.
    counter->setIsFever(true);
    counter->setIsHardDrop(true);
    counter->setDropDistance(7);
    counter->setIsSoftDrop(true);
    counter->setSoftDistance(2);
    const std::string dump = StateDump::toJson(1, 1.0 / 60, sounds);
    EXPECT_NE(dump.find("\"counter\":{\"combo\":2,\"hardCount\":3,\"fever\":true,\"highScore\":false,"
                        "\"softDrop\":true,\"softDistance\":2,\"hardDrop\":true,\"dropDistance\":7}"),
              std::string::npos)
        << dump;
}
