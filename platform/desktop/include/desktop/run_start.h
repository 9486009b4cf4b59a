#pragma once
// What both drivers do the same way at the start of a run: the first trace lines and the
// answers to the title screen's "leave the game?" question.

#include <cstdint>
#include <functional>

#include "desktop/options.h"
#include "engine/services.h"
#include "services/input_recorder.h"
#include "services/script_player.h"

namespace desktop {

// "seed N", and with --trace (not =all) one line saying repeated host answers are left out.
void traceRunStart(engine::TraceSink& trace, const Options& options, uint64_t seed);

// A person answers the exit question in a window; a scripted run takes the script's answer, or
// "stay" when it has none. Every answer goes into the recording, so a replay ends the same way.
class ExitAnswers {
  public:
    // `ask` puts the question to a person; empty for a scripted run.
    ExitAnswers(std::function<bool()> ask, services::InputRecorder* recorder)
        : ask_(std::move(ask)), recorder_(recorder) {}
    // The script and the clock of the run, once they exist.
    void follow(services::ScriptPlayer* player, const services::ScriptTarget* clock) {
        player_ = player;
        clock_ = clock;
    }
    // True: leave the game.
    bool answer();

  private:
    std::function<bool()> ask_;
    services::InputRecorder* recorder_;
    services::ScriptPlayer* player_ = nullptr;
    const services::ScriptTarget* clock_ = nullptr;
};

}  // namespace desktop
