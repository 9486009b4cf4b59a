// The settings panel on its own and inside Level 1: folding, the sound switch and the exit
// popup with its ad calls.

#include "level_fixture.h"
#include "levels/Level_1.h"
#include "overlays/setting_panel.h"
#include "screens/LevelScreen.h"
#include "support/coverage.h"

namespace {

// The unfolded column, from the settings button down, with 94 between neighbours: 698, 604, 510,
// 416. Folded, all four buttons share kP1.
const engine::Vec2 kP1{969, 698};
const engine::Vec2 kP2{969, 604};
const engine::Vec2 kP3{969, 510};
const engine::Vec2 kP4{969, 416};
const engine::Vec2 kYes{812, 544};
const engine::Vec2 kNo{812, 384};
const engine::Vec2 kBoard{512, 384};

class SettingsPanelTest : public LevelFixture {
  protected:
    // The panel alone takes touches at once, while inside a level the first second is closed.
    // Tests of folding and sound therefore use this and need no wait.
    setting_panel* showPanel() {
        h.show(setting_panel::createScene());
        return h.runningLayer<setting_panel>();
    }

    // A level whose back key is live.
    setting_panel* showLevel() {
        // A little more than the closed first second, so the next key or tap is taken.
        h.show(Level_1::createScene());
        h.advance(1.1);
        return L1_setting;
    }

    // Listed from top to bottom, in the same order as kP1 to kP4, so a whole column can be
    // compared in one step.
    static std::vector<engine::Vec2> columnOf(const setting_panel* panel) {
        return {panel->settingsButton->getPosition(), panel->moreAppsButton->getPosition(),
                panel->levelButton->getPosition(), panel->soundButton->getPosition()};
    }

    static std::vector<bool> lowerEnabled(const setting_panel* panel) {
        return {panel->moreAppsButton->isEnabled(), panel->levelButton->isEnabled(),
                panel->soundButton->isEnabled()};
    }

    int hostCalls(const std::string& method) { return static_cast<int>(h.host().count(method)); }

    // Every host call but the banner height the squeeze asks for each frame.
    std::vector<std::string> adCalls() const {
        // Keeps the calls in the order they were made, which the Yes test depends on.
        std::vector<std::string> calls;
        for (const auto& m : h.hostMethods()) {
            if (m != "Get_Banner_Height")
                calls.push_back(m);
        }
        return calls;
    }
};

TEST_F(SettingsPanelTest, AnnouncesItselfAndAsksForAFullScreenAd) {
    showPanel();
    EXPECT_EQ(hostCalls("Show_Interstitial_AD"), 1);
    const auto overlays = h.trace().textsOf("overlay");
    // Exactly one entry is wanted, so a panel that announced itself twice would fail too.
    EXPECT_EQ(std::count(overlays.begin(), overlays.end(), "setting_panel"), 1);
}

TEST_F(SettingsPanelTest, UnfoldsAndFoldsOnItsTimingsIgnoringADoublePress) {
    auto* panel = showPanel();
    EXPECT_EQ(columnOf(panel), (std::vector<engine::Vec2>{kP1, kP1, kP1, kP1}));

    // No time passes between the two taps. The first flips isUnfolded at once and the second is
    // dropped, so one sound is heard and the panel does not fold again.
    h.tap(kP1);
    h.tap(kP1);  // the press effect still runs
    EXPECT_EQ(played("tap button.mp3"), 1);
    EXPECT_TRUE(panel->isUnfolded);

    // The buttons have arrived after 0.6 seconds but cannot be pressed yet. By 0.9 they can, so a
    // tap on a lower button has to wait for both stages.
    h.advance(0.6);
    EXPECT_EQ(columnOf(panel), (std::vector<engine::Vec2>{kP1, kP2, kP3, kP4}));
    EXPECT_EQ(lowerEnabled(panel), (std::vector<bool>{false, false, false}));
    h.advance(0.3);
    EXPECT_TRUE(panel->settingsButton->isEnabled());
    EXPECT_EQ(lowerEnabled(panel), (std::vector<bool>{true, true, true}));

    h.tap(kP1);
    EXPECT_FALSE(panel->isUnfolded);
    EXPECT_EQ(played("tap button.mp3"), 2);
    // Folding flips the flag at once as well, while the buttons need time to travel back.
    h.advance(1.0);
    EXPECT_EQ(columnOf(panel), (std::vector<engine::Vec2>{kP1, kP1, kP1, kP1}));
    EXPECT_TRUE(panel->settingsButton->isEnabled());
    // Folded, the buttons under the settings button stay off.
    EXPECT_EQ(lowerEnabled(panel), (std::vector<bool>{false, false, false}));
}

TEST_F(SettingsPanelTest, SoundSwitchGoesThroughTheVolumesAndRestoresQuietMusic) {
    auto* panel = showPanel();
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.12f);
    h.tap(kP1);
    // Longer than the 0.9 seconds checked in the folding test, so the sound button is in place and
    // enabled at kP4.
    h.advance(1.0);
    auto* item = panel->soundButton->getItems().front();
    // Kept to show that swapping the picture does not change the button's size, and with it the
    // area that can be tapped.
    const auto size = item->getContentSize();

    h.tap(kP4);
    EXPECT_EQ(music, 0);
    EXPECT_EQ(item->getFileName(), "Sound_off.png");
    EXPECT_EQ(item->getContentSize(), size);
    EXPECT_FLOAT_EQ(h.audio().effectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.0f);

    h.advance(0.3);
    h.tap(kP4);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(item->getFileName(), "Sound_on.png");
    EXPECT_FLOAT_EQ(h.audio().effectsVolume(), 1.0f);
    // Music comes back to its own quiet level of 0.12 and not to 1, unlike the effects.
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.12f);

    // Pressed and slid off: the button shows the sound state it had, not its first picture.
    h.advance(0.3);
    // Switches the sound off again first. The slide below then starts from the state that differs
    // from the button's first picture, where a wrong reset would show.
    h.tap(kP4);
    h.advance(0.3);
    h.touchDown(kP4);
    h.touchMove({700, 200});
    h.touchUp({700, 200});
    EXPECT_EQ(music, 0);
    EXPECT_EQ(item->getFileName(), "Sound_off.png");
}

TEST_F(SettingsPanelTest, ANewPanelStartsSilentAfterTheSoundWasSwitchedOff) {
    // Set after the fixture's reset and before the panel is made, because the panel takes its
    // picture and volumes from this global as it starts.
    music = 0;
    auto* panel = showPanel();
    EXPECT_EQ(panel->soundButton->getItems().front()->getFileName(), "Sound_off.png");
    EXPECT_FLOAT_EQ(h.audio().effectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.0f);
}

TEST_F(SettingsPanelTest, BackKeyOpensAndClosesTheExitPopupWithItsAdCalls) {
    auto* panel = showLevel();
    // The host counts add up over both rounds, so equality with `round` means one call for each
    // opening and one for each closing. The second round also shows that the popup can be opened
    // again.
    for (int round = 1; round <= 2; ++round) {
        h.key(6);
        h.advance(0.5);
        EXPECT_TRUE(isExitPopupVisible);
        EXPECT_FLOAT_EQ(panel->exitPopup->getScale(), 1.0f);
        EXPECT_EQ(hostCalls("hide_Banner"), round);
        EXPECT_EQ(hostCalls("Show_Box_Landscape_Right"), round);

        h.key(6);
        h.advance(0.3);
        EXPECT_FALSE(isExitPopupVisible);
        EXPECT_FLOAT_EQ(panel->exitPopup->getScale(), 0.0f);
        EXPECT_EQ(hostCalls("Show_Banner"), round);
        EXPECT_EQ(hostCalls("Hide_Box"), round);
    }
}

// The TV holds its three buttons, and the question under it stands clear.
TEST_F(SettingsPanelTest, ExitPopupFrameHoldsItsButtons) {
    auto* panel = showLevel();
    h.key(6);
    h.advance(0.5);
    // The results keep the order of this list: 0 is the frame, 1 to 3 are the buttons, and 4 is
    // the question.
    const auto shown = qbtest::coverageOf(h.director(), {{panel->exitBoard},
                                                         {panel->exitYesButton},
                                                         {panel->exitNoButton},
                                                         {panel->exitMoreGamesButton},
                                                         {panel->exitText}});
    const char* names[] = {"yes", "no", "more games"};
    for (size_t b = 1; b <= 3; ++b) {
        // A button that drew nothing would have no pixel outside the frame either, so it must
        // first be seen to cover something.
        EXPECT_GT(shown[b].count(), 0u) << names[b - 1];
        EXPECT_EQ(shown[b].outside(shown[0]), 0u) << names[b - 1] << " sticks out of the frame";
    }
    EXPECT_EQ(shown[4].sharedWith(shown[0]), 0u) << shown[4].sharedBox(shown[0]);
}

TEST_F(SettingsPanelTest, TouchesAndTheBackKeyInTheFirstSecondOfALevelDoNothing) {
    // Shown directly, because showLevel would already run past the second under test.
    h.show(Level_1::createScene());
    h.advance(0.5);
    h.key(6);
    h.tap(kP1);
    // This reaches 0.9 seconds, still inside the closed second, and gives a late reaction time to
    // show. The 0.2 below brings it to 1.1, where the same tap works.
    h.advance(0.4);
    EXPECT_FALSE(isExitPopupVisible);
    EXPECT_FALSE(L1_setting->isUnfolded);
    EXPECT_EQ(played("tap button.mp3"), 0);
    // Open after it.
    h.advance(0.2);
    h.tap(kP1);
    EXPECT_TRUE(L1_setting->isUnfolded);
}

TEST_F(SettingsPanelTest, NoReenablesTheLowerButtonsWhileFolded) {
    auto* panel = showLevel();
    h.key(6);
    h.advance(0.5);
    EXPECT_EQ(lowerEnabled(panel), (std::vector<bool>{false, false, false}));

    h.tap(kBoard);  // the board around the buttons does nothing
    // The board does receive the tap and its tag is recorded, but the popup stays open.
    EXPECT_EQ(panel->lastClickedTag, setting_panel::kBoardTag);
    EXPECT_TRUE(isExitPopupVisible);

    h.tap(kNo);
    EXPECT_EQ(panel->lastClickedTag, setting_panel::kNoTag);
    EXPECT_FALSE(isExitPopupVisible);
    EXPECT_FALSE(panel->isUnfolded);
    // Closing with No turns the lower buttons on although the column is still folded at kP1.
    // Folding the panel leaves them off, so the two ways of getting back to a folded column end in
    // different states.
    EXPECT_EQ(lowerEnabled(panel), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(columnOf(panel), (std::vector<engine::Vec2>{kP1, kP1, kP1, kP1}));
}

TEST_F(SettingsPanelTest, YesLeavesForTheLevelListAndRestoresTheBanner) {
    showLevel();
    h.key(6);
    h.advance(0.5);
    // Forgets the calls made while the popup opened, so the list below begins with what Yes
    // causes.
    h.host().clear();
    h.tap(kYes);
    h.step();
    const auto calls = adCalls();
    // Must stop the test when it fails, since the next line steps two entries into the list. Only
    // the first two are compared, which leaves room for calls made after them.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
              (std::vector<std::string>{"Show_Banner", "Hide_Box"}));
    EXPECT_NE(h.runningLayer<LevelScreen>(), nullptr);
    // Left set until the next level clears it.
    EXPECT_TRUE(isExitPopupVisible);
}

}  // namespace
