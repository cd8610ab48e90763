#pragma once
// The page's frame loop on the browser's animation frames. The game advances in fixed steps of
// 1/60 s, as many as the time since the last animation frame holds (a few at most, so a page that
// stalled does not race to catch up), then one picture is drawn. Every backend steps the same
// way, so a given input gives the same game whatever the display's refresh rate.

#include <functional>

namespace pk {

class WebMainLoop {
public:
    static constexpr double STEP = 1.0 / 60;
    /// A stall longer than this is not caught up: the game simply runs on from where it was.
    static constexpr int MOST_STEPS_A_FRAME = 4;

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
    /// Forgets the time that passed, so the next frame runs one step (after the background).
    static void restartClock();
    static const Timing& timing();
};

} // namespace pk
