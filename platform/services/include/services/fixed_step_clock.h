#pragma once
// The real-time clock of a frame loop: wall time owed to the game, paid in whole steps of
// 1/60 s. A slow frame is followed by as many steps as it fell behind, up to a bound of a
// quarter second; a loop further behind than that drops the rest rather than spiral into ever
// longer frames.

namespace services {

class FixedStepClock {
  public:
    // Covers a frame of 250 ms: a two-core laptop drawing a large window at a few frames a
    // second still plays in real time.
    static constexpr double kMaxCatchUpSeconds = 0.25;

    explicit FixedStepClock(double stepSeconds, double maxCatchUpSeconds = kMaxCatchUpSeconds);

    // Adds `elapsedSeconds` of wall time; returns the steps due now.
    int advance(double elapsedSeconds);
    // The most steps one advance() returns.
    int maxStepsPerFrame() const { return maxSteps_; }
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
