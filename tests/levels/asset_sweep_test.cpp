// A sample of the damaged-asset sweep: every way of damaging the pictures whose sizes are the
// journey's hit areas, and one file of each other kind. scripts/asset-sweep.sh runs them all.
#include <gtest/gtest.h>

#include "asset_sweep.h"

namespace {

TEST(DamagedAssets, Level1FinishesOrStopsWhereAMissingHitAreaStopsIt) {
    qbtest::AssetCopy assets;
    ASSERT_FALSE(assets.dir().empty());
    const char* const sample[] = {
        "Play.png",          "Level_1.png",       "L1_Switch_off.png",
        "CL_Switch_off.png", "L1_BG.png",         "MS_boy.json",
        "Level_char.atlas",  "fallingstar.plist", "BD_Cartoon_Shout_0.ttf",
        "BG_sound.mp3",      "SP_popup.png",
    };
    for (const char* asset : sample) {
        for (const auto damage : qbtest::kEveryDamage) {
            const auto result = assets.run({asset, damage});
            EXPECT_TRUE(result.asExpected())
                << asset << " " << qbtest::damageName(damage) << ": " << result.describe();
        }
    }
}

}  // namespace
