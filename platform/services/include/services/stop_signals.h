#pragma once
// SIGINT and SIGTERM. The first asks the run to end; a second one, or the first when the run
// hasn't answered within two seconds, ends the process at once (exit code 128 + the signal).

namespace services {

inline constexpr unsigned kStopAnswerSeconds = 2;

// Before SDL starts: SDL then leaves these signals to us.
void installStopSignals();
// Whether a stop was asked. Asking answers it: the run is ending, the deadline is off.
bool stopRequested();

}  // namespace services
