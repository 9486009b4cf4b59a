#pragma once

#include "desktop/input_script.h"
#include "desktop/options.h"

namespace desktop {

// Runs the game in an SDL window, in real time, until the window closes or --run-for has
// passed. Returns the exit code.
int runWindowed(const Options& options, InputScript script);

}  // namespace desktop
