#pragma once
// A throw nobody in the game catches ends the run with a line saying what it was, not silently.

#include <functional>

namespace desktop {

// The exit code of a run ended by a throw.
inline constexpr int kUncaughtExit = 3;

// Runs `run` and returns its exit code. Anything thrown out of it is named in one line on
// stderr ("quenbrook: stopped by an uncaught TYPE: WHAT") and gives kUncaughtExit.
int runCatching(const std::function<int()>& run);

}  // namespace desktop
