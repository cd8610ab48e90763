#pragma once
// The challenge mode: larger shapes join the pool as the level rises, and the thunder items the
// counter awards ride on the next piece. A continued game gets its held piece's thunders back.

#include "Gameplay/LayerMainGameplay.h"

class LayerChallenge : public LayerMainGameplay, public evtChallenge {
public:
    static LayerChallenge* create();

    /// The held piece's thunders go back first, one-row items before two-row ones, all on block 0.
    void loadSaveData(const ModeSave& save, eGameMode mode) override;
    /// Starts with the shapes of level 1 only, also for a continued game.
    void initNodes() override;
    /// Adds the shapes that join at the new level, then shows the banner.
    void onLevelUp() override;
    void onItemThunder1() override;
    void onItemThunder2() override;
};
