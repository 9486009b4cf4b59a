#include "services/fixed_step_clock.h"

#include <algorithm>
#include <cmath>

namespace services {

// The bound is counted in whole steps, rounded up: it covers at least what was asked.
FixedStepClock::FixedStepClock(double stepSeconds, double maxCatchUpSeconds)
    : step_(stepSeconds),
      maxSteps_(std::max(1, static_cast<int>(std::ceil(maxCatchUpSeconds / stepSeconds - 1e-9)))) {}

int FixedStepClock::advance(double elapsedSeconds) {
    owed_ += std::max(0.0, elapsedSeconds);
    // Kept in double: after a long stall the count would not fit an int.
    const double due = std::floor(owed_ / step_);
    if (due > maxSteps_) {
        dropped_ += owed_ - maxSteps_ * step_;
        owed_ = 0.0;
        return maxSteps_;
    }
    owed_ -= due * step_;
    return static_cast<int>(due);
}

double FixedStepClock::untilNextStep() const {
    return std::max(0.0, step_ - owed_);
}

}  // namespace services
