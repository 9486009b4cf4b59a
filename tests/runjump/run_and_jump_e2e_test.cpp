// The run played by a finger from the start of its scene: it waits for the countdown, taps
// whenever a coin in the air comes up to the car, and drives through the road coins, until
// the level-complete popup. The finger only looks at where the coins are.

#include <algorithm>
#include <optional>

#include "run_fixture.h"

namespace {

// The front of the mirrored bottle body, and how far ahead of it a coin in the air is when
// the finger taps.
constexpr float kNose = 1024 - 637 + 130;
constexpr float kTapWhenAhead = 80;
constexpr float kRoadLane = 210;

class RunAndJumpPlay : public RunFixture {
  protected:
    // The nearest coin in the air that has not reached the car yet, as far as the eye goes.
    std::optional<float> nextAirCoinAhead() {
        std::optional<float> nearest;
        for (const auto& child : run->worldLayer->getChildren()) {
            if (child->getTag() < Run_And_Jump::kCoinTagBase ||
                child->getOpacity() != Run_And_Jump::kCoinCatchable ||
                child->getPositionY() <= kRoadLane) {
                continue;
            }
            const float ahead = child->getPositionX() - kNose;
            if (ahead >= 0 && (!nearest || ahead < *nearest))
                nearest = ahead;
        }
        return nearest;
    }
};

TEST_F(RunAndJumpPlay, TapsForCoinsUntilThePopupAfterThirty) {
    showRun();
    at(kScrollingStarts);
    const bool popped = h.stepUntil(
        [&] {
            if (const auto ahead = nextAirCoinAhead(); ahead && *ahead <= kTapWhenAhead)
                tapScreen();
            return L2_star != nullptr;
        },
        180.0);
    ASSERT_TRUE(popped);
    EXPECT_EQ(played("Pickup_Coin.mp3"), Run_And_Jump::kCoinsToFinish);
    EXPECT_EQ(run->coinCountLabel->getString(), "30");
    EXPECT_GT(played("Jump.mp3"), 0);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);

    // Nothing more is counted once the run is over.
    h.advance(3.0);
    EXPECT_EQ(played("Pickup_Coin.mp3"), Run_And_Jump::kCoinsToFinish);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

}  // namespace
