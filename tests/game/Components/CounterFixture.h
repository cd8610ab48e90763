#pragma once
// A real counter on the board fixture, reporting to a layer stand-in that records every event,
// with the game manager and user data on a fresh writable directory.

#include "game/Components/PieceFixture.h"

#include "Components/ComCounter.h"
#include "Components/GameEvents.h"

#include <pk/base/Ref.h>
#include <pk/base/Types.h>

#include <string>
#include <vector>

/// Implements every event interface, as a mode layer would, and writes down what it is told.
class RecordingLayer : public evtMainGame, public evtChallenge, public evtEndless, public evtTimely, public evtClassic {
public:
    virtual ~RecordingLayer() = default;

    struct Text {
        std::string text;
        int kind = -1;
        pk::Vec2 point;
        bool hasAction = false;
        /// Where the action takes a node that starts at (0, 0), and how long it runs.
        pk::Vec2 moveBy;
        float seconds = 0;
    };

    void onLevelUp() override { events.push_back("levelUp"); }
    void onFeverMode() override { events.push_back("fever"); }
    void onComboDisplay(int combo) override { events.push_back("combo " + std::to_string(combo)); }
    void onHighScore() override { events.push_back("highScore"); }
    void displayText(const char* text, int kind, const pk::Vec2& point, pk::IntervalAction* action) override;
    void onItemThunder1() override { modeEvents.push_back("thunder1"); }
    void onItemThunder2() override { modeEvents.push_back("thunder2"); }
    void onHardLine() override { modeEvents.push_back("hardLine"); }
    void onClear4() override { modeEvents.push_back("clear4"); }
    void onCombo6m() override { modeEvents.push_back("combo6m"); }

    int count(const std::string& event) const;
    void clear();

    std::vector<std::string> events;
    std::vector<std::string> modeEvents;
    std::vector<Text> texts;
};

class CounterFixture : public PieceFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A new counter for a new game in `mode`, reporting to the recorder; the old one is let go.
    ComCounter& newGame(eGameMode mode = MODE_CLASSIC);
    /// The stored best of the current mode (0 means none yet, which is never beaten).
    static void storeBest(int score);
    static int score();
    /// Landings as the piece reports them: 'e' clears nothing, a digit clears that many rows.
    void land(const std::string& landings);

    RecordingLayer layer;
    pk::RefPtr<ComCounter> counter;
};
