#pragma once

#include "desktop/input_recorder.h"
#include "desktop/input_script.h"
#include "desktop/options.h"

namespace desktop {

// Runs the game without a window on the virtual clock: as fast as it goes with --run-for,
// otherwise at 60 steps a second until interrupted. Returns the exit code.
// `recorder` (may be null) hears everything that enters the game.
int runHeadless(const Options& options, InputScript script, InputRecorder* recorder = nullptr);

}  // namespace desktop
