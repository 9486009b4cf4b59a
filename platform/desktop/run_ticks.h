#pragma once
// When the timed parts of a run fall due (script events, --screenshot-at, --run-for), in ticks
// of 1/60 s since launch, those spent in the background included.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/numbers.h"
#include "desktop/options.h"

namespace desktop {

// The tick at which something written for `seconds` is due.
inline uint64_t dueTick(double seconds) {
    // Tolerate the rounding of times like 20.1 that fall on a tick. Parsed times are bounded;
    // the clamp keeps the conversion defined whatever comes in.
    const double ticks = std::ceil(std::clamp(seconds, 0.0, kMaxSeconds) * 60.0 - 1e-6);
    return static_cast<uint64_t>(std::max(0.0, ticks));
}

struct DueShot {
    uint64_t tick;
    std::string path;
};

// The --screenshot-at shots in the order they fall due.
inline std::vector<DueShot> shotsInOrder(const Options& options) {
    std::vector<DueShot> shots;
    for (const auto& [seconds, path] : options.screenshotsAt) {
        // A shot at 0 shows the first drawn frame.
        shots.push_back({std::max<uint64_t>(1, dueTick(seconds)), path});
    }
    std::stable_sort(shots.begin(), shots.end(),
                     [](const DueShot& a, const DueShot& b) { return a.tick < b.tick; });
    return shots;
}

}  // namespace desktop
