#include "services/draw_scale.h"

#include <gtest/gtest.h>

namespace {

constexpr double kBudget = 0.016;

// Feeds one judged handful of frames of `seconds` each, drawing `redrawn` of their pixels;
// true when the size changed.
bool judge(services::DrawScale& scale, double seconds, double redrawn = 1.0) {
    bool changed = false;
    for (int i = 0; i < services::DrawScale::kFramesJudged; ++i)
        changed = scale.addFrame(seconds, redrawn) || changed;
    return changed;
}

TEST(DrawScale, SlowFramesDrawSmallerDownToTheDesignSizeAndRoomBringsItBack) {
    services::DrawScale scale(kBudget);
    scale.setWindow({2048, 1536});
    EXPECT_EQ(scale.drawnSize(), (engine::Size{2048, 1536}));
    // One slow frame among fast ones is not a trend: the median decides.
    for (int i = 1; i < services::DrawScale::kFramesJudged; ++i)
        EXPECT_FALSE(scale.addFrame(0.004));
    EXPECT_FALSE(scale.addFrame(0.200));
    // Two very slow frames are enough to judge.
    services::DrawScale slow(kBudget);
    slow.setWindow({2048, 1536});
    EXPECT_FALSE(slow.addFrame(0.150));
    EXPECT_TRUE(slow.addFrame(0.150));

    // 2.5 budgets: about a third of the pixels, on the grid between design and window.
    EXPECT_TRUE(judge(scale, 0.040));
    const engine::Size first = scale.drawnSize();
    EXPECT_LE(first.width * first.height, 2048 * 1536 * 0.8 / 2.5);
    EXPECT_GT(first.width, 1024);
    EXPECT_NEAR(first.width / first.height, 4.0 / 3.0, 1e-3);
    // 1.5 budgets (a dozen of them, one judgement).
    EXPECT_TRUE(judge(scale, 0.024));
    EXPECT_EQ(scale.drawnSize(), (engine::Size{1024, 768}));  // never below the design
    EXPECT_DOUBLE_EQ(scale.scale(), 0.5);
    EXPECT_TRUE(scale.filteredCopy());
    // Still slow there: the copy up goes unfiltered, once.
    EXPECT_TRUE(judge(scale, 0.024));
    EXPECT_FALSE(scale.filteredCopy());
    EXPECT_FALSE(judge(scale, 0.100));
    EXPECT_EQ(scale.drawnSize(), (engine::Size{1024, 768}));
    EXPECT_FALSE(judge(scale, 0.012));  // under budget without room to spare: it stays
    EXPECT_FALSE(scale.filteredCopy());

    EXPECT_TRUE(judge(scale, 0.004));  // room: filtered and up, but not all the way at once
    EXPECT_TRUE(scale.filteredCopy());
    EXPECT_GT(scale.drawnSize().width, 1024);
    EXPECT_LT(scale.drawnSize().width, 2048);
    for (int i = 0; i < 8; ++i)
        judge(scale, 0.001);
    EXPECT_EQ(scale.drawnSize(), (engine::Size{2048, 1536}));
    // Close to the budget is too close: a step down, as aimed for.
    EXPECT_FALSE(judge(scale, 0.85 * kBudget));
    EXPECT_TRUE(judge(scale, 0.95 * kBudget));
    EXPECT_LT(scale.drawnSize().width, 2048);
}

TEST(DrawScale, AtTheDesignSizeTheCopyGoesUnfilteredWhenFramesLeaveLessRoomThanAimedFor) {
    struct Case {
        double seconds;
        bool filtered;
    };
    // The sizes aim at 0.8 of the budget.
    for (const Case c : {Case{0.024, false}, Case{0.014, false}, Case{0.012, true}}) {
        services::DrawScale scale(kBudget);
        scale.setWindow({2048, 1536});
        // A dozen of these are judged together, none left over for the next judgement.
        for (int i = 0; i < 5 && scale.drawnSize() != engine::Size{1024, 768}; ++i)
            judge(scale, 0.024);
        ASSERT_EQ(scale.drawnSize(), (engine::Size{1024, 768}));
        ASSERT_TRUE(scale.filteredCopy());
        EXPECT_EQ(judge(scale, c.seconds), !c.filtered) << c.seconds;
        EXPECT_EQ(scale.filteredCopy(), c.filtered) << c.seconds;
        EXPECT_EQ(scale.drawnSize(), (engine::Size{1024, 768}));
    }
}

TEST(DrawScale, TheSmallestDrawingIsTheDesignSizeOrTheWindowWhereItIsSmaller) {
    struct Case {
        engine::Size window, smallest;
    };
    for (const Case c : {Case{{1024, 768}, {1024, 768}}, Case{{800, 600}, {800, 600}},
                         Case{{1920, 1080}, {1024, 768}}, Case{{1280, 720}, {1024, 720}}}) {
        services::DrawScale scale(kBudget);
        scale.setWindow(c.window);
        for (int i = 0; i < 5; ++i)
            judge(scale, 0.100);
        EXPECT_EQ(scale.drawnSize(), c.smallest) << c.window.width << "x" << c.window.height;
    }
}

// A frame where little moved costs little at any size: such frames show no room to go up,
// though slow ones still bring the size down.
TEST(DrawScale, FramesThatRedrawLittleShowNoRoom) {
    services::DrawScale scale(kBudget);
    scale.setWindow({2048, 1536});
    EXPECT_TRUE(judge(scale, 0.020, 0.1));
    const engine::Size down = scale.drawnSize();
    EXPECT_LT(down.width, 2048);
    EXPECT_FALSE(judge(scale, 0.001, 0.1));
    EXPECT_EQ(scale.drawnSize(), down);
    // Half of them drawing most of the picture, fast: room.
    for (int i = 0; i < services::DrawScale::kFramesJudged; ++i)
        scale.addFrame(0.001, i % 2 == 0 ? 0.9 : 0.05);
    EXPECT_GT(scale.drawnSize().width, down.width);
}

}  // namespace
