#pragma once

#include "desktop/options.h"
#include "engine/services.h"
#include "services/input_recorder.h"
#include "services/input_script.h"

namespace headless {
class HeadlessPlatform;
}

namespace desktop {

// Starts the game the way the host does (the native hook, then the launch callback), and ends it.
void launchGame(headless::HeadlessPlatform& platform);
void shutDownGame(headless::HeadlessPlatform& platform);

// Runs the game without a window on the virtual clock: as fast as it goes with --run-for,
// otherwise at 60 steps a second until interrupted. Returns the exit code.
// `recorder` (may be null) hears everything that enters the game; `log` (may be null) the game's
// log lines.
int runHeadless(const Options& options, services::InputScript script,
                services::InputRecorder* recorder = nullptr, engine::LogSink* log = nullptr);

}  // namespace desktop
