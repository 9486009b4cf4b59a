// Level 5 played by a finger from launch: through the title, the loading screen and the level
// list to page 5, an early touch, one missed drop and seven tools on their outlines, the
// bubbles and the popup, then the popup's replay to a fresh Level 5. Only touches and time move
// the game; the trace and the running layer tell where it is.

#include <array>

#include "app/GameState.h"
#include "journey_fixture.h"
#include "levels/Level_5.h"

namespace {

using engine::Vec2;
using namespace journey;

// Where each tool's outline stands on the table.
constexpr std::array<Vec2, 7> kOutlines{
    {{382, 312}, {715, 363}, {707, 452}, {686, 449}, {436, 349}, {578, 463}, {617, 485}}};

class Level5Journey : public LevelJourney {
  protected:
    void launchToPageFive() {
        launchToTheList();
        for (int page = 2; page <= 5; ++page) {
            h.tap(kRightArrow);
            h.advance(1.0);
        }
        ASSERT_EQ(which_level, 5);
    }

    // Down on the slot, across the table, up at `to`.
    void carry(Vec2 to) {
        h.drag({kLeftSlot, {(kLeftSlot.x + to.x) / 2, (kLeftSlot.y + to.y) / 2 + 40}, to});
    }

    // From the level's first step to its popup taking touches; tool 3 misses once.
    void playLevel5() {
        const int popups = count("overlay", "StarPopup");
        const int bursts = count("sound", "tool_particle.mp3");
        const int entries = count("sound", "entry_Sound.mp3");
        openTheTray(true, 2.0);
        h.advance(0.45);
        for (size_t k = 0; k < kOutlines.size(); ++k) {
            if (k == 2) {
                carry({900, 200});
                h.advance(0.3);
                EXPECT_EQ(count("sound", "tool_particle.mp3"), bursts + 2) << "a miss, silent";
            }
            carry(kOutlines[k]);
            h.advance(1.0);
        }
        EXPECT_EQ(count("sound", "tool_particle.mp3"), bursts + 7);
        EXPECT_EQ(count("sound", "entry_Sound.mp3"), entries + 7);
        EXPECT_EQ(count("overlay", "StarPopup"), popups);
        h.advance(8.5);
        ASSERT_EQ(count("overlay", "StarPopup"), popups + 1);
        EXPECT_EQ(count("sound", "tool_particle.mp3"), bursts + 8) << "the stars' chime";
        h.advance(1.5);
    }
};

TEST_F(Level5Journey, FromPageFiveToThePopupThenPlaysAgain) {
    launchToPageFive();
    h.tap(kCentrePage);
    h.advance(1.0);
    ASSERT_EQ(currentScene(), "Level_5");
    playLevel5();
    const auto* first = h.runningLayer<Level_5>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->tankBubbles().bubbles->isActive());

    // The replay button takes the press; the finger comes up while the fade runs.
    h.touchDown(kPopupReplay);
    h.advance(0.3);
    h.touchUp(kPopupReplay);
    h.advance(0.6);
    EXPECT_EQ(count("scene", "Level_5"), 2);
    const auto* fresh = h.runningLayer<Level_5>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->step, 1);
    EXPECT_FALSE(fresh->tankBubbles().bubbles->isActive());
    EXPECT_FLOAT_EQ(fresh->tray->placedItems[7]->getScale(), 0.0f);
    playLevel5();
}

}  // namespace
