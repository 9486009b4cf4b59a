// A sample of the damaged-asset sweep: every way of damaging a few of the pictures whose sizes
// are hit areas or outlines, and files of each other kind, each through a script that asks for
// it, one ctest case per file so they run side by side. scripts/asset-sweep.sh runs them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <set>

#include "asset_sweep.h"

namespace {

struct Sample {
    const char* script;
    const char* asset;
};

void PrintTo(const Sample& sample, std::ostream* out) {
    *out << sample.script << " " << sample.asset;
}

class DamagedAssets : public ::testing::TestWithParam<Sample> {};

TEST_P(DamagedAssets, TheScriptReachesItsGoalOrStopsWhereAMissingHitAreaStopsIt) {
    qbtest::AssetCopy assets;
    ASSERT_FALSE(assets.dir().empty());
    const auto& script = qbtest::sweepScript(GetParam().script);
    const auto owned = assets.filesOf(script).owned;
    ASSERT_NE(std::find(owned.begin(), owned.end(), GetParam().asset), owned.end())
        << script.name << " no longer asks for " << GetParam().asset;
    for (const auto damage : qbtest::kEveryDamage) {
        const auto result = assets.run({&script, GetParam().asset, damage});
        EXPECT_TRUE(result.asExpected()) << script.name << " " << GetParam().asset << " "
                                         << qbtest::damageName(damage) << ": " << result.describe();
    }
}

std::string caseName(const ::testing::TestParamInfo<Sample>& info) {
    std::string name = std::string(info.param.script) + "_" + info.param.asset;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// A hit area or an outline of each screen and level, and a file of each other kind; the whole
// sweep has every file.
INSTANTIATE_TEST_SUITE_P(Sample, DamagedAssets,
                         ::testing::Values(Sample{"02-level-list", "Play.png"},
                                           Sample{"03-level1", "Level_1.png"},
                                           Sample{"03-level1", "L1_Switch_off.png"},
                                           Sample{"05-level3", "L3_tool_1_shadow.png"},
                                           Sample{"06-level4", "L4_dish_item_2.png"},
                                           Sample{"07-level5", "L5_panel_tool_1.png"},
                                           Sample{"05-level3", "UP_ExitNo.png"},
                                           Sample{"03-level1", "SP_popup.png"},
                                           Sample{"02-level-list", "MS_boy.json"},
                                           Sample{"03-level1", "fallingstar.plist"},
                                           Sample{"02-level-list", "BD_Cartoon_Shout_0.ttf"},
                                           Sample{"02-level-list", "picture_trims.txt"}),
                         caseName);

// Every listed stop names a file that is there, each once.
TEST(DamagedAssets, EveryListedStopNamesABuiltPictureOnce) {
    const qbtest::AssetCopy assets;
    const auto names = assets.names();
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& stop : qbtest::stopsWithoutPicture()) {
        EXPECT_NE(std::find(names.begin(), names.end(), stop.picture), names.end()) << stop.picture;
        EXPECT_TRUE(seen.insert({stop.script, stop.picture}).second) << stop.picture;
        EXPECT_NO_THROW(qbtest::sweepScript(stop.script)) << stop.script;
    }
}

}  // namespace
