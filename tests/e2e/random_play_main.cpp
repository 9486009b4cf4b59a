// The random player from the command line, for long batches (scripts/random-play.sh):
//   qb_random_play FIRST_SEED EVENTS_PER_RUN TOTAL_EVENTS
// Prints "progress EVENTS" after each run, then the batch's figures one a line; exits 1 when a rule
// was broken. A problem names its run's seed: "qb_random_play SEED EVENTS_PER_RUN 1" plays that run
// alone again.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/random_player.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FIRST_SEED EVENTS_PER_RUN TOTAL_EVENTS\n", argv[0]);
        return 2;
    }
    const uint64_t firstSeed = std::stoull(argv[1]);
    const int eventsPerRun = std::stoi(argv[2]);
    const uint64_t total = std::stoull(argv[3]);
    qbtest::PlayFigures figures;
    // One run at a time, so that a long batch shows how far it got.
    for (uint64_t seed = firstSeed; figures.events < total; ++seed) {
        figures.add(qbtest::playBatchUntil(seed, 1, eventsPerRun, total - figures.events));
        std::printf("progress %llu\n", static_cast<unsigned long long>(figures.events));
        std::fflush(stdout);
    }
    std::fputs(figures.summary().c_str(), stdout);
    return figures.problems.empty() ? 0 : 1;
}
