/*
 * Plans a run's timed screenshots and hands each one to the caller's way of taking it.
 * shotsInOrder sorts them by tick, takeDue moves next_ along that list as the run goes on, and
 * finish names those never reached, takes the exit shot and reports failed writes. finish must
 * therefore come after the last takeDue.
 */
#include "desktop/screenshots.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "services/file_system.h"
#include "services/quoted.h"
#include "services/run_ticks.h"

namespace desktop {

std::vector<DueShot> shotsInOrder(const Options& options) {
    std::vector<DueShot> shots;
    for (const auto& [seconds, path] : options.screenshotsAt) {
        // A shot at 0 shows the first drawn frame.
        shots.push_back({std::max<uint64_t>(1, services::dueTick(seconds)), path});
    }
    // Stable, so shots due at the same tick keep their command-line order.
    std::stable_sort(shots.begin(), shots.end(),
                     [](const DueShot& a, const DueShot& b) { return a.tick < b.tick; });
    return shots;
}

Screenshots::Screenshots(const Options& options, engine::ImageCodec* codec,
                         services::PictureWriter::Write write)
    : due_(shotsInOrder(options)),
      atExit_(options.screenshot),
      pictures_(codec, std::move(write)) {}

void Screenshots::takeDue(uint64_t tick, const Take& take) {
    // Catches up on every shot passed since the last call: with shots at 3, 5 and 9, tick 6 takes
    // the first two.
    while (next_ < due_.size() && due_[next_].tick <= tick)
        take(due_[next_++].path);
}

bool Screenshots::finish(const Take& take) {
    for (; next_ < due_.size(); ++next_) {
        std::fprintf(stderr, "quenbrook: the run ended before the screenshot %s was due\n",
                     services::printable(due_[next_].path).c_str());
    }
    if (atExit_)
        take(*atExit_);
    bool allSaved = true;
    // Collected after the exit shot, so that a failure to write it counts too.
    for (const auto& path : pictures_.finish()) {
        if (services::isRegularOrNew(path)) {
            std::fprintf(stderr, "quenbrook: could not save a screenshot to %s\n",
                         services::printable(path).c_str());
        } else {
            std::fprintf(stderr,
                         "quenbrook: could not save a screenshot to %s: not a regular file, "
                         "left as it is\n",
                         services::printable(path).c_str());
        }
        allSaved = false;
    }
    return allSaved;
}

}  // namespace desktop
