// The run played by a finger from the start of its scene: it waits for the countdown, taps
// whenever a coin in the air comes up to the car, and drives through the road coins, until
// the level-complete popup. The finger only looks at where the coins are.

#include "run_fixture.h"
#include "support/run_finger.h"

namespace {

using RunAndJumpPlay = RunFixture;

TEST_F(RunAndJumpPlay, TapsForCoinsUntilThePopupAfterThirty) {
    showRun();
    at(kScrollingStarts);
    ASSERT_TRUE(qbtest::tapUntilThePopup(h, *run));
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
