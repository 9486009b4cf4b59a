#pragma once
// The real-time clock of a frame loop: wall time owed to the game, paid in whole steps of
// 1/60 s, at most a few a frame. A loop further behind than that drops the rest rather than
// spiral into ever longer frames.

namespace services {

class FixedStepClock {
  public:
    static constexpr int kMaxStepsPerFrame = 5;

    explicit FixedStepClock(double stepSeconds, int maxStepsPerFrame = kMaxStepsPerFrame);

    // Adds `elapsedSeconds` of wall time; returns the steps due now.
    int advance(double elapsedSeconds);
    // Wall time owed, less than one step after advance() unless steps were capped.
    double owed() const { return owed_; }
    // Wall time until the next step falls due.
    double untilNextStep() const;
    // Wall time given up so far because the loop fell too far behind.
    double droppedSeconds() const { return dropped_; }

  private:
    double step_;
    int maxSteps_;
    double owed_ = 0.0;
    double dropped_ = 0.0;
};

}  // namespace services
