// Level 1 played by a finger from launch: through the title, the loading screen and the level
// list, wiring the board terminal to terminal, to the level-complete popup and on from there.
// Only touches, keys and time move the game; the trace tells where it is.

#include "journey_fixture.h"
#include "level1_by_touch.h"

namespace {

using engine::Vec2;
using namespace journey;

class Level1Journey : public LevelJourney {
  protected:
    void enterLevel1() {
        h.tap(kCentrePage);
        h.advance(1.0);
        ASSERT_EQ(currentScene(), "Level_1");
    }

    // From the start of Level 1 to its popup taking touches.
    void playLevel1() {
        const int popups = count("overlay", "StarPopup");
        level1::playByTouch(h);
        ASSERT_EQ(count("overlay", "StarPopup"), popups + 1);
    }
};

TEST_F(Level1Journey, WiresTheLampToThePopupThenPlaysAgain) {
    launchToTheList();
    enterLevel1();
    playLevel1();
    EXPECT_GE(count("sound", "cable joint.mp3"), 14);
    // A cheer for each wire, for the board switch and for the light.
    int cheers = 0;
    for (const char* voice : {"perfect.mp3", "Vary_Good.mp3", "Well_Done.mp3", "amzing.mp3",
                              "Excellent.mp3", "GOOD_JOB.mp3", "owsome.mp3"}) {
        cheers += count("sound", voice);
    }
    EXPECT_EQ(cheers, 9);

    h.tap(kPopupReplay);
    h.advance(1.0);
    EXPECT_EQ(count("scene", "Level_1"), 2);
    // The fresh level plays from its beginning.
    playLevel1();
}

TEST_F(Level1Journey, PopupLevelListGoesBackThroughTheLoadingScreen) {
    launchToTheList();
    enterLevel1();
    playLevel1();
    h.tap(kPopupLevelList);
    h.advance(0.8);
    EXPECT_EQ(currentScene(), "loading_add");
    h.advance(2.5);
    EXPECT_EQ(currentScene(), "LevelScreen");
}

TEST_F(Level1Journey, LeavesThroughTheExitPopupAndComesBack) {
    launchToTheList();
    enterLevel1();
    h.advance(1.1);
    h.key(6);
    h.advance(0.5);
    h.tap(kExitNo);  // stays
    h.advance(0.3);
    EXPECT_EQ(currentScene(), "Level_1");

    h.tap(kSettings);
    h.advance(1.0);
    h.tap(kLeaveUnfolded);
    h.advance(0.5);
    h.tap(kExitYes);
    h.advance(1.5);
    EXPECT_EQ(currentScene(), "LevelScreen");

    enterLevel1();
    EXPECT_EQ(count("scene", "Level_1"), 2);
    playLevel1();
    h.key(6);
    h.advance(0.5);
    h.tap(kExitYes);
    h.advance(1.5);
    EXPECT_EQ(currentScene(), "LevelScreen");
}

}  // namespace
