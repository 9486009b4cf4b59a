/*
 * Checks how the bridge turns the banner height, which the host reports as text, into a number and
 * then into a vertical scale for the game's view. A fake host channel supplies the text to a
 * director built for each fixture test, and the global heightY supplies the frame height. The last
 * test runs with no director at all.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "app/GameState.h"
#include "bridge/AdSdkBridge.h"
#include "bridge/BridgeClass.h"
#include "engine/director.h"
#include "levels/Levels.h"

namespace {

// Answers the banner height with a fixed text, or as a missing SDK when unset.
class BannerChannel : public engine::HostChannel {
  public:
    void callStaticVoid(const std::string&, const std::string&, const std::string&,
                        const std::optional<std::string>&) override {}
    std::optional<std::string> callStaticString(const std::string&, const std::string&,
                                                const std::string&) override {
        return bannerText;
    }
    std::optional<std::string> bannerText;
};

class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGameState(); }
    void TearDown() override { resetGameState(); }

    BannerChannel channel;
    // The services keep the address of channel, so channel has to be declared before the director.
    engine::Director director{[this] {
        engine::Services services;
        services.host = &channel;
        return services;
    }()};
};

TEST_F(BridgeTest, ScaleMyViewLeavesTheBannerStripFree) {
    struct Case {
        std::optional<std::string> banner;
        float frameHeight;
        float expected;
    };
    // The scale is the share of the frame left above the banner: 1 - 96/768 = 0.875 and 1 -
    // 96/1536 = 0.9375. Both are exact in binary, so a plain equality check works.
    const std::vector<Case> cases = {
        {"96", 768.0f, 0.875f},
        {"96", 1536.0f, 0.9375f},  // the same banner on a frame twice as tall
        {"0", 768.0f, 1.0f},
        {"abc", 768.0f, 1.0f},
        {std::nullopt, 768.0f, 1.0f},  // no SDK
        // Before the frame height is known nothing is squeezed (not scaled to infinity).
        {"96", 0.0f, 1.0f},
        {"0", 0.0f, 1.0f},
        {"-5", 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        channel.bannerText = c.banner;
        heightY = c.frameHeight;
        EXPECT_EQ(BridgeClass::scaleMyView(), c.expected)
            << c.banner.value_or("(none)") << " on " << c.frameHeight;
    }
}

TEST_F(BridgeTest, BannerTextLimits) {
    // Text beyond the range of int gives 0, not the nearest limit. In 0x10 reading ends at the x,
    // which leaves 0.
    const std::vector<std::pair<std::string, int>> cases = {
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", 0},
        {"99999999999999", 0},
        {"+7", 7},
        {"\n\t 12\n", 12},
        {"- 5", 0},
        {"0x10", 0},
    };
    for (const auto& [text, height] : cases) {
        EXPECT_EQ(AdSdkBridge::parseBannerHeight(text), height) << text;
    }
}

TEST(BridgeWithoutDirectorTest, EveryMemberIsHarmless) {
    ASSERT_EQ(engine::Director::getInstance(), nullptr);
    // A known frame height makes the 1.0 below come from the banner height of 0, not from the rule
    // for an unknown frame.
    heightY = 768.0f;
    BridgeClass::RateGame();
    BridgeClass::exitGame();
    BridgeClass::ShareMyImage();
    BridgeClass::admobFullAd();
    AdSdkBridge::Show_Banner_Bottom();
    EXPECT_EQ(AdSdkBridge::Get_Banner_Height(), 0);
    EXPECT_EQ(BridgeClass::scaleMyView(), 1.0f);
    // No fixture resets the globals for this test.
    resetGameState();
}

}  // namespace
