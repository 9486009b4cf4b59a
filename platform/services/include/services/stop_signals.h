#pragma once
// SIGINT, SIGTERM and SIGHUP. The first asks the run to end; a second one, or the first when the
// run hasn't answered within two seconds, ends the process at once (exit code 128 + the signal).
// SIGPIPE is ignored: a write to a closed pipe fails instead.

namespace services {

inline constexpr unsigned kStopAnswerSeconds = 2;

// Before SDL starts: SDL then leaves these signals to us.
void installStopSignals();
// Whether a stop was asked. Asking answers it: the run is ending, the deadline is off.
bool stopRequested();
// The signal that asked the run to end, or 0.
int stopSignal();

}  // namespace services
