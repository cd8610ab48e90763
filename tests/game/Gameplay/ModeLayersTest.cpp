// The classic and endless layers: the shapes they deal, the endless mode's turns box, and its
// garbage rows, including the refused one that starts the game over.

#include "game/Gameplay/GameplayFixture.h"

#include "Components/ComBoardManager.h"
#include "Components/ComCounter.h"
#include "Components/ComSpawner.h"
#include "Gameplay/LayerClassic.h"
#include "Gameplay/LayerEndless.h"
#include "Gameplay/LayerHud.h"
#include "Gameplay/SceneGameplay.h"

#include <pk/scene/Label.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Compared as a whole vector, so the spawner's pool must have these shapes in this order, with
// none added and none twice.
const std::vector<GROUP_TYPE> CLASSIC_SHAPES = {GROUP_O, GROUP_I, GROUP_T, GROUP_L, GROUP_J, GROUP_S, GROUP_Z};

// Counts the places of one row that hold a block. Row 0 is where a garbage row comes in.
int cellsInRow(int row) {
    int count = 0;
    for (int column = 0; column < ComBoardManager::Columns; ++column)
        count += ComBoardManager::getCell(column, row) != nullptr;
    return count;
}

GameManager& gm() { return *GameManager::getInstance(); }

} // namespace

using ModeLayersTest = GameplayFixture;

TEST_F(ModeLayersTest, ClassicAndEndlessDealTheSevenClassicShapesOnly) {
    build<LayerClassic>(MODE_CLASSIC);
    EXPECT_EQ(layer_->getSpawner()->getTypePool(), CLASSIC_SHAPES);
    pk::Director::getInstance()->reset();
    build<LayerEndless>(MODE_ENDLESS);
    EXPECT_EQ(layer_->getSpawner()->getTypePool(), CLASSIC_SHAPES);
}

// Before play the box reads 0; 4.1 s is just short of the start at 4.16 s. Two more frames are run
// at the end to see that the 3 is not overwritten again.
TEST_F(ModeLayersTest, TheTurnsBoxStartsAtTheHardLineCount) {
    build<LayerEndless>(MODE_ENDLESS);
    runUntil(4.1);
    EXPECT_EQ(hudText("lbCombo"), "0");
    runIntoPlay();
    EXPECT_EQ(hudText("lbCombo"), "3");
    frames(2);
    EXPECT_EQ(hudText("lbCombo"), "3");
}

// Calls the counter directly instead of landing pieces. The row arrives within the third call, and
// the count needed stays at 3 afterwards.
TEST_F(ModeLayersTest, ThreeEmptyLandingsBringOneGarbageRow) {
    build<LayerEndless>(MODE_ENDLESS);
    runIntoPlay();
    ComCounter* counter = layer_->getCounter();
    counter->emptyCount();
    counter->emptyCount();
    EXPECT_EQ(cellsInRow(0), 0);
    counter->emptyCount();
    EXPECT_GE(cellsInRow(0), LayerEndless::FEWEST_GARBAGE);
    EXPECT_EQ(counter->getHardCount(), 3);
}

TEST_F(ModeLayersTest, AGarbageRowHasFourToEightBlocksAndAHole) {
    build<LayerEndless>(MODE_ENDLESS);
    runIntoPlay();
    auto* endless = static_cast<LayerEndless*>(layer_);
    pk::Node* spawnerNode = layer_->getChildByTag(LayerMainGameplay::TAG_SPAWNER);
    std::set<int> sizes;
    int total = 0;
    // Fifteen rows fit into the board's 22, so none of them is refused for lack of room.
    for (int raised = 1; raised <= 15; ++raised) {
        endless->onHardLine();
        const int filled = cellsInRow(0);
        total += filled;
        sizes.insert(filled);
        EXPECT_GE(filled, LayerEndless::FEWEST_GARBAGE) << raised;
        EXPECT_LE(filled, LayerEndless::MOST_GARBAGE) << raised;
        EXPECT_FALSE(ComBoardManager::IsRowFull(0)) << raised;
        for (int column = 0; column < ComBoardManager::Columns; ++column) {
            pk::Sprite* cell = ComBoardManager::getCell(column, 0);
            if (!cell) continue;
            EXPECT_EQ(cell->getTag(), 13);
            EXPECT_EQ(cell->getParent(), spawnerNode);
            EXPECT_FLOAT_EQ(cell->getScale(), ComBoardManager::CellScale);
        }
        // The rows raised earlier keep their blocks; nothing is cleared by the new row.
        EXPECT_EQ(landedCells(), total) << raised;
    }
    // A fixed number of blocks per row would leave one size in the set and fail.
    EXPECT_GT(sizes.size(), 1u);
    EXPECT_EQ(pk::Director::getInstance()->getRunningScene(), scene_);
}

TEST_F(ModeLayersTest, ARefusedHardLineStartsTheGameOverInANewScene) {
    build<LayerEndless>(MODE_ENDLESS);
    runIntoPlay();
    gm().setScore(900);
    pk::Sprite* top = pk::Sprite::createWithSpriteFrameName("block_red.png");
    layer_->getChildByTag(LayerMainGameplay::TAG_SPAWNER)->addChild(top, 1, 13);
    // Row 21 is the top one of 22. With a block there the rows cannot be pushed up, so the hard
    // line is refused.
    ASSERT_TRUE(ComBoardManager::addNewCell(top, pk::Vec2(4, 21)));
    ComBoardManager::addNewCell(pk::Sprite::createWithSpriteFrameName("block_red.png"), pk::Vec2(4, 0));

    static_cast<LayerEndless*>(layer_)->onHardLine();
    // The new game begins at once: the game manager and the board are fresh.
    EXPECT_EQ(gm().getScore(), 0);
    EXPECT_FALSE(gm().isStarted());
    EXPECT_EQ(ComBoardManager::getCell(4, 21), nullptr);
    EXPECT_EQ(cellsInRow(0), 0);
    // The game state is fresh at once, but the new scene is looked up after a frame has passed.
    // From here on layer_ belongs to the old scene, so the new layer is reached through the scene.
    frames(1);
    auto* scene = dynamic_cast<SceneGameplay*>(pk::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene, scene_);
    ASSERT_NE(dynamic_cast<LayerEndless*>(scene->getModeLayer()), nullptr);
    EXPECT_EQ(posted("over"), 0);
    EXPECT_TRUE(spritesOf(scene->getEffectLayer(), "lb_gover.png").empty());
    // Longer than the 4.16 s countdown, which the new game plays from its beginning.
    runUntil(now() + 4.3);
    EXPECT_TRUE(gm().isStarted());
}
