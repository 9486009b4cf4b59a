// Level 2 played by a finger from launch: to page 2 of the level list, the car built piece by
// piece, the bottle cut, the board wired and switched on, and then the run until its popup.
// Only touches and time move the game; the trace and the members tell where it is.

#include <array>

#include "app/GameState.h"
#include "engine/scheduler.h"
#include "journey_fixture.h"
#include "runjump/Run_And_Jump.h"
#include "support/run_finger.h"

namespace {

using engine::Vec2;

using journey::kItemPopup;
constexpr Vec2 kSlot = journey::kLeftSlot;
constexpr Vec2 kCutterRest{512, 210};
constexpr Vec2 kOnTheCutLine{512, 400};
// Where each step's piece goes, in order; the wheels' step has four, the bottle's none.
constexpr std::array<Vec2, 7> kBeforeTheCut{
    {{487, 298}, {593, 292}, {460, 257}, {598, 256}, {455, 314}, {596, 314}, {526, 321}}};
constexpr std::array<Vec2, 4> kAfterTheCut{{{527, 353}, {611, 343}, {523, 423}, {310, 294}}};

Vec2 midway(Vec2 a, Vec2 b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

class Level2Journey : public LevelJourney {
  protected:
    void launchToPageTwo() {
        launchToTheList();
        h.tap(journey::kRightArrow);
        h.advance(1.0);
        ASSERT_EQ(which_level, 2);
    }

    // Each piece goes onto its outline once it lies armed on the tray.
    void placeFromTheTray(Vec2 outline) {
        h.drag({kSlot, midway(kSlot, outline), outline});
        h.advance(0.9);
    }

    void buildTheCar() {
        h.tap(journey::kCentrePage);
        h.advance(0.7);
        ASSERT_EQ(currentScene(), "Level_2");
        h.advance(5.0);
        h.tap(kItemPopup);
        h.advance(1.0);
        for (const auto& outline : kBeforeTheCut)
            placeFromTheTray(outline);
        h.tap(kSlot);  // the pulsing bottle
        h.advance(0.7);
        h.drag({kCutterRest, midway(kCutterRest, kOnTheCutLine), kOnTheCutLine});
        h.advance(4.3 + 0.4);
        for (const auto& outline : kAfterTheCut)
            placeFromTheTray(outline);
    }

    void wireAndSwitchOn() {
        h.advance(1.5);
        wireTheBoard();
        h.tap(journey::kBoardSwitch);
        h.advance(1.9 + 1.0 + 0.3 + 0.1);
        ASSERT_EQ(currentScene(), "Run_And_Jump");
    }

    float timeScale() { return h.director().getScheduler().getTimeScale(); }
};

TEST_F(Level2Journey, BuildsTheCarWiresItAndDrivesItToThePopup) {
    launchToPageTwo();
    buildTheCar();
    EXPECT_EQ(count("sound", "entry_Sound.mp3"), 9);
    EXPECT_EQ(count("sound", "tool_particle.mp3"), 12);
    wireAndSwitchOn();
    EXPECT_EQ(count("sound", "tap_item.mp3"), 1);

    auto* run = h.runningLayer<Run_And_Jump>();
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(qbtest::tapUntilThePopup(h, *run));
    EXPECT_EQ(count("sound", "Pickup_Coin.mp3"), Run_And_Jump::kCoinsToFinish);
    EXPECT_EQ(count("overlay", "StarPopup"), 1);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

}  // namespace
