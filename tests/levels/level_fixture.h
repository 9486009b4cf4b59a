#pragma once
// A harness with fresh globals and a known frame height, plus read-outs of what was heard.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "levels/Levels.h"
#include "support/harness.h"

class LevelFixture : public ::testing::Test {
  protected:
    LevelFixture() {
        resetGameState();
        heightY = 768.0f;
    }
    ~LevelFixture() override { resetGameState(); }

    int played(const std::string& file) const {
        const auto all = h.sounds();
        return static_cast<int>(std::count(all.begin(), all.end(), file));
    }

    // Game seconds at which an effect started.
    std::vector<double> playedAt(const std::string& file) const {
        std::vector<double> times;
        for (const auto& line : h.trace().lines()) {
            if (line.kind == "sound" && line.text == file)
                times.push_back(line.seconds);
        }
        return times;
    }

    // Advances to `seconds` after `from` (whole steps).
    void advanceTo(double from, double seconds) {
        const double left = from + seconds - h.gameSeconds();
        if (left > 0)
            h.advance(left);
    }

    mutable qbtest::Harness h;
};

inline constexpr double kStep = 1.0 / 60.0;
