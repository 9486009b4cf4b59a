// Level 4 played by a finger from launch: the level list's fourth page, the tray's seven parts
// (with an early touch and a missed drop on the way), a touch on the crank while the arrow
// still blinks, one long turn of the crank until the bulb is bright, the level-complete popup
// and its replay. Only touches, keys and time move the game; members are only read.

#include <cmath>
#include <string>

#include "app/GameState.h"
#include "journey_fixture.h"
#include "levels/Level_4.h"

namespace {

using engine::Vec2;
using namespace journey;

// Where each part goes: the outlines' points.
constexpr Vec2 kOutlines[] = {{727, 349}, {729, 401}, {787, 391}, {314, 381},
                              {313, 385}, {312, 549}, {573, 406}};
constexpr Vec2 kCrankPivot{737, 398};
constexpr Vec2 kKnob{831, 350};

// On the circle through the knob round the crank's pivot, `degrees` further clockwise.
Vec2 roundTheCrank(double degrees) {
    const double r = std::hypot(kKnob.x - kCrankPivot.x, kKnob.y - kCrankPivot.y);
    const double a =
        std::atan2(kKnob.x - kCrankPivot.x, kKnob.y - kCrankPivot.y) + degrees * M_PI / 180.0;
    return {static_cast<float>(kCrankPivot.x + r * std::sin(a)),
            static_cast<float>(kCrankPivot.y + r * std::cos(a))};
}

std::string beltPicture(int moves) {
    return "L4_belt_" + std::to_string((moves - 1) % 5 + 1) + ".png";
}

class Level4Journey : public LevelJourney {
  protected:
    // From the start of Level 4 to the last part on the table; `earlyAndWrong` adds an early
    // tap on the item popup, a touch on tool 1 while it rides in and a missed drop of tool 5.
    void placeTheParts(bool earlyAndWrong) {
        auto* level = h.runningLayer<Level_4>();
        const int entries = count("sound", "entry_Sound.mp3");
        openTheTray(earlyAndWrong);
        h.advance(0.3);
        for (int k = 1; k <= 7; ++k) {
            const Vec2 slot = k <= 3 ? kLeftSlot : kRightSlot;
            if (earlyAndWrong && k == 5) {
                slide(slot, {600, 650});
                EXPECT_EQ(level->step, 5);
                EXPECT_EQ(level->tray->trayTools[5]->getPosition(), kRightSlot);
            }
            slide(slot, kOutlines[k - 1]);
            h.advance(k <= 3 ? 0.9 : 0.7);
        }
        EXPECT_EQ(count("sound", "entry_Sound.mp3"), entries + 7);
        EXPECT_EQ(level->step, 0);
    }

    // The arrow's time, then one long drag round the crank until well past the finale.
    void crankTheBulbBright(bool earlyTouch) {
        const auto* level = h.runningLayer<Level_4>();
        const int popups = count("overlay", "StarPopup");
        if (earlyTouch) {
            h.advance(0.5);  // the arrow is blinking
            h.drag({kKnob, roundTheCrank(10), roundTheCrank(20)});
            EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 0);
            EXPECT_FLOAT_EQ(level->tray->placedItems[CrankAndBelt::kCrank]->getRotation(), 0.0f);
            h.advance(1.5);
        } else {
            h.advance(2.2);
        }
        h.touchDown(kKnob);
        for (int move = 1; move <= 300; ++move) {
            h.touchMove(roundTheCrank(2.0 * move));
            if (move <= 255) {
                ASSERT_EQ(level->crankAndBelt().bulbLight->getOpacity(), move);
                ASSERT_EQ(level->tray->placedItems[CrankAndBelt::kBelt]->getFileName(),
                          beltPicture(move));
            } else {
                ASSERT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 255);
                ASSERT_EQ(level->tray->placedItems[CrankAndBelt::kBelt]->getFileName(),
                          beltPicture(256));
            }
            if (move == 256) {
                EXPECT_FALSE(level->crankAndBelt().crankEnabled);
            }
        }
        h.touchUp(roundTheCrank(600));
        h.advance(1.5);
        EXPECT_EQ(count("overlay", "StarPopup"), popups);
        h.advance(1.5);
        ASSERT_EQ(count("overlay", "StarPopup"), popups + 1);
        h.advance(1.1);
    }
};

TEST_F(Level4Journey, FromTheListToTheBrightBulbThenPlaysAgain) {
    launchToPage(4);
    enterLevel("Level_4");
    placeTheParts(true);
    crankTheBulbBright(true);

    h.tap(kPopupReplay);
    h.advance(1.0);
    EXPECT_EQ(count("scene", "Level_4"), 2);
    const auto* fresh = h.runningLayer<Level_4>();
    EXPECT_EQ(fresh->step, 1);
    EXPECT_EQ(fresh->crankAndBelt().bulbLight->getOpacity(), 0);
    EXPECT_FALSE(fresh->crankAndBelt().crankEnabled);
    EXPECT_FALSE(fresh->tray->toolTray->isFlippedX());
    EXPECT_EQ(fresh->tray->placedItems[CrankAndBelt::kBelt]->getFileName(), "L4_dish_item_7.png");
    EXPECT_EQ(fresh->tray->trayTools[4]->getPosition(), (Vec2{1161, 504}));
    placeTheParts(false);
    crankTheBulbBright(false);
}

TEST_F(Level4Journey, LetsGoOfTheCrankBehindTheExitPopupAndLeaves) {
    launchToPage(4);
    enterLevel("Level_4");
    placeTheParts(false);
    h.advance(2.2);
    const auto* level = h.runningLayer<Level_4>();
    h.touchDown(kKnob);
    h.touchMove(roundTheCrank(5));
    h.key(6);
    h.advance(0.5);
    EXPECT_TRUE(isExitPopupVisible);
    h.touchMove(roundTheCrank(10));
    h.touchUp({812, 600});
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 2);
    h.tap(kExitYes);
    h.advance(1.5);
    EXPECT_EQ(currentScene(), "LevelScreen");
    // The page is still the fourth, and the level starts afresh.
    enterLevel("Level_4");
    EXPECT_EQ(count("scene", "Level_4"), 2);
    EXPECT_EQ(h.runningLayer<Level_4>()->crankAndBelt().bulbLight->getOpacity(), 0);
    placeTheParts(false);
    crankTheBulbBright(false);
}

}  // namespace
