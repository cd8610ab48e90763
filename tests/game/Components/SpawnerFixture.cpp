/*
 * Builds a real spawner and counter on top of the board fixture's scene and gives tests helpers to
 * start play, press keys and work out which cells a piece covers.
 */
#include "game/Components/SpawnerFixture.h"

#include "Components/ComBoardManager.h"

#include <pk/backend/InputDelivery.h>
#include <pk/sched/Director.h>
#include <pk/scene/Sprite.h>

#include <algorithm>

void SpawnerFixture::SetUp() {
    // The driver resets the director, so it comes before the board fixture builds the scene.
    driver_.emplace(pk::Size(640, 1136));
    BoardFixture::SetUp();
    pk::Node* counterNode = pk::Node::create();
    counter_ = ComCounter::create();
    counterNode->addComponent(counter_);
    layer_->addChild(counterNode);
    spawner_ = ComSpawner::create();
    blockParent_->addComponent(spawner_);
    spawner_->setCounter(counter_);
}

void SpawnerFixture::TearDown() {
    BoardFixture::TearDown();
    // Mirrors SetUp in reverse, so the scene is taken down while the driver still exists.
    driver_.reset();
}

void SpawnerFixture::start(const std::vector<GROUP_TYPE>& pool) {
    for (GROUP_TYPE type : pool) spawner_->addTypeToPool(type);
    spawner_->StartGame();
}

Indices SpawnerFixture::shifted(const Indices& cells, int columns, int rows) {
    Indices moved;
    for (auto [column, row] : cells) moved.emplace_back(column + columns, row + rows);
    return moved;
}

int SpawnerFixture::bottomRow(const ComGroup* piece) {
    Indices cells = indicesOf(piece);
    // 1048576 lies above any board row, so the first cell replaces it; a piece without cells would
    // return it unchanged.
    int lowest = 1 << 20;
    for (auto cell : cells) lowest = std::min(lowest, cell.second);
    return lowest;
}

void SpawnerFixture::press(pk::KeyCode key) { pk::InputDelivery().keyPressed(key); }
