#pragma once
// When the timed parts of a run fall due (script events, --screenshot-at, --run-for), in ticks
// of 1/60 s since launch, those spent in the background included.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "services/numbers.h"

namespace services {

// The tick at which something written for `seconds` is due.
inline uint64_t dueTick(double seconds) {
    // Tolerate the rounding of times like 20.1 that fall on a tick. Parsed times are bounded;
    // the clamp keeps the conversion defined whatever comes in.
    const double ticks = std::ceil(std::clamp(seconds, 0.0, kMaxSeconds) * 60.0 - 1e-6);
    return static_cast<uint64_t>(std::max(0.0, ticks));
}

}  // namespace services
