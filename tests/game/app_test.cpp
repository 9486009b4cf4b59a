/*
 * Checks what the application sets up at launch and how it behaves when sent to the background and
 * back. All but the first test run the game in a harness that records audio calls, host calls and
 * log lines; they launch it, move game time with step or advance, and then read the running layer
 * and the records. Some results are global values of the game, such as heightY and music, read
 * here directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameState.h"
#include "menu_steps.h"
#include "root/GameApp.h"
#include "screens/Main_Screen.h"
#include "screens/loading_add.h"

namespace qbtest {
namespace {

using Kind = headless::AudioCall::Kind;

// Leaves out the effect calls, so a test can check the order of pauses and resumes whatever
// effects were played between them.
std::vector<Kind> musicCalls(Harness& h) {
    std::vector<Kind> kinds;
    for (const auto& c : h.audio().calls()) {
        if (c.kind != Kind::PLAY_EFFECT && c.kind != Kind::STOP_ALL_EFFECTS)
            kinds.push_back(c.kind);
    }
    return kinds;
}

TEST(GameApp, RequestsTheSurfaceAttributes) {
    GameApp app;
    app.initGLContextAttrs();
    const auto attrs = engine::Application::getGLContextAttrs();
    EXPECT_EQ(attrs.red, 8);
    EXPECT_EQ(attrs.green, 8);
    EXPECT_EQ(attrs.blue, 8);
    EXPECT_EQ(attrs.alpha, 8);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
}

// Display stats are switched on first so that the launch has to turn them off. The frame and the
// design size differ: heightY takes the frame's height of 800, while the window size stays at the
// design's 1024 x 768.
TEST(GameApp, LaunchConfiguresTheDirectorMusicBannerAndFirstScene) {
    headless::HeadlessConfig config;
    config.frameWidth = 1280;
    config.frameHeight = 800;
    GameHarness h(config);
    h.director().setDisplayStats(true);
    auto* viewBefore = h.director().getOpenGLView();
    h.launch();

    // The platform's view is kept, not replaced.
    EXPECT_EQ(h.director().getOpenGLView(), viewBefore);
    EXPECT_FALSE(h.director().isDisplayStats());
    // The interval is a float quotient widened to double, which is not the same number as 1.0 /
    // 60.0 in double; the exact comparison needs the same rounding.
    EXPECT_DOUBLE_EQ(h.director().getAnimationInterval(), static_cast<double>(1.0f / 60.0f));
    EXPECT_FLOAT_EQ(heightY, 800.0f);
    const auto* view = h.director().getOpenGLView();
    EXPECT_EQ(view->getDesignResolutionSize(), (engine::Size{1024, 768}));
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(h.director().getWinSize(), (engine::Size{1024, 768}));

    const auto& calls = h.audio().calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::PLAY_MUSIC);
    EXPECT_EQ(calls[0].file, "BG_sound.mp3");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[1].kind, Kind::MUSIC_VOLUME);
    EXPECT_FLOAT_EQ(calls[1].volume, 0.12f);

    ASSERT_FALSE(h.hostMethods().empty());
    EXPECT_EQ(h.hostMethods().front(), "Show_Banner_Bottom");

    EXPECT_TRUE(h.log().contains("GameApp", "Tovrin(tempScreenSize Height 800.000000)"));
    const auto& lines = h.log().lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const headless::LogLine& l) { return l.tag == "main"; }),
              1);

    // The first scene is looked up after one step, once the director has had a chance to start it.
    h.step();
    EXPECT_NE(h.runningLayer<loading_add>(), nullptr);
}

TEST(GameApp, LaunchMakesANamedViewWhenThereIsNone) {
    GameHarness h;
    h.director().setOpenGLView(nullptr);
    h.launch();
    ASSERT_NE(h.director().getOpenGLView(), nullptr);
    EXPECT_EQ(h.director().getOpenGLView()->getViewName(), "Quenbrook");
}

// The 3.0 s before the pause and 3.9 s after it make 6.9 s of game time, just short of the title;
// 0.2 s more goes past 7.0. Had the 10 s in the background counted, the title would have come long
// before.
TEST(GameApp, NoGameTimePassesInTheBackground) {
    GameHarness h;
    h.launch();
    h.advance(3.0);
    const double before = h.gameSeconds();
    h.background();
    h.advance(10.0);
    EXPECT_EQ(h.gameSeconds(), before);
    EXPECT_NE(h.runningLayer<loading_add>(), nullptr);
    EXPECT_TRUE(h.audio().isMusicPaused());

    h.foreground();
    EXPECT_FALSE(h.audio().isMusicPaused());
    const auto kinds = musicCalls(h);
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds[kinds.size() - 2], Kind::PAUSE_MUSIC);
    EXPECT_EQ(kinds.back(), Kind::RESUME_MUSIC);
    // The title still comes 7.0 s of game time after launch.
    h.advance(3.9);
    EXPECT_NE(h.runningLayer<loading_add>(), nullptr);
    h.advance(0.2);
    EXPECT_NE(h.runningLayer<Main_Screen>(), nullptr);
}

// At 9.1 s the title has been up for about 2 s, and the tap sets the global music to 0. Coming
// back still clears the paused state, so the silence rests on the volume staying at 0.
TEST(GameApp, SilentStaysSilentAcrossBackgroundAndForeground) {
    GameHarness h;
    h.launch();
    h.advance(9.1);
    ASSERT_NE(h.runningLayer<Main_Screen>(), nullptr);
    h.tap({145, 713});
    ASSERT_EQ(music, 0);

    h.background();
    h.foreground();
    EXPECT_FALSE(h.audio().isMusicPaused());
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.0f);
    EXPECT_FALSE(h.audio().isMusicAudible());
}

}  // namespace
}  // namespace qbtest
