// A finger whose lift never arrived (a second down with no up between) lets go of what it held
// in every tray level, and the level can still be finished from there.

#include "levels/Level_2.h"
#include "levels/Level_3.h"
#include "levels/Level_4.h"
#include "levels/Level_5.h"
#include "tray_level_fixture.h"

namespace {

using engine::Vec2;

// Where no tray tool, outline or button is.
constexpr Vec2 kNowhere{620, 690};

template <class L>
class LostLiftTest : public TrayLevelFixture<L> {};

using TrayLevels = ::testing::Types<Level_2, Level_3, Level_4, Level_5>;
TYPED_TEST_SUITE(LostLiftTest, TrayLevels);

TYPED_TEST(LostLiftTest, ASecondDownPutsTheHeldToolBackAndItCanStillBePlaced) {
    auto& h = this->h;
    auto* level = this->showLevel();
    ASSERT_NO_FATAL_FAILURE(this->placeUpTo(0));
    const int first = level->step;
    ASSERT_NO_FATAL_FAILURE(this->waitUntilArmed(first));
    auto* tool = level->tray->trayTools[first];
    const Vec2 slot = tool->getPosition();

    h.touchDown(this->onScreen(slot));
    h.touchMove(this->onScreen({500, 500}));
    ASSERT_TRUE(level->isDragging);
    h.touchDown(this->onScreen(kNowhere));
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(tool->getPosition(), slot);
    EXPECT_EQ(tool->getOpacity(), LevelScaffold::kArmed);
    h.touchUp(this->onScreen(kNowhere));

    this->dropAt(level->tray->toolShadows[first]->getPosition());
    EXPECT_EQ(tool->getScale(), 0.0f);
    EXPECT_NE(level->step, first);
}

}  // namespace
