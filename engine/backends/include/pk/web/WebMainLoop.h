#pragma once
// The page's frame loop on the browser's animation frames: the fixed-step clock every real-time
// backend shares says how many steps of 1/60 s are due, they run, then one picture is drawn, so a
// given input gives the same game whatever the display's refresh rate.

#include <functional>

namespace pk {

class WebMainLoop {
public:
    /// Time spent in wasm, for the page's own measurements.
    struct Timing {
        unsigned long frames = 0;
        unsigned long steps = 0;
        double stepMilliseconds = 0;
        double drawMilliseconds = 0;
    };

    /// Starts calling `step` (one fixed step) and `draw` on animation frames; returns at once.
    /// With `stepping` false only pictures are drawn (a page whose clock the caller drives).
    static void start(std::function<void()> step, std::function<void()> draw, bool stepping);
    /// Asks for no animation frames while the game is hidden (the game stands still), then for
    /// them again on a restarted clock: the time that passed is forgotten and the first frame
    /// runs one step. Before `start`, neither does anything.
    static void pause();
    static void resume();
    static const Timing& timing();
};

} // namespace pk
