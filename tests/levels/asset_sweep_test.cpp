// A sample of the damaged-asset sweep: every way of damaging the pictures whose sizes are the
// journey's hit areas, and one file of each other kind, one ctest case per file so they run side
// by side. scripts/asset-sweep.sh runs them all.
#include <gtest/gtest.h>

#include <cctype>

#include "asset_sweep.h"

namespace {

class DamagedAssets : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedAssets, Level1FinishesOrStopsWhereAMissingHitAreaStopsIt) {
    qbtest::AssetCopy assets;
    ASSERT_FALSE(assets.dir().empty());
    for (const auto damage : qbtest::kEveryDamage) {
        const auto result = assets.run({GetParam(), damage});
        EXPECT_TRUE(result.asExpected())
            << GetParam() << " " << qbtest::damageName(damage) << ": " << result.describe();
    }
}

std::string caseName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name;
    for (const char* c = info.param; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sample, DamagedAssets,
                         ::testing::Values("Play.png", "Level_1.png", "L1_Switch_off.png",
                                           "CL_Switch_off.png", "L1_BG.png", "MS_boy.json",
                                           "Level_char.atlas", "fallingstar.plist",
                                           "BD_Cartoon_Shout_0.ttf", "BG_sound.mp3",
                                           "SP_popup.png"),
                         caseName);

}  // namespace
