#include "services/fixed_step_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Steps of a quarter second keep every sum exact.
constexpr double kStep = 0.25;

TEST(FixedStepClock, PaysWholeStepsAndCarriesTheRest) {
    services::FixedStepClock clock(kStep, 5 * kStep);
    struct Frame {
        double elapsed;
        int due;
        double owedAfter;
    };
    const std::vector<Frame> frames{
        {0.125, 0, 0.125},                    // not yet a step
        {0.125, 1, 0.0},                      // the halves add up
        {0.625, 2, 0.125},                    // two at once, the rest carried
        {0.0, 0, 0.125},   {-1.0, 0, 0.125},  // a clock going back owes nothing
    };
    for (const auto& f : frames) {
        EXPECT_EQ(clock.advance(f.elapsed), f.due) << f.elapsed;
        EXPECT_DOUBLE_EQ(clock.owed(), f.owedAfter) << f.elapsed;
    }
    EXPECT_DOUBLE_EQ(clock.untilNextStep(), 0.125);
    EXPECT_DOUBLE_EQ(clock.droppedSeconds(), 0.0);
}

TEST(FixedStepClock, AFrameBeyondTheBoundTakesItsStepsAndDropsTheRest) {
    services::FixedStepClock clock(kStep, 5 * kStep);
    EXPECT_EQ(clock.advance(5 * kStep), 5);  // exactly the bound is not behind
    EXPECT_DOUBLE_EQ(clock.droppedSeconds(), 0.0);
    EXPECT_EQ(clock.advance(7.125 * kStep), 5);
    EXPECT_DOUBLE_EQ(clock.owed(), 0.0);
    EXPECT_DOUBLE_EQ(clock.droppedSeconds(), 2.125 * kStep);
    EXPECT_DOUBLE_EQ(clock.untilNextStep(), kStep);
    // Hours asleep are one capped frame, not an overflow.
    EXPECT_EQ(clock.advance(1e12), 5);
}

// Frames of a slow window at 1/60 s steps: whatever the frame takes up to the bound, the game
// gets all of it; a partial bound rounds up to a whole step.
TEST(FixedStepClock, TheDefaultBoundKeepsRealTimeThroughFramesOfAQuarterSecond) {
    constexpr double kSixtieth = 1.0 / 60.0;
    services::FixedStepClock clock(kSixtieth);
    EXPECT_GE(clock.maxStepsPerFrame() * kSixtieth, 0.1);
    double paid = 0.0;
    for (const double frame : {0.1, 0.2, 0.25, 0.033, 0.24}) {
        paid += clock.advance(frame) * kSixtieth;
    }
    EXPECT_NEAR(paid + clock.owed(), 0.1 + 0.2 + 0.25 + 0.033 + 0.24, 1e-9);
    EXPECT_DOUBLE_EQ(clock.droppedSeconds(), 0.0);

    EXPECT_EQ(clock.advance(0.5), clock.maxStepsPerFrame());
    EXPECT_GT(clock.droppedSeconds(), 0.2);
    EXPECT_EQ(services::FixedStepClock(kStep, 0.3).maxStepsPerFrame(), 2);
}

}  // namespace
