/*
 * Adds rising garbage to the shared gameplay layer: it registers for the counter's endless events,
 * and a hard line lifts the board's rows and fills part of the freed bottom row. The new blocks
 * hang under the spawner's node and are also entered in ComBoardManager, so the node tree and the
 * board must stay in step.
 */
#include "Gameplay/LayerEndless.h"

#include "Components/ComBoardManager.h"
#include "Components/ComCounter.h"
#include "Components/ComGroup.h"
#include "Components/ComSpawner.h"
#include "Core/GameManager.h"
#include "Core/TuningValues.h"
#include "Gameplay/LayerHud.h"
#include "Gameplay/SceneGameplay.h"

#include <pk/base/Random.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {
constexpr int GARBAGE_Z = 1;
} // namespace

LayerEndless* LayerEndless::create() { return pk::createObject<LayerEndless>(); }

void LayerEndless::initNodes() {
    LayerMainGameplay::initNodes();
    addFirstLevelShapes();
    counter_->setEndlessEvent(this);
}

void LayerEndless::startGame() {
    LayerMainGameplay::startGame();
    const int turns = static_cast<int>(GameManager::getConfigNum(tuning::COND_HARDLINE));
    LayerHud::getInstance()->setLabelString("lbCombo", std::to_string(turns));
}

void LayerEndless::onHardLine() {
    if (!ComBoardManager::moveUpRows()) {
        // The new scene resets the game manager and the board and reads the saved game anew.
        if (SceneGameplay* scene = SceneGameplay::create()) pk::Director::getInstance()->replaceScene(scene);
        return;
    }
    addGarbageRow();
}

void LayerEndless::addGarbageRow() {
    std::vector<int> columns(ComBoardManager::GAME_COLUMNS);
    std::iota(columns.begin(), columns.end(), 0);
    // Shuffling all column numbers and taking the first few gives distinct columns without
    // retries: with 4 filled and an order starting 6, 1, 3, 0, those four columns get the blocks.
    pk::randomShuffle(columns.begin(), columns.end());
    const auto filled = static_cast<int>(pk::randomInt(FEWEST_GARBAGE, MOST_GARBAGE));
    pk::Node* cells = spawnerNode();
    if (!cells) return;
    for (int i = 0; i < filled; ++i) {
        pk::Sprite* block = Resources::getSprite(ComGroup::getTextureByColor(ComSpawner::getRandomColor()), false);
        if (!block) continue;
        block->setScale(ComBoardManager::CellScale);
        cells->addChild(block, GARBAGE_Z, NodeTags::LANDED_CELL);
        // A block the board refuses is taken off the node again, or it would be drawn without a
        // cell behind it.
        if (!ComBoardManager::addNewCell(block, pk::Vec2(float(columns[size_t(i)]), 0))) block->removeFromParent();
    }
}
