#pragma once

#include "desktop/input_recorder.h"
#include "desktop/input_script.h"
#include "desktop/options.h"

namespace desktop {

// Runs the game in an SDL window, in real time, until the window closes or --run-for has
// passed. Returns the exit code.
// `recorder` (may be null) hears everything that enters the game.
int runWindowed(const Options& options, InputScript script, InputRecorder* recorder = nullptr);

}  // namespace desktop
