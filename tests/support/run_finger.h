#pragma once
// A child's finger in the run: it taps whenever a coin in the air comes up to the car, and
// simply drives into the coins on the road. It only looks at where the coins are.

#include <optional>

#include "app/GameState.h"
#include "runjump/Run_And_Jump.h"
#include "support/harness.h"

namespace qbtest {

// The front of the mirrored bottle body, and how far ahead of it a coin in the air is when the
// finger taps.
inline constexpr float kCarNose = 1024 - 637 + 130;
inline constexpr float kTapWhenAhead = 80;
inline constexpr float kRoadLane = 210;
// A tap in the sky, away from the settings button.
inline constexpr engine::Vec2 kRunSky{512, 600};

// The nearest coin in the air that has not reached the car yet, as far as the eye goes.
inline std::optional<float> nextAirCoinAhead(const Run_And_Jump& run) {
    std::optional<float> nearest;
    for (const auto& child : run.worldLayer->getChildren()) {
        if (child->getTag() < Run_And_Jump::kCoinTagBase ||
            child->getOpacity() != Run_And_Jump::kCoinCatchable ||
            child->getPositionY() <= kRoadLane) {
            continue;
        }
        const float ahead = child->getPositionX() - kCarNose;
        if (ahead >= 0 && (!nearest || ahead < *nearest))
            nearest = ahead;
    }
    return nearest;
}

// One look: taps if a coin in the air is close enough.
inline void tapAsAirCoinsComeNear(Harness& h, const Run_And_Jump& run) {
    if (const auto ahead = nextAirCoinAhead(run); ahead && *ahead <= kTapWhenAhead)
        h.tap(kRunSky);
}

// Looks and taps every step until the level-complete popup; false if it has not come in three
// minutes.
inline bool tapUntilThePopup(Harness& h, const Run_And_Jump& run) {
    return h.stepUntil(
        [&] {
            tapAsAirCoinsComeNear(h, run);
            return L2_star != nullptr;
        },
        180.0);
}

}  // namespace qbtest
