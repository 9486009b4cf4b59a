// The back key through the opening stages every tray level shares: it only opens and closes the
// exit popup, and the level goes on as it was. Each level's own later stages are in its tests.
#include <ostream>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "levels/Levels.h"
#include "tray_level_fixture.h"

// Named by its level in test lists.
void PrintTo(const LevelRow& row, std::ostream* out) {
    *out << row.value->name;
}

namespace {

class TrayLevelBackKey : public TrayLevelFixture<LevelScaffold>,
                         public ::testing::WithParamInterface<LevelRow> {};

TEST_P(TrayLevelBackKey, OnlyOpensAndClosesTheExitPopupThroughTheOpening) {
    h.show(GetParam().createScene());
    start = h.gameSeconds();
    level = dynamic_cast<LevelScaffold*>(h.runningRoot());
    ASSERT_NE(level, nullptr);

    h.key(6);  // the first second: no key yet
    h.advance(0.5);
    EXPECT_FALSE(isExitPopupVisible);
    advanceTo(start, 1.5);
    backAndForth("intro");
    advanceTo(start, 4.9);
    backAndForth("item popup armed");
    EXPECT_EQ(level->tray->itemPopup->getOpacity(), LevelScaffold::kArmed);

    h.tap(onScreen(kItemPopup));
    h.advance(0.6 + 0.1);
    backAndForth("tool arriving");
    waitUntilArmed(1);

    h.touchDown(onScreen(level->tray->trayTools[1]->getPosition()));
    h.touchMove(onScreen({300, 400}));
    backAndForth("tool held");
    EXPECT_TRUE(level->isDragging);
    h.touchMove(onScreen(level->tray->toolShadows[1]->getPosition()));
    h.touchUp(onScreen(level->tray->toolShadows[1]->getPosition()));
    EXPECT_EQ(level->step, 2);
}

std::vector<LevelRow> trayLevels() {
    std::vector<LevelRow> rows;
    for (const LevelRow& row : kLevels) {
        if (row.value->tray != nullptr)
            rows.push_back(row);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(TrayLevels, TrayLevelBackKey, ::testing::ValuesIn(trayLevels()),
                         [](const auto& info) { return std::string(info.param.value->name); });

}  // namespace
