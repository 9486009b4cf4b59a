// Level 3 played by a finger from launch: the level list's third page, the tray's four tools
// (with an early touch and a missed drop on the way), the switch, the level-complete popup and
// its replay. Only touches, keys and time move the game; members are only read.

#include "app/GameState.h"
#include "journey_fixture.h"
#include "levels/Level_3.h"

namespace {

using engine::Vec2;
using namespace journey;

constexpr Vec2 kSwitch{199, 579};
// Where each tool goes: the disc, the screen's raised outline, the stand, the torch.
constexpr Vec2 kOutlines[] = {{512, 295}, {793, 472}, {197, 405}, {225, 508}};

class Level3Journey : public LevelJourney {
  protected:
    // From the start of Level 3 to its popup; `earlyAndWrong` adds an early tap on the item
    // popup, a touch on tool 1 while it rides in, and a missed drop of tool 3.
    void playLevel3(bool earlyAndWrong) {
        auto* level = h.runningLayer<Level_3>();
        const int popups = count("overlay", "StarPopup");
        const int entries = count("sound", "entry_Sound.mp3");
        openTheTray(earlyAndWrong);
        h.advance(0.3);
        slide(kLeftSlot, kOutlines[0]);
        h.advance(0.9);
        slide(kLeftSlot, kOutlines[1]);
        h.advance(0.9);
        if (earlyAndWrong) {
            slide(kRightSlot, {600, 650});
            EXPECT_EQ(level->step, 3);
            EXPECT_EQ(level->tray->trayTools[3]->getPosition(), kRightSlot);
        }
        slide(kRightSlot, kOutlines[2]);
        h.advance(0.7);
        slide(kRightSlot, kOutlines[3]);
        EXPECT_EQ(count("sound", "entry_Sound.mp3"), entries + 4);
        h.advance(1.5);
        h.tap(kSwitch);
        h.advance(2.8);
        ASSERT_EQ(count("overlay", "StarPopup"), popups + 1);
        h.advance(1.1);
    }
};

TEST_F(Level3Journey, FromTheListToTheRainbowThenPlaysAgain) {
    launchToPage(3);
    enterLevel("Level_3");
    const auto* first = h.runningLayer<Level_3>();
    playLevel3(true);
    EXPECT_EQ(first->rainbowSwitch().lightSwitch->getFileName(), "L3_Switch_on.png");

    h.tap(kPopupReplay);
    h.advance(1.0);
    EXPECT_EQ(count("scene", "Level_3"), 2);
    const auto* fresh = h.runningLayer<Level_3>();
    EXPECT_EQ(fresh->step, 1);
    EXPECT_FLOAT_EQ(fresh->rainbowSwitch().lightSwitch->getScale(), 0.0f);
    EXPECT_FALSE(fresh->tray->toolTray->isFlippedX());
    EXPECT_EQ(fresh->tray->trayTools[4]->getPosition(), (Vec2{1161, 504}));
    playLevel3(false);
}

TEST_F(Level3Journey, LetsGoOfAToolBehindTheExitPopupAndLeaves) {
    launchToPage(3);
    enterLevel("Level_3");
    const auto* level = h.runningLayer<Level_3>();
    h.advance(5.0);
    h.tap(kItemPopup);
    h.advance(1.0);
    h.touchDown(kLeftSlot);
    h.touchMove({400, 600});
    h.key(6);
    h.advance(0.5);
    EXPECT_TRUE(isExitPopupVisible);
    h.touchUp({812, 600});
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(level->tray->trayTools[1]->getPosition(), kLeftSlot);
    h.tap(kExitYes);
    h.advance(1.5);
    EXPECT_EQ(currentScene(), "LevelScreen");
    // The page is still the third, and the level starts afresh.
    enterLevel("Level_3");
    EXPECT_EQ(count("scene", "Level_3"), 2);
    playLevel3(false);
}

}  // namespace
