/*
 * Feeds frame times, draw figures and clock readings into a FrameStats under scene names, then
 * compares the text line built from a scene's summary. Times go in as seconds and come out as
 * milliseconds. Median and 95th percentile are measured values picked by rank, while the other
 * figures are means or ratios.
 */
#include "services/frame_stats.h"

#include <gtest/gtest.h>

namespace {

// Sorted frames of 1..10 ms give the 5th as median, not 5.5, and the 10th as p95; for 2 and 4 ms
// the median is the lower one, 2. Draws average (5 * 6 + 5 * 4) / 10 = 5.
TEST(FrameStats, OneSummaryPerSceneInTheOrderTheyRan) {
    services::FrameStats stats;
    // Ten title frames of 1..10 ms, then two of the list.
    for (int ms = 1; ms <= 10; ++ms)
        stats.addFrame("Main_Screen", ms / 1000.0, {.fill = 2.0, .draws = ms % 2 == 0 ? 4u : 6u});
    stats.addFrame("LevelScreen", 0.004, {.fill = 1.0, .draws = 3});
    stats.addFrame("LevelScreen", 0.002, {.fill = 2.0, .draws = 4});
    const auto all = stats.summaries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(services::formatStatsLine(all[0]),
              "stats Main_Screen frames=10 frame_ms_median=5 frame_ms_p95=10 fill=2 draws=5");
    EXPECT_EQ(services::formatStatsLine(all[1]),
              "stats LevelScreen frames=2 frame_ms_median=2 frame_ms_p95=4 fill=1.5 draws=3.5");
    EXPECT_FALSE(stats.summaryOf("Level_1"));
}

TEST(FrameStats, NumbersHaveAtMostThreeDecimals) {
    services::FrameStats stats;
    stats.addFrame("Level_1", 0.0000012, {.fill = 1.0 / 3.0, .draws = 1});
    stats.addFrame("Level_1", 0.0000012, {.fill = 0.0, .draws = 0});
    stats.addFrame("Level_1", 0.0000012, {.fill = 0.0, .draws = 0});
    EXPECT_EQ(services::formatStatsLine(*stats.summaryOf("Level_1")),
              "stats Level_1 frames=3 frame_ms_median=0.001 frame_ms_p95=0.001 fill=0.111 "
              "draws=0.333");
}

// Scale is the mean over the frames: (1 + 0.5) / 2 = 0.75.
TEST(FrameStats, AWindowsFramesSayTheMeanScaleTheyWereDrawnAt) {
    services::FrameStats stats;
    stats.addFrame("Level_1", 0.02, {.fill = 1.0, .draws = 1}, 1.0);
    stats.addFrame("Level_1", 0.01, {.fill = 1.0, .draws = 1}, 0.5);
    EXPECT_EQ(services::formatStatsLine(*stats.summaryOf("Level_1")),
              "stats Level_1 frames=2 frame_ms_median=10 frame_ms_p95=20 fill=1 draws=1 "
              "scale=0.75");
}

// Clock is summed game time over summed real time, (4/60) / (0.1 + 1/60) = 0.571; averaging the
// two ratios would give 0.75.
TEST(FrameStats, AWindowsScenesSayHowFastGameTimeRanAgainstRealTime) {
    services::FrameStats stats;
    stats.addFrame("Level_1", 0.02, {.fill = 1.0, .draws = 1}, 1.0);
    // Three steps of 1/60 s in 0.1 s of real time, then one in 1/60 s.
    stats.addClock("Level_1", 3.0 / 60.0, 0.1);
    stats.addClock("Level_1", 1.0 / 60.0, 1.0 / 60.0);
    EXPECT_EQ(services::formatStatsLine(*stats.summaryOf("Level_1")),
              "stats Level_1 frames=1 frame_ms_median=20 frame_ms_p95=20 fill=1 draws=1 "
              "scale=1 clock=0.571");
}

}  // namespace
