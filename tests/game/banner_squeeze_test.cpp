/*
 * Checks that the menu screens make room for a banner at the bottom and that touches follow the
 * squeezed picture. The tests launch the harness, set the host's answer for the banner height and
 * then read scale and positions from the running screen. A changed answer takes effect with the
 * next step.
 */
#include <gtest/gtest.h>

#include <functional>

#include "menu_steps.h"
#include "screens/LevelScreen.h"
#include "screens/Main_Screen.h"
#include "screens/loading_add.h"

namespace qbtest {
namespace {

// A 96 px banner on a 768 px frame leaves 7/8 of the height to the screens.
TEST(BannerSqueeze, EveryMenuScreenShrinksTowardsItsTopAndFollowsTheBanner) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<engine::Scene>()> make;
    };
    const Case cases[] = {{"loading", loading_add::createScene},
                          {"title", Main_Screen::createScene},
                          {"level list", LevelScreen::createScene}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        h.launch();
        h.host().answer("Get_Banner_Height", "96");
        h.show(c.make());
        auto* layer = h.runningRoot();
        ASSERT_NE(layer, nullptr);
        // With the anchor at the top centre, scaling in y lifts the bottom edge by 768 / 8 = 96
        // and leaves the top at 768; the width is untouched.
        EXPECT_EQ(layer->getAnchorPoint(), (engine::Vec2{0.5f, 1.0f}));
        EXPECT_FLOAT_EQ(layer->getScaleY(), 0.875f);
        EXPECT_FLOAT_EQ(layer->getScaleX(), 1.0f);
        // The top edge stays put.
        EXPECT_NEAR(layer->convertToWorldSpace({512, 768}).y, 768.0f, 1e-3f);

        h.host().answer("Get_Banner_Height", "0");
        h.step();
        EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);
    }
}

// The title board answers where it is drawn, also when the screen is squeezed.
TEST(BannerSqueeze, TitleBoardIsHitWhereItIsDrawn) {
    GameHarness h;
    h.launch();
    h.host().answer("Get_Banner_Height", "96");
    ASSERT_TRUE(stepUntil(
        h, [&] { return h.runningLayer<Main_Screen>() != nullptr; }, 8.0));
    auto* screen = h.runningLayer<Main_Screen>();
    h.advance(2.5);

    const auto board = screen->titleLetters[10]->getBoundingBox();
    const engine::Vec2 nearBottomEdge{board.getMidX(), board.getMinY() + 4.0f};
    // The box is in titleLayer's space but taps are given on screen, so the conversion has to add
    // the squeeze. On a full-screen layer, y 100 is drawn at 768 - 668 * 0.875 = 183.5.
    const auto onScreen = screen->titleLayer->convertToWorldSpace(nearBottomEdge);
    h.tap(onScreen);
    ASSERT_EQ(screen->titleLayer->getOpacity(), 254);
    EXPECT_EQ(h.sounds(), std::vector<std::string>{"title.mp3"});
}

}  // namespace
}  // namespace qbtest
