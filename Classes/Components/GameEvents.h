#pragma once
// What the counter tells the play screen about a landing: the main game's effects and each mode's
// own rewards. The gameplay layer implements evtMainGame; each mode layer adds its mode's interface.
// The counter holds them as plain pointers and never deletes through them, hence the protected
// destructors; a layer that goes away before its counter must unregister itself first.

#include <pk/base/Types.h>

namespace pk {
class IntervalAction;
}

class evtMainGame {
public:
    virtual void onLevelUp() = 0;
    /// Fever on for "value.fevertime" seconds, restarting a running fever period.
    virtual void onFeverMode() = 0;
    virtual void onComboDisplay(int combo) = 0;
    /// The stored best was beaten, reported once per game.
    virtual void onHighScore() = 0;
    /// A floating text at `point` ((−1, −1) asks for the default place) running `action` (may be
    /// null, autoreleased: run it or let it go). `kind` is 0 or 1 and free for the layer to ignore.
    virtual void displayText(const char* text, int kind, const pk::Vec2& point, pk::IntervalAction* action) = 0;

protected:
    ~evtMainGame() = default;
};

/// Registered by the classic mode; nothing is reported through it.
class evtClassic {
protected:
    ~evtClassic() = default;
};

class evtEndless {
public:
    /// The landings without a clear are used up: raise a hard line.
    virtual void onHardLine() = 0;

protected:
    ~evtEndless() = default;
};

class evtChallenge {
public:
    /// A one-row thunder was earned; it rides on the next piece.
    virtual void onItemThunder1() = 0;
    /// A two-row thunder was earned.
    virtual void onItemThunder2() = 0;

protected:
    ~evtChallenge() = default;
};

class evtTimely {
public:
    /// A landing cleared at least "cond.clear4" rows.
    virtual void onClear4() = 0;
    /// The combo reached exactly "cond.combo".
    virtual void onCombo6m() = 0;

protected:
    ~evtTimely() = default;
};
