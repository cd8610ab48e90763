#pragma once
// The time mode: 60 seconds counting down, ticking through the last ten; four-row clears, a
// combo of six and a new high score add seconds, shown as a text that flies to the time display.
// The game ends when the seconds run out, or as every game does, with a piece above the board.
// Here the game manager's time is the seconds left, so the display counts down.

#include "Gameplay/LayerMainGameplay.h"

#include <string_view>

namespace pk {
class IntervalAction;
}

class LayerTimely : public LayerMainGameplay, public evtTimely {
public:
    static constexpr float START_SECONDS = 60;

    static LayerTimely* create();

    /// A continued game takes back the whole seconds that were left.
    void loadSaveData(const ModeSave& save, eGameMode mode) override;
    void initNodes() override;
    /// The countdown, in place of the game clock; at 0 the time is up.
    void update(float dt) override;
    /// A piece landed above the board: a finished time game, lost early when seconds were left.
    void onGameOver(pk::Ref* sender) override;
    /// Bonus seconds, then the stamp; neither once the game is over.
    void onHighScore() override;
    void onClear4() override;
    void onCombo6m() override;
    /// The flight of a bonus text to the time display, 1 s in all.
    static pk::IntervalAction* getActionTimeBonus();

    float getSecondsLeft() const { return secondsLeft_; }

private:
    /// Adds the tuning value `key` in whole seconds and shows it; false (and nothing changes)
    /// once the game is over.
    bool grantBonus(std::string_view key, bool countsAsPlayed);
    void tickIfWholeSecondPassed(float before);
    void timeUp();
};
