#pragma once

#include "desktop/options.h"
#include "engine/services.h"
#include "services/input_recorder.h"
#include "services/input_script.h"

namespace desktop {

// Runs the game in an SDL window, in real time, until the window closes or --run-for has
// passed. Returns the exit code.
// `recorder` (may be null) hears everything that enters the game; `log` (may be null) the game's
// log lines.
int runWindowed(const Options& options, services::InputScript script,
                services::InputRecorder* recorder = nullptr, engine::LogSink* log = nullptr);

}  // namespace desktop
