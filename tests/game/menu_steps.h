#pragma once
// Small helpers the screen tests share: scene times from the trace and stepping to a state.

#include <string>
#include <utility>
#include <vector>

#include "support/game_harness.h"

namespace qbtest {

// Game seconds at which each scene started, in order.
inline std::vector<std::pair<double, std::string>> sceneStarts(Harness& h) {
    std::vector<std::pair<double, std::string>> starts;
    for (const auto& line : h.trace().lines()) {
        if (line.kind == "scene")
            starts.emplace_back(line.seconds, line.text);
    }
    return starts;
}

// Steps one at a time until `done()` holds; false if `limitSeconds` pass first.
template <class Done>
bool stepUntil(Harness& h, Done done, double limitSeconds) {
    const auto limit = static_cast<int>(limitSeconds / engine::kStepSeconds + 0.5);
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        h.step();
    }
    return done();
}

inline bool inputOpen(Harness& h) {
    return h.director().getEventDispatcher().isEnabled();
}

}  // namespace qbtest
