#pragma once
// The whole game run from launch for journeys by touch: where the trace says the game is, and
// the way from launch to the level list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "journey_points.h"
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

    // Down at `from`, through the middle, up at `to`.
    void slide(engine::Vec2 from, engine::Vec2 to) {
        h.drag({from, {(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
    }

    qbtest::GameHarness h;
};
