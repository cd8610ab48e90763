#pragma once
// A running scene with a 10 × 22 board centred at (320, 568), 36-unit cells, stand-in block
// pictures, the piece's parent node under a layer as the play screen builds them, and the game
// manager and user data started afresh on an empty writable directory.

#include "game/GameTestSupport.h"

#include <gtest/gtest.h>

#include <pk/base/Types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pk {
class Node;
class Scene;
class Sprite;
} // namespace pk

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs n frames of exactly 1/60 s.
    static void frames(int n);
    /// A landed cell (tag 13) put on the board under the block parent.
    pk::Sprite* putCell(int column, int row);
    /// Fills a row, leaving one column empty unless `gap` is negative.
    void fillRow(int row, int gap = -1);
    static int cellCount();

    /// The game's files go here, fresh for every test.
    std::filesystem::path saveDir_;
    pk::Scene* scene_ = nullptr;
    pk::Node* layer_ = nullptr;
    /// Where pieces live: the node that carries the spawner in the game.
    pk::Node* blockParent_ = nullptr;
};
