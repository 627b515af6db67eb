/*
 * Notes the end signals and SIGUSR1 for the reader loop and wakes its poll. The first end signal
 * is kept in the shared end-signal state, a further one in second_end, and SIGUSR1 in
 * summary_asked. take clears only the summary request, so an end, once noted, shows in later calls
 * too.
 */
#include "simulator_signals.h"

#include <array>
#include <cerrno>
#include <csignal>

#include "failure.h"

namespace tick {

namespace {

constexpr std::array end_signals = {SIGTERM, SIGINT, SIGHUP};

// Besides the shared end signal's note and wake, the handlers reach only these.
volatile std::sig_atomic_t summary_asked = 0;
volatile std::sig_atomic_t second_end = 0;

void on_end_signal(int signal_number) {
    // Asked before this signal is noted, or the first would count as the second. SIGINT then
    // SIGTERM: the first finds 0 pending, the second finds SIGINT and sets second_end.
    if (pending_end_signal() != 0) second_end = 1;
    note_end_signal(signal_number);
}

void on_summary(int) {
    summary_asked = 1;
    wake_waits();
}

void install(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    if (::sigaction(signal_number, &action, nullptr) != 0) {
        fail_with_errno("cannot install a signal handler", errno);
    }
}

}  // namespace

SimulatorSignals::SimulatorSignals() {
    if (end_signal_wake() == no_handle) fail_with_errno("cannot make a pipe", errno);
    // The flags outlive an instance, so they are cleared before the handlers can set them again.
    summary_asked = 0;
    second_end = 0;
    for (const int signal_number : end_signals) install(signal_number, on_end_signal);
    install(SIGUSR1, on_summary);
    std::signal(SIGPIPE, SIG_IGN);
}

SimulatorSignals::~SimulatorSignals() {
    for (const int signal_number : end_signals) std::signal(signal_number, SIG_DFL);
    std::signal(SIGUSR1, SIG_DFL);
}

NativeHandle SimulatorSignals::wake() const {
    return end_signal_wake();
}

SignalsNoted SimulatorSignals::take() const {
    // The wake first: a signal that comes after it wakes the next wait.
    take_wakes();
    SignalsNoted noted;
    noted.summary = summary_asked != 0;
    summary_asked = 0;
    noted.end = pending_end_signal() != 0;
    noted.second_end = second_end != 0;
    return noted;
}

}  // namespace tick
