/*
 * Turns real time into whole fixed steps, and forgives the backlog after a long stall instead of
 * replaying it.
 */
#include <pk/backend/FixedStepClock.h>

#include <algorithm>
#include <cmath>

namespace pk {

int FixedStepClock::takeDueSteps(double realNow) {
    // The step at origin_ itself counts, hence the + 1.
    const double dueByNow = std::floor((realNow - origin_) / STEP) + 1;
    const double owed = dueByNow - static_cast<double>(taken_);
    if (!(owed > 0)) return 0;
    // Shifts the origin past the surplus: with a limit of 4 and 10 steps owed, 4 run and 6 are
    // never owed again.
    if (owed > MOST_STEPS_PER_FRAME) origin_ += (owed - MOST_STEPS_PER_FRAME) * STEP;
    const int steps = static_cast<int>(std::min(owed, double{MOST_STEPS_PER_FRAME}));
    taken_ += static_cast<unsigned long>(steps);
    return steps;
}

double FixedStepClock::untilNextStep(double realNow) const {
    const double nextDue = origin_ + static_cast<double>(taken_) * STEP;
    return std::max(0.0, nextDue - realNow);
}

} // namespace pk
