/*
 * Drives the title screen in simulated game time and checks what a player would notice: the
 * layout, the sounds, the requests to the host and the moments when input is open. The fixture
 * launches the game and steps until the title layer runs; the tests then tap fixed screen points
 * and read the results from the harness's audio, host and trace records. Much of it is about
 * timing, since the screen closes input at its start and again after some presses. The sound state
 * lives in the global music, outside the layer, so it outlasts a change of scene.
 */
#include <gtest/gtest.h>

#include "app/GameState.h"
#include "menu_steps.h"
#include "screens/LevelScreen.h"
#include "screens/Main_Screen.h"
#include "screens/loading_add.h"
#include "title_parts.h"

namespace qbtest {
namespace {

using Kind = headless::AudioCall::Kind;

// Points handed to tap and touchDown. They have to lie on the buttons of the title screen, so a
// change of layout there means a change here.
constexpr engine::Vec2 kPlay{275, 181};
constexpr engine::Vec2 kSound{145, 713};
constexpr engine::Vec2 kRating{50, 713};
constexpr engine::Vec2 kMore{240, 713};
constexpr engine::Vec2 kTitleBoard{679, 358};

// The first title screen of a run, reached the way a launch reaches it.
class TitleScreen : public testing::Test {
  protected:
    // Steps rather than advancing a fixed time, so the tests start counting from the step on which
    // the title appears. The screen pointer is null until this has run.
    void launchToTitle() {
        h.launch();
        ASSERT_TRUE(stepUntil(
            h, [&] { return h.runningLayer<Main_Screen>() != nullptr; }, 8.0));
        screen = h.runningLayer<Main_Screen>();
    }
    // Past the input closure and the buttons' pop-in.
    void waitUntilSettled() { h.advance(2.5); }
    // Both iterators must come from one container, hence the local list instead of two calls to
    // sounds().
    size_t effectsNamed(const std::string& file) {
        const auto played = h.sounds();
        return static_cast<size_t>(std::count(played.begin(), played.end(), file));
    }

    GameHarness h;
    Main_Screen* screen = nullptr;
};

// The same pictures as the loading screen, SCIENCE grown from its bottom edge: once the intro
// has played, the words still stand apart.
TEST_F(TitleScreen, TitleWordsStandApartAfterTheIntro) {
    launchToTitle();
    h.advance(6.0);
    auto words = titleWords(screen->titleLetters);
    // Index 2 relies on the order of the words in titleWords.
    words[2].second = {screen->titleReveal};  // EXPERIMENTS is shown by its reveal
    expectApart(h.director(), words);
}

TEST_F(TitleScreen, CrossPromotionOnEveryTitleButTheFirstAfterInstall) {
    struct Case {
        bool installedBefore;
        std::vector<size_t> promotionsAfterEachTitle;
    };
    // The number at index i is the total after title i + 1. A fresh install shows nothing on its
    // first title and then counts 1, 2; an older install counts 1 already on the title reached by
    // the launch.
    const Case cases[] = {{false, {0, 1, 2}}, {true, {1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installedBefore ? "installed before" : "fresh install");
        GameHarness run;
        // Despite its name, a true flag means that a title has been shown before. It has to be
        // stored before the launch, because the first title already depends on it.
        if (c.installedBefore)
            run.platform().settings().setBoolForKey("FirstInstall", true);
        run.launch();
        run.advance(7.1);
        for (size_t i = 0; i < c.promotionsAfterEachTitle.size(); ++i) {
            // The first pass looks at the title the launch made; later passes put up a new one.
            if (i > 0)
                run.show(Main_Screen::createScene());
            ASSERT_NE(run.runningLayer<Main_Screen>(), nullptr);
            EXPECT_EQ(run.host().count("Show_Cross_Full_AD"), c.promotionsAfterEachTitle[i]);
            EXPECT_TRUE(run.platform().settings().getBoolForKey("FirstInstall"));
        }
    }
}

TEST_F(TitleScreen, TouchesAndBackKeyIgnoredForTheFirstTwoSeconds) {
    launchToTitle();
    // 1.8 s here and at most 0.2 s of stepping below bracket the 2.0 s closure.
    h.advance(1.8);
    h.tap(kSound);
    h.key(6);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(effectsNamed("tap button.mp3"), 0u);
    EXPECT_FALSE(h.host().called("popup1"));

    ASSERT_TRUE(stepUntil(
        h, [&] { return inputOpen(h); }, 0.2));
    // The same key that was ignored at 1.8 s now reaches the host, and the title stays up.
    h.key(6);
    EXPECT_EQ(h.host().count("popup1"), 1u);
    EXPECT_NE(h.runningLayer<Main_Screen>(), nullptr);
}

TEST_F(TitleScreen, SoundSwitchMutesAfterItsOwnTapSoundAndRestores) {
    launchToTitle();
    waitUntilSettled();
    auto& audio = h.audio();

    audio.clear();
    h.tap(kSound);
    // The tap sound has to be the first of the three calls: played once the volumes are at 0, it
    // would not be heard.
    ASSERT_EQ(audio.calls().size(), 3u);
    EXPECT_EQ(audio.calls()[0].kind, Kind::PLAY_EFFECT);
    EXPECT_EQ(audio.calls()[0].file, "tap button.mp3");
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.0f);
    EXPECT_EQ(music, 0);
    EXPECT_EQ(screen->soundButton->getFileName(), "Main_Sound_OFF.png");

    // A title screen made now starts with the switch off.
    EXPECT_EQ(h.runningLayer<Main_Screen>(), screen);
    h.show(Main_Screen::createScene());
    // The new scene has its own layer, so the pointer is fetched again before its button is read.
    screen = h.runningLayer<Main_Screen>();
    EXPECT_EQ(screen->soundButton->getFileName(), "Main_Sound_OFF.png");
    h.advance(2.5);

    h.tap(kSound);
    EXPECT_EQ(music, 1);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.12f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
    EXPECT_EQ(screen->soundButton->getFileName(), "Main_Sound_ON.png");
    EXPECT_TRUE(inputOpen(h));
}

TEST_F(TitleScreen, TitleJinglePlaysOnceAtATimeWhileTheLayerIsMarkedBusy) {
    launchToTitle();
    waitUntilSettled();
    auto* title = screen->titleLayer;
    ASSERT_EQ(title->getOpacity(), 255);

    h.tap(kTitleBoard);
    EXPECT_EQ(title->getOpacity(), 254);
    EXPECT_EQ(effectsNamed("title.mp3"), 1u);
    // 0.4 s is well inside the 1.1 s for which opacity 254 marks the layer as busy, so the next
    // tap must not start a second jingle.
    h.advance(0.4);
    h.tap(kTitleBoard);
    EXPECT_EQ(effectsNamed("title.mp3"), 1u);

    // 0.3 + 0.3 + 0.5 s after the first tap the mark clears and the bobbing starts again.
    ASSERT_TRUE(stepUntil(
        h, [&] { return title->getOpacity() == 255; }, 1.0));
    EXPECT_GT(title->getNumberOfRunningActions(), 0u);
    h.tap(kTitleBoard);
    EXPECT_EQ(effectsNamed("title.mp3"), 2u);
    const auto& calls = h.audio().calls();
    ASSERT_GE(calls.size(), 2u);
    // Counted from the end, because the list still holds the calls made before this tap.
    EXPECT_EQ(calls[calls.size() - 2].kind, Kind::STOP_ALL_EFFECTS);
}

TEST_F(TitleScreen, RatingAndMoreAppsCloseInputForTheirPressOnly) {
    struct Case {
        const char* name;
        engine::Vec2 point;
        const char* hostMethod;
        bool calledAtOnce;
    };
    const Case cases[] = {{"rating", kRating, "launchMarket", true},
                          {"more apps", kMore, "Show_More_Games", false}};
    launchToTitle();
    waitUntilSettled();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.host().clear();
        h.touchDown(c.point);
        // Input closes on the press itself, before the finger lifts. The rating request goes out
        // at that moment, the one for more apps later.
        EXPECT_FALSE(inputOpen(h));
        EXPECT_EQ(h.host().called(c.hostMethod), c.calledAtOnce);
        h.touchUp(c.point);
        h.advance(0.3);
        // The sound switch serves as a probe: 0.3 s after the release it must still be dead, so
        // music stays 1. Input then has 0.2 s to open.
        h.tap(kSound);
        EXPECT_EQ(music, 1);
        ASSERT_TRUE(stepUntil(
            h, [&] { return inputOpen(h); }, 0.2));
        EXPECT_EQ(h.host().count(c.hostMethod), 1u);
    }
}

TEST_F(TitleScreen, PlayKeepsInputClosedUntilTheLevelListIsSetUp) {
    launchToTitle();
    waitUntilSettled();
    h.tap(kPlay);
    EXPECT_EQ(h.sounds(), std::vector<std::string>{"tap button.mp3"});
    EXPECT_FALSE(inputOpen(h));
    // The list opens input in its set-up, which runs when the loading screen's 2.0 s are up.
    ASSERT_TRUE(stepUntil(
        h, [&] { return inputOpen(h); }, 4.0));
    const auto starts = sceneStarts(h);
    ASSERT_EQ(starts.back().second, "loading_add");
    // Half a step more than one whole step is allowed, as time moves in steps.
    EXPECT_NEAR(h.gameSeconds() - starts.back().first, 2.0, 1.5 * engine::kStepSeconds);
    // Input opens while the loading screen is still the last scene in the trace; the level list is
    // the running layer one step later.
    h.step();
    EXPECT_NE(h.runningLayer<LevelScreen>(), nullptr);
}

}  // namespace
}  // namespace qbtest
