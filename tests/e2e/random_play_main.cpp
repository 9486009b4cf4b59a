// The random player from the command line, for long batches (scripts/random-play.sh):
//   qb_random_play FIRST_SEED EVENTS_PER_RUN TOTAL_EVENTS
// Prints the batch's figures one a line; exits 1 when a rule was broken. A problem names its
// run's seed: "qb_random_play SEED EVENTS_PER_RUN 1" plays that run alone again.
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
    const auto figures = qbtest::playBatchUntil(firstSeed, 1 << 30, eventsPerRun, total);
    std::fputs(figures.summary().c_str(), stdout);
    return figures.problems.empty() ? 0 : 1;
}
