/*
 * Checks the loading screen in its two forms: the first run with a progress bar, which leads to
 * the title, and later ones without it, which lead to the level list. The tests launch the
 * harness, advance game time and compare the recorded scene start times, as the length of each
 * form is part of what is checked. The global isFirstTimeLoad is still true while the first one
 * shows, and host calls tell whether an ad was requested.
 */
#include <gtest/gtest.h>

#include "app/GameState.h"
#include "menu_steps.h"
#include "screens/LevelScreen.h"
#include "screens/Main_Screen.h"
#include "screens/loading_add.h"
#include "title_parts.h"

namespace qbtest {
namespace {

// The bar fills evenly over the 7.0 s, so 3.5 s stands for 50 percent, give or take one for step
// timing. The limit of 8.0 s merely ends the wait; the exact length is checked from the two scene
// start times.
TEST(LoadingScreen, FirstRunFillsTheBarThenShowsTheTitleWithoutFadeOrAd) {
    GameHarness h;
    h.launch();
    h.step();
    auto* loading = h.runningLayer<loading_add>();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(isFirstTimeLoad);
    EXPECT_TRUE(loading->progressBar->isVisible());
    EXPECT_TRUE(loading->loadingLabel->isVisible());
    EXPECT_EQ(loading->loadingLabel->getString(), "Loading...");

    h.advance(3.5);
    EXPECT_NEAR(loading->progressBar->getPercentage(), 50.0f, 1.0f);

    ASSERT_TRUE(stepUntil(
        h, [&] { return h.runningLayer<Main_Screen>() != nullptr; }, 8.0));
    EXPECT_FALSE(h.director().isTransitionRunning());
    const auto starts = sceneStarts(h);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].second, "loading_add");
    EXPECT_EQ(starts[1].second, "Main_Screen");
    EXPECT_NEAR(starts[1].first - starts[0].first, 7.0, 1e-9);
    EXPECT_FALSE(h.host().called("Show_Interstitial_AD"));
}

// What a child sees while it loads: each word of the title, the bar and its caption stand
// clear of one another.
TEST(LoadingScreen, TitleBarAndCaptionDoNotOverlap) {
    GameHarness h;
    h.launch();
    h.advance(6.9);  // the bar almost full
    auto* loading = h.runningLayer<loading_add>();
    ASSERT_NE(loading, nullptr);
    auto parts = titleWords(loading->titleLetters);
    // The bar and its background go in as one part, so they are compared with the words and the
    // caption as a single item.
    parts.push_back({"bar", {loading->progressBack, loading->progressBar}});
    parts.push_back({"Loading...", {loading->loadingLabel}});
    expectApart(h.director(), parts);
}

// About 3 s pass with two back keys and a tap, none of which opens the popup or shifts the title's
// start at 7.0 s.
TEST(LoadingScreen, BackKeyAndTouchesChangeNothing) {
    GameHarness h;
    h.launch();
    h.advance(1.0);
    h.key(6);
    h.tap({512, 224});
    h.advance(2.0);
    h.key(6);
    EXPECT_NE(h.runningLayer<loading_add>(), nullptr);
    EXPECT_FALSE(h.host().called("popup1"));
    // Still on time: the title comes 7.0 s after launch.
    ASSERT_TRUE(stepUntil(
        h, [&] { return h.runningLayer<Main_Screen>() != nullptr; }, 5.0));
    EXPECT_NEAR(sceneStarts(h).back().first, 7.0, 1e-9);
}

// The point is checked after the touch down and again after the release, so the final value is
// where the finger was lifted, not the last move.
TEST(LoadingScreen, TouchPointFollowsTheFingerInLayerSpace) {
    GameHarness h;
    h.launch();
    h.step();
    auto* loading = h.runningLayer<loading_add>();
    h.touchDown({100, 200});
    EXPECT_NEAR(loading->touchPoint.x, 100.0f, 1e-3f);
    EXPECT_NEAR(loading->touchPoint.y, 200.0f, 1e-3f);
    h.touchMove({300, 400});
    h.touchUp({640, 480});
    EXPECT_NEAR(loading->touchPoint.x, 640.0f, 1e-3f);
    EXPECT_NEAR(loading->touchPoint.y, 480.0f, 1e-3f);
}

// Later loading screens: background and title only, 2.0 s, then the level list with a fade;
// every second one asks for a full-screen ad.
TEST(LoadingScreen, LaterScreensPaceFullScreenAdsAndOpenTheListAfterTwoSeconds) {
    GameHarness h;
    h.launch();
    // Gets past the first loading screen, which ends at 7.0 s, so that the ones shown below count
    // as later ones.
    h.advance(7.5);
    ASSERT_NE(h.runningLayer<Main_Screen>(), nullptr);

    // The host's count runs on over the whole test, so the expected totals after each screen are
    // 0, 1, 1, 2 and 2. The request is checked one step after the screen is shown, well before its
    // 2.0 s are over.
    const bool adExpected[] = {false, true, false, true, false};
    size_t adsSoFar = 0;
    for (size_t i = 0; i < std::size(adExpected); ++i) {
        SCOPED_TRACE("later loading screen " + std::to_string(i + 1));
        h.show(loading_add::createScene());
        auto* loading = h.runningLayer<loading_add>();
        ASSERT_NE(loading, nullptr);
        EXPECT_FALSE(loading->progressBar->isVisible());
        EXPECT_FALSE(loading->progressBack->isVisible());
        EXPECT_FALSE(loading->loadingLabel->isVisible());
        const double shownAt = sceneStarts(h).back().first;

        h.step();
        adsSoFar += adExpected[i] ? 1 : 0;
        EXPECT_EQ(h.host().count("Show_Interstitial_AD"), adsSoFar);

        ASSERT_TRUE(stepUntil(
            h, [&] { return h.runningLayer<LevelScreen>() != nullptr; }, 3.0));
        EXPECT_TRUE(h.director().isTransitionRunning());
        EXPECT_NEAR(sceneStarts(h).back().first - shownAt, 2.0, 1e-9);
        // Gives the fade to the level list time to finish before the next loading screen is shown.
        h.advance(1.5);
    }
}

}  // namespace
}  // namespace qbtest
