// The random player's short batch: a few dozen games of random taps, drags, back keys and trips
// to the background, under the sanitizers. The long batch is scripts/random-play.sh.
#include <gtest/gtest.h>

#include <iostream>

#include "support/random_player.h"

namespace {

TEST(RandomPlay, AShortBatchKeepsTheRulesAndReachesEveryLevel) {
    const qbtest::PlayFigures figures = qbtest::playBatch(1, 36, 150);
    std::cout << figures.summary();
    EXPECT_TRUE(figures.problems.empty()) << figures.summary();
    for (const char* level : {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5"})
        EXPECT_GT(figures.scenesStarted.count(level), 0u) << level << "\n" << figures.summary();
}

// This run once lifted on the exit popup's yes in the step Level 3's popup opened, and the
// level list kept input closed for good. The exact case is played in leave_as_popup_opens_test.
TEST(RandomPlay, TheRunThatLeftLevelThreeAsItsPopupOpenedKeepsTheRules) {
    const qbtest::PlayFigures figures = qbtest::playBatch(3000391, 1, 500);
    EXPECT_TRUE(figures.problems.empty()) << figures.summary();
}

}  // namespace
