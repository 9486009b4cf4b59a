#include "services/stop_signals.h"

#include <unistd.h>

#include <csignal>

namespace services {
namespace {

volatile std::sig_atomic_t firstSignal = 0;

// Only async-signal-safe calls from here on.
[[noreturn]] void endNow(int signal) {
    static constexpr char kLine[] = "quenbrook: stopped at once\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    ::_exit(128 + signal);
}

extern "C" void onStop(int signal) {
    if (firstSignal != 0)
        endNow(signal);
    firstSignal = signal;
    ::alarm(kStopAnswerSeconds);
}

extern "C" void onNoAnswer(int) {
    endNow(firstSignal);
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // One handler at a time: a SIGTERM arriving during the SIGINT handler waits for it.
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    sigaddset(&action.sa_mask, SIGALRM);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void installStopSignals() {
    handle(SIGINT, onStop);
    handle(SIGTERM, onStop);
    // A closed terminal ends the run the same way: the record and the screenshots are finished.
    handle(SIGHUP, onStop);
    handle(SIGALRM, onNoAnswer);
    // A reader gone from the trace's pipe is a write error the run reports, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
}

int stopSignal() {
    return firstSignal;
}

bool stopRequested() {
    if (firstSignal == 0)
        return false;
    ::alarm(0);
    return true;
}

}  // namespace services
