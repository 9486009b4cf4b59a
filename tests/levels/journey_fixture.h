#pragma once
// The whole game run from launch for journeys by touch: where the trace says the game is, and
// the way from launch to the level list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "journey_points.h"
#include "levels/LevelScaffold.h"
#include "support/game_harness.h"

class LevelJourney : public ::testing::Test {
  protected:
    std::vector<std::string> scenes() { return h.trace().textsOf("scene"); }
    std::string currentScene() {
        const auto all = scenes();
        return all.empty() ? std::string() : all.back();
    }
    int count(const std::string& kind, const std::string& text) {
        const auto all = h.trace().textsOf(kind);
        return static_cast<int>(std::count(all.begin(), all.end(), text));
    }

    // Launch, the title's Play, the loading screen, until the list takes touches.
    void launchToTheList() {
        h.launch();
        h.advance(7.1);
        ASSERT_EQ(currentScene(), "Main_Screen");
        h.advance(2.0);
        h.tap(journey::kPlay);
        h.advance(0.5);
        ASSERT_EQ(currentScene(), "loading_add");
        h.advance(2.1);
        ASSERT_EQ(currentScene(), "LevelScreen");
        h.advance(1.0);
    }

    void wireTheBoard() { journey::wireTheBoard(h); }

    // On to the list's page `page` with its right arrow.
    void launchToPage(int page) {
        launchToTheList();
        for (int shown = 2; shown <= page; ++shown) {
            h.tap(journey::kRightArrow);
            h.advance(1.2);
        }
        ASSERT_EQ(which_level, page);
    }

    // A tap on the page in the middle, until `scene` runs.
    void enterLevel(const std::string& scene) {
        h.tap(journey::kCentrePage);
        ASSERT_TRUE(h.stepUntil([&] { return currentScene() == scene; }, 2.0));
    }

    // A tray level's opening: the tap on the item popup 5 s in, then 0.75 s as tool 1 rides in.
    // `eager` adds a tap on the popup at `earlyTapAt` while it still pops in (nothing is heard
    // by 3 s) and a touch where tool 1 is halfway in, which takes nothing.
    void openTheTray(bool eager, double earlyTapAt = 3.0) {
        const int entries = count("sound", "entry_Sound.mp3");
        if (eager) {
            h.advance(earlyTapAt);
            h.tap(journey::kItemPopup);  // still popping in
            if (earlyTapAt < 3.0)
                h.advance(3.0 - earlyTapAt);
            EXPECT_EQ(count("sound", "entry_Sound.mp3"), entries);
            h.advance(2.0);
        } else {
            h.advance(5.0);
        }
        h.tap(journey::kItemPopup);
        h.advance(0.6 + 0.15);
        if (eager) {
            h.touchDown(journey::kToolHalfwayIn);
            EXPECT_FALSE(h.runningLayer<LevelScaffold>()->isDragging);
            h.touchUp(journey::kToolHalfwayIn);
        }
    }

    // Down at `from`, through the middle, up at `to`.
    void slide(engine::Vec2 from, engine::Vec2 to) {
        h.drag({from, {(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
    }

    qbtest::GameHarness h;
};
