#pragma once
// Game time in fixed steps against real time, for backends that show frames in real time (a
// window, a browser). The game always advances 1/60 s per step, as on the headless clock, so
// gravity, gestures and timers see the same times everywhere; a displayed frame runs the steps
// real time asks for, then draws the latest state. After a stall (a breakpoint, a dragged window)
// at most MOST_STEPS_PER_FRAME steps catch up and the rest of the lost time is dropped, so a slow
// frame never makes the next one slower.
// Real time is counted in whole microseconds and steps in whole numbers: a step falls due at
// exactly the same instant however far the clock has run, and a clock started now owes one step.

#include <cstdint>

namespace pk {

class FixedStepClock {
public:
    static constexpr double STEP = 1.0 / 60;
    static constexpr int MOST_STEPS_PER_FRAME = 15;

    /// Step 0 falls due at `realStart` (seconds on any monotonic clock).
    explicit FixedStepClock(double realStart);

    /// The steps due by `realNow` and not yet taken (0 to MOST_STEPS_PER_FRAME); they count as
    /// taken. Time owed beyond the cap is forgotten.
    int takeDueSteps(double realNow);
    /// Real seconds until the next step falls due; 0 when one is due.
    double untilNextStep(double realNow) const;
    /// Steps taken since the start.
    unsigned long stepsTaken() const { return taken_; }

private:
    static constexpr int64_t MICROSECONDS = 1000000;
    static constexpr int64_t STEPS_PER_SECOND = 60;
    static int64_t microseconds(double seconds);
    /// Steps due by `realNow` since the start, dropped ones included.
    int64_t dueBy(double realNow) const;

    int64_t origin_; ///< microseconds
    unsigned long taken_ = 0;
    int64_t dropped_ = 0; ///< steps a stall forgot
};

} // namespace pk
