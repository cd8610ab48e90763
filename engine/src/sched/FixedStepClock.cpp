#include <pk/backend/FixedStepClock.h>

#include <algorithm>
#include <cmath>

namespace pk {

FixedStepClock::FixedStepClock(double realStart) : origin_(microseconds(realStart)) {}

int64_t FixedStepClock::microseconds(double seconds) {
    return static_cast<int64_t>(std::floor(seconds * static_cast<double>(MICROSECONDS)));
}

int64_t FixedStepClock::dueBy(double realNow) const {
    const int64_t elapsed = microseconds(realNow) - origin_;
    if (elapsed < 0) return 0;
    // Step n falls due once elapsed × 60 reaches n seconds' worth of microseconds.
    return elapsed * STEPS_PER_SECOND / MICROSECONDS + 1;
}

int FixedStepClock::takeDueSteps(double realNow) {
    const int64_t owed = dueBy(realNow) - dropped_ - static_cast<int64_t>(taken_);
    if (owed <= 0) return 0;
    if (owed > MOST_STEPS_PER_FRAME) dropped_ += owed - MOST_STEPS_PER_FRAME;
    const int steps = static_cast<int>(std::min<int64_t>(owed, MOST_STEPS_PER_FRAME));
    taken_ += static_cast<unsigned long>(steps);
    return steps;
}

double FixedStepClock::untilNextStep(double realNow) const {
    const int64_t next = static_cast<int64_t>(taken_) + dropped_;
    // Step n's instant, origin + n/60 s, as one exact count of sixty-millionths of a second.
    const double dueAt = static_cast<double>(origin_ * STEPS_PER_SECOND + next * MICROSECONDS) /
                         static_cast<double>(STEPS_PER_SECOND * MICROSECONDS);
    return std::max(0.0, dueAt - realNow);
}

} // namespace pk
