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
    sigaddset(&action.sa_mask, SIGALRM);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void installStopSignals() {
    handle(SIGINT, onStop);
    handle(SIGTERM, onStop);
    handle(SIGALRM, onNoAnswer);
}

bool stopRequested() {
    if (firstSignal == 0)
        return false;
    ::alarm(0);
    return true;
}

}  // namespace services
