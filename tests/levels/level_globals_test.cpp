// A level's overlay globals are named by its table alone: no two games share one, each level's
// scene fills its own, and a reset empties every one, so a new table row needs nothing else.
#include <memory>
#include <set>
#include <vector>

#include "level_fixture.h"
#include "levels/Hand_Indication.h"
#include "levels/Levels.h"
#include "overlays/StarPopup.h"
#include "overlays/setting_panel.h"
#include "runjump/Run_And_Jump.h"

namespace {

std::vector<const LevelWiring*> everyWiring() {
    std::vector<const LevelWiring*> all;
    for (const LevelRow& row : kLevels)
        all.push_back(&row.value->wiring);
    all.push_back(&kRunAndJumpWiring);
    return all;
}

TEST(LevelGlobals, NoTwoGamesShareOne) {
    std::set<const void*> seen;
    size_t named = 0;
    for (const LevelWiring* wiring : everyWiring()) {
        for (const void* global : {static_cast<const void*>(wiring->settingGlobal),
                                   static_cast<const void*>(wiring->handGlobal),
                                   static_cast<const void*>(wiring->starGlobal)}) {
            if (global == nullptr)
                continue;
            ++named;
            seen.insert(global);
        }
    }
    EXPECT_EQ(seen.size(), named);
}

class LevelGlobalsFilled : public LevelFixture {};

TEST_F(LevelGlobalsFilled, EachLevelFillsItsOwnAndResetEmptiesThemAll) {
    for (const LevelRow& row : kLevels) {
        SCOPED_TRACE(row.value->name);
        h.show(row.createScene());
        const LevelWiring& wiring = row.value->wiring;
        ASSERT_NE(*wiring.settingGlobal, nullptr);
        EXPECT_EQ((*wiring.settingGlobal)->getParent(), h.runningRoot());
        ASSERT_NE(*wiring.handGlobal, nullptr);
        EXPECT_EQ((*wiring.handGlobal)->getParent(), h.runningRoot());
    }
    h.show(Run_And_Jump::createScene());
    ASSERT_NE(RUN_setting, nullptr);
    // The popups come only at the ends; any popup stands in for them here.
    auto popup = StarPopup::create();
    for (const LevelWiring* wiring : everyWiring()) {
        if (wiring->starGlobal != nullptr)
            *wiring->starGlobal = popup.get();
    }

    resetGameState();
    for (const LevelWiring* wiring : everyWiring()) {
        EXPECT_EQ(*wiring->settingGlobal, nullptr);
        if (wiring->handGlobal != nullptr) {
            EXPECT_EQ(*wiring->handGlobal, nullptr);
        }
        if (wiring->starGlobal != nullptr) {
            EXPECT_EQ(*wiring->starGlobal, nullptr);
        }
    }
}

}  // namespace
