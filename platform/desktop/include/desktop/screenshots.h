#pragma once
// The screenshots a run was asked for (--screenshot-at), in the order they fall due.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/options.h"
#include "services/run_ticks.h"

namespace desktop {

struct DueShot {
    uint64_t tick;
    std::string path;
};

// The --screenshot-at shots in the order they fall due.
inline std::vector<DueShot> shotsInOrder(const Options& options) {
    std::vector<DueShot> shots;
    for (const auto& [seconds, path] : options.screenshotsAt) {
        // A shot at 0 shows the first drawn frame.
        shots.push_back({std::max<uint64_t>(1, services::dueTick(seconds)), path});
    }
    std::stable_sort(shots.begin(), shots.end(),
                     [](const DueShot& a, const DueShot& b) { return a.tick < b.tick; });
    return shots;
}

}  // namespace desktop
