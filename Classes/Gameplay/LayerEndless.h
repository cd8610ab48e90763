#pragma once
// The endless mode: the seven classic shapes, and a garbage row pushed in from below whenever
// the counter's landings without a clear run out. A stack too high to push up starts the game over.

#include "Gameplay/LayerMainGameplay.h"

class LayerEndless : public LayerMainGameplay, public evtEndless {
public:
    static LayerEndless* create();
    /// Filled blocks in a new garbage row, inclusive.
    static constexpr int FEWEST_GARBAGE = 4;
    static constexpr int MOST_GARBAGE = 8;

    void initNodes() override;
    /// The "TURN" box starts at the full count of landings.
    void startGame() override;
    /// Raises the stack and adds a bottom row with holes, or replaces the scene when the top row
    /// is occupied.
    void onHardLine() override;

private:
    void addGarbageRow();
};
