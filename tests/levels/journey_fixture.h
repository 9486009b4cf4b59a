#pragma once
// The whole game run from launch for journeys by touch: where the trace says the game is, and
// the way from launch to the level list.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "support/game_harness.h"

// Where a finger finds the screens' buttons (design units).
namespace journey {
inline constexpr engine::Vec2 kPlay{275, 181};
inline constexpr engine::Vec2 kRightArrow{914, 384};
inline constexpr engine::Vec2 kCentrePage{512, 384};
inline constexpr engine::Vec2 kSettings{969, 698};
inline constexpr engine::Vec2 kLeaveUnfolded{969, 510};
inline constexpr engine::Vec2 kExitYes{812, 544};
inline constexpr engine::Vec2 kExitNo{812, 384};
inline constexpr engine::Vec2 kPopupLevelList{320, 175};
inline constexpr engine::Vec2 kPopupReplay{515, 175};
// The circuit board of levels 1 and 2: each wire's two terminals, and its switch.
inline constexpr std::array<engine::Vec2, 7> kWireStarts{
    {{199, 600}, {610, 605}, {534, 509}, {708, 438}, {535, 342}, {634, 236}, {475, 179}}};
inline constexpr std::array<engine::Vec2, 7> kWireEnds{
    {{412, 606}, {476, 509}, {687, 437}, {476, 343}, {633, 283}, {535, 179}, {349, 150}}};
inline constexpr engine::Vec2 kBoardSwitch{290, 110};
}  // namespace journey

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

    // Each wire dragged from its start terminal through the middle to its end, once the hint
    // has moved on.
    void wireTheBoard() {
        for (size_t k = 0; k < journey::kWireStarts.size(); ++k) {
            const auto from = journey::kWireStarts[k];
            const auto to = journey::kWireEnds[k];
            h.drag({from, {(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
            h.advance(0.6);
        }
    }

    qbtest::GameHarness h;
};
