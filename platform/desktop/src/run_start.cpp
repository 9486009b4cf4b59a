/*
 * Writes the opening trace lines of a run and answers the exit question from a callback if one is
 * set, otherwise from the script.
 */
#include "desktop/run_start.h"

#include <string>

namespace desktop {

void traceRunStart(engine::TraceSink& trace, const Options& options, uint64_t seed) {
    trace.event(0.0, "seed", std::to_string(seed));
    if (!options.traceAll)
        trace.event(0.0, "trace",
                    "a host query only when its answer changes (--trace=all: every one)");
}

bool ExitAnswers::answer() {
    bool leave = false;
    if (ask_) {
        leave = ask_();
    } else if (player_ != nullptr) {
        // With no answer waiting in the script, the game stays.
        leave = player_->takeAnswer().value_or(false);
    }
    if (recorder_ != nullptr)
        recorder_->answer(clock_ != nullptr ? clock_->ticks() : 0, leave);
    return leave;
}

}  // namespace desktop
