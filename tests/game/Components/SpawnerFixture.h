#pragma once
// The play screen's pieces as the gameplay layer sets them up: the board fixture's spawner node
// (tag 14, z 14) carrying a real spawner, a real counter on a node of the layer, and a headless
// driver that delivers touches and keys at virtual times between frames of exactly 1/60 s.

#include "game/Components/BoardFixture.h"

#include "Components/ComCounter.h"
#include "Components/ComGroup.h"
#include "Components/ComSpawner.h"

#include <pk/headless/HeadlessDriver.h>

#include <optional>
#include <vector>

inline const std::vector<GROUP_TYPE> kClassicPool = {GROUP_O, GROUP_I, GROUP_T, GROUP_L, GROUP_J, GROUP_S, GROUP_Z};

class SpawnerFixture : public BoardFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Fills the pool and starts play.
    void start(const std::vector<GROUP_TYPE>& pool = kClassicPool);
    ComGroup* falling() const { return ComSpawner::pieceOf(spawner_->getCurrentNode()); }
    ComGroup* ghost() const { return ComSpawner::pieceOf(spawner_->getGhostNode()); }
    ComGroup* held() const { return ComSpawner::pieceOf(spawner_->getHoldNode()); }
    /// The piece's cells moved by whole columns and rows.
    static Indices shifted(const Indices& cells, int columns, int rows);
    /// The lowest row of the piece's blocks.
    static int bottomRow(const ComGroup* piece);
    /// Presses a key now, as a keyboard would between frames.
    static void press(pk::KeyCode key);
    /// Runs frames through the driver, delivering the input queued for them.
    void play(int frames) { driver_->runFrames(static_cast<unsigned long>(frames)); }
    double now() const { return driver_->now(); }

    std::optional<pk::HeadlessDriver> driver_;
    ComSpawner* spawner_ = nullptr;
    ComCounter* counter_ = nullptr;
};
