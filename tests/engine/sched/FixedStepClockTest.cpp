// The fixed-step clock a windowed backend runs the game on: steps follow real time at 1/60 s,
// a displayed frame takes the steps that fell due, and a stall catches up by a capped amount only.

#include <pk/backend/FixedStepClock.h>

#include <gtest/gtest.h>

#include <random>

namespace {

using pk::FixedStepClock;
constexpr double STEP = FixedStepClock::STEP;

TEST(FixedStepClockTest, DisplayedFramesTakeTheStepsRealTimeAsksFor) {
    struct Frame {
        double at; ///< real seconds since the start
        int steps; ///< steps that frame runs
    };
    const Frame frames[] = {
        {0, 1},     // step 0 is due at the start
        {0.004, 0}, // a 240 Hz display shows the same state again
        {STEP * 0.99, 0},
        {STEP * 1.01, 1},
        {STEP * 3.5, 2}, // a late frame catches up
        {STEP * 3.6, 0},
        {STEP * 3.6 + 10, FixedStepClock::MOST_STEPS_PER_FRAME}, // a stall: capped, the rest dropped
        {STEP * 4.6 + 10, 1},                                    // and the clock goes on from where the stall left it
    };
    FixedStepClock clock(100);
    unsigned long total = 0;
    for (const Frame& frame : frames) {
        const int steps = clock.takeDueSteps(100 + frame.at);
        EXPECT_EQ(steps, frame.steps) << "at " << frame.at;
        total += static_cast<unsigned long>(steps);
    }
    EXPECT_EQ(clock.stepsTaken(), total);
}

TEST(FixedStepClockTest, SixtyStepsASecondOverAMinuteOfRealTime) {
    FixedStepClock clock(0);
    // A 50 Hz display: 3000 frames in a minute, 3600 steps.
    for (int frame = 0; frame < 3000; ++frame) clock.takeDueSteps(frame * 0.02);
    clock.takeDueSteps(60 - 1e-9);
    EXPECT_EQ(clock.stepsTaken(), 3600u);
}

TEST(FixedStepClockTest, TellsHowLongUntilTheNextStep) {
    FixedStepClock clock(1);
    EXPECT_DOUBLE_EQ(clock.untilNextStep(0.5), 0.5); // before the start
    EXPECT_EQ(clock.untilNextStep(1), 0);            // step 0 due, not taken
    clock.takeDueSteps(1);
    EXPECT_NEAR(clock.untilNextStep(1 + STEP / 4), STEP * 3 / 4, 1e-12);
    EXPECT_EQ(clock.untilNextStep(1 + 2 * STEP), 0);
}

// A page restarts its clock at whatever time the animation frame brings (milliseconds since the
// page opened, or a day of uptime): the first frame must run exactly one step, and the next step
// fall due one step later, never early or twice.
TEST(FixedStepClockTest, ARestartedClockRunsExactlyOneStepWhateverTheStartTime) {
    std::mt19937_64 random(24);
    std::uniform_real_distribution<double> startTimes(0, 100000);
    int wrong = 0;
    for (int start = 0; start < 100000; ++start) {
        const double at = startTimes(random);
        FixedStepClock clock(at);
        const int first = clock.takeDueSteps(at);
        const int justBefore = clock.takeDueSteps(at + STEP * 0.999);
        const int next = clock.takeDueSteps(at + STEP * 1.001);
        if (first != 1 || justBefore != 0 || next != 1) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(FixedStepClockTest, AnHourLaterStepsStillFallDueOnTheirSixtieths) {
    FixedStepClock clock(12345.678);
    const unsigned long hour = 3600 * 60;
    // A frame half a step after each step's instant.
    for (unsigned long frame = 0; frame < hour; ++frame) clock.takeDueSteps(12345.678 + (double(frame) + 0.5) * STEP);
    EXPECT_EQ(clock.stepsTaken(), hour);
    EXPECT_EQ(clock.takeDueSteps(12345.678 + 3600 - STEP / 100), 0);
    EXPECT_EQ(clock.takeDueSteps(12345.678 + 3600 + STEP / 100), 1);
}

} // namespace
