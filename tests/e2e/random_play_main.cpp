// The random player from the command line, for long batches (scripts/random-play.sh):
//   qb_random_play FIRST_SEED EVENTS_PER_RUN TOTAL_EVENTS [START_SCREEN]
// Prints "progress EVENTS" after each run, then the batch's figures one a line; exits 1 when a rule
// was broken. A problem names its run's seed: "qb_random_play SEED EVENTS_PER_RUN 1
// [START_SCREEN]" plays that run alone again. With START_SCREEN (Level_1 ... Level_5,
// Run_And_Jump) every run starts inside that screen.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/random_player.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s FIRST_SEED EVENTS_PER_RUN TOTAL_EVENTS [START_SCREEN]\n",
                     argv[0]);
        return 2;
    }
    const std::string start = argc == 5 ? argv[4] : "";
    const auto startable = qbtest::startableScreens();
    if (!start.empty() && std::find(startable.begin(), startable.end(), start) == startable.end()) {
        std::string names;
        for (const auto& name : startable)
            names += " " + name;
        std::fprintf(stderr, "%s: no screen to start in named %s (one of:%s)\n", argv[0],
                     start.c_str(), names.c_str());
        return 2;
    }
    const uint64_t firstSeed = std::stoull(argv[1]);
    const int eventsPerRun = std::stoi(argv[2]);
    const uint64_t total = std::stoull(argv[3]);
    qbtest::PlayFigures figures;
    // One run at a time, so that a long batch shows how far it got.
    for (uint64_t seed = firstSeed; figures.events < total; ++seed) {
        figures.add(qbtest::playBatchUntil(seed, 1, eventsPerRun, total - figures.events, start));
        std::printf("progress %llu\n", static_cast<unsigned long long>(figures.events));
        std::fflush(stdout);
    }
    std::fputs(figures.summary().c_str(), stdout);
    return figures.problems.empty() ? 0 : 1;
}
