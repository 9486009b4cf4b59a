/*
 * Works the level list through taps and the back key and checks page slides, arrow dimming and the
 * ways out of the screen. The current page lives in the global which_level: it is set before the
 * scene is created, changed at once by an arrow tap and kept when the screen is left. Slides and
 * arrow animations run on game time, so the tests advance the harness by chosen amounts to look
 * during and after them.
 */
#include <gtest/gtest.h>

#include "app/GameState.h"
#include "menu_steps.h"
#include "screens/LevelScreen.h"
#include "screens/Main_Screen.h"

namespace qbtest {
namespace {

// Points in the 1024 x 768 design space; the arrows lie 110 from either side, at mid height.
constexpr engine::Vec2 kLeftArrow{110, 384};
constexpr engine::Vec2 kRightArrow{914, 384};
constexpr engine::Vec2 kHome{70, 698};
constexpr engine::Vec2 kPage{512, 384};

class LevelList : public testing::Test {
  protected:
    // The list opened on `page`, after a launch.
    LevelScreen* open(int page) {
        h.launch();
        h.step();
        // Has to be set before the scene is created, as the list opens on this page.
        which_level = page;
        h.show(LevelScreen::createScene());
        list = h.runningLayer<LevelScreen>();
        return list;
    }
    // Takes page numbers from 1 while levelPages counts from 0. Needs open first, since list is
    // null until then.
    engine::Vec2 pagePosition(int i) const {
        return list->levelPages[static_cast<size_t>(i - 1)]->getPosition();
    }

    GameHarness h;
    LevelScreen* list = nullptr;
};

// Pages before the open one wait a screen width to the left, at 512 - 1024 = -512, and later ones
// to the right, at 1536. Page 3 has neighbours on both sides, so neither arrow is dim and the
// result of its tap is not checked.
TEST_F(LevelList, OpensOnTheRememberedPageWithTheOuterArrowDimmed) {
    struct Case {
        int page;
        uint8_t left, right;
    };
    for (const Case c : {Case{1, 150, 255}, Case{5, 255, 150}, Case{3, 255, 255}}) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        GameHarness run;
        run.launch();
        run.step();
        which_level = c.page;
        run.show(LevelScreen::createScene());
        auto* screen = run.runningLayer<LevelScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->leftArrow->getOpacity(), c.left);
        EXPECT_EQ(screen->rightArrow->getOpacity(), c.right);
        for (int i = 1; i <= 5; ++i) {
            const float x = i == c.page ? 512.0f : (i < c.page ? -512.0f : 1536.0f);
            EXPECT_EQ(screen->levelPages[static_cast<size_t>(i - 1)]->getPosition(),
                      (engine::Vec2{x, 384}))
                << "page " << i;
        }
        // A dimmed arrow ignores taps.
        run.tap(c.page == 1 ? kLeftArrow : kRightArrow);
        if (c.page != 3) {
            EXPECT_EQ(which_level, c.page);
            EXPECT_TRUE(run.sounds().empty());
        }
    }
}

// The page number changes on touch down, but the arrow dims only when its 0.7 s animation ends.
// The tolerance is 1.5 steps because the game clock moves in whole steps. Page 4 leaves by two
// screen widths, from 512 to -1536, not to the -512 used when the list opens.
TEST_F(LevelList, FromPageFourTheRightArrowDimsItselfWhenItsAnimationEnds) {
    open(4);
    h.touchDown(kRightArrow);
    const double tappedAt = h.gameSeconds();
    EXPECT_EQ(which_level, 5);
    EXPECT_EQ(list->leftArrow->getOpacity(), 255);
    EXPECT_EQ(list->rightArrow->getOpacity(), 255);
    EXPECT_EQ(h.sounds(), std::vector<std::string>{"Tap Button.mp3"});
    h.touchUp(kRightArrow);

    ASSERT_TRUE(stepUntil(
        h, [&] { return list->rightArrow->getNumberOfRunningActions() == 0; }, 1.0));
    EXPECT_EQ(list->rightArrow->getOpacity(), 150);
    EXPECT_NEAR(h.gameSeconds() - tappedAt, 0.7, 1.5 * engine::kStepSeconds);

    h.advance(0.4);
    EXPECT_EQ(pagePosition(5), (engine::Vec2{512, 384}));
    EXPECT_EQ(pagePosition(4), (engine::Vec2{-1536, 384}));
    h.tap(kRightArrow);
    EXPECT_EQ(which_level, 5);
}

// The second tap comes 0.2 s into the right arrow's 0.7 s animation. By the time that would end
// the page is 4 again, so the arrow must not dim as it does on page 5.
TEST_F(LevelList, AQuickTapOnTheOtherArrowLeavesBothArrowsRight) {
    open(4);
    h.tap(kRightArrow);
    h.advance(0.2);
    h.tap(kLeftArrow);
    EXPECT_EQ(which_level, 4);
    h.advance(1.2);
    EXPECT_EQ(list->rightArrow->getOpacity(), 255);
    EXPECT_EQ(list->leftArrow->getOpacity(), 255);
    EXPECT_EQ(pagePosition(4), (engine::Vec2{512, 384}));
    EXPECT_EQ(pagePosition(5), (engine::Vec2{1536, 384}));
}

TEST_F(LevelList, ASlidingPageIgnoresTapsAndAStillOneStartsItsLevel) {
    open(1);
    h.tap(kRightArrow);
    h.advance(0.8);
    // Tap the incoming page where it is right now.
    const auto sliding = pagePosition(2);
    // Makes sure the page is still moving; once it rests at 512, a tap starts the level instead.
    ASSERT_GT(sliding.x, 512.0f);
    h.tap(sliding);
    EXPECT_TRUE(inputOpen(h));
    ASSERT_EQ(h.sounds().size(), 1u);

    h.advance(0.3);
    h.tap(kPage);
    EXPECT_EQ(h.sounds().back(), "tool_particle.mp3");
    EXPECT_FALSE(inputOpen(h));
    EXPECT_EQ(list->sparkles->getPosition(), (engine::Vec2{512, 384}));
    h.advance(0.7);
    const auto starts = sceneStarts(h);
    EXPECT_EQ(starts.back().second, "Level_2");
}

// The key is ignored 0.8 s after opening and accepted at 1.1 s. One step later the title is
// already the running layer while the fade goes on, and 0.5 s is enough for the fade to end.
TEST_F(LevelList, BackKeyWorksOnlyAfterOneSecondAndFadesToTheTitle) {
    open(2);
    h.advance(0.8);
    h.key(6);
    EXPECT_EQ(h.runningLayer<LevelScreen>(), list);
    h.advance(0.3);
    h.key(6);
    h.step();
    ASSERT_NE(h.runningLayer<Main_Screen>(), nullptr);
    EXPECT_TRUE(h.director().isTransitionRunning());
    h.advance(0.5);
    EXPECT_FALSE(h.director().isTransitionRunning());
    EXPECT_EQ(which_level, 2);
}

TEST_F(LevelList, HomeReturnsToTheTitleWithoutAFade) {
    open(3);
    h.tap(kHome);
    EXPECT_FALSE(inputOpen(h));
    h.advance(0.5);
    ASSERT_NE(h.runningLayer<Main_Screen>(), nullptr);
    EXPECT_FALSE(h.director().isTransitionRunning());
    EXPECT_EQ(which_level, 3);
}

}  // namespace
}  // namespace qbtest
