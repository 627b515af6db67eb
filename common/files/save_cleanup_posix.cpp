#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <iterator>

#include "save_cleanup.h"

namespace tick {

namespace {

constexpr std::array end_signals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// A signal handler reaches only these. The name is written only while no handler can run (a
// SaveStepHold) or while `holding` is 0.
std::array<char, 4096> held_path{};
volatile std::sig_atomic_t holding = 0;
std::array<struct sigaction, end_signals.size()> saved_actions{};
int hold_depth = 0;

void on_end_signal(int signal_number) {
    if (holding != 0) ::unlink(held_path.data());
    // The handler has given the signal back its own action (SA_RESETHAND), which now ends the
    // program as it would have ended without the handler.
    ::raise(signal_number);
}

sigset_t end_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : end_signals) sigaddset(&set, signal_number);
    return set;
}

}  // namespace

SaveCleanup::SaveCleanup() {
    struct sigaction action {};
    action.sa_handler = on_end_signal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < end_signals.size(); ++i) {
        ::sigaction(end_signals[i], &action, &saved_actions[i]);
    }
}

SaveCleanup::~SaveCleanup() {
    for (std::size_t i = 0; i < end_signals.size(); ++i) {
        ::sigaction(end_signals[i], &saved_actions[i], nullptr);
    }
}

SaveStepHold::SaveStepHold() {
    if (hold_depth++ > 0) return;
    const sigset_t set = end_signal_set();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SaveStepHold::~SaveStepHold() {
    if (--hold_depth > 0) return;
    // A signal that came meanwhile acts here.
    const sigset_t set = end_signal_set();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void hold_temporary(std::string_view path) noexcept {
    holding = 0;
    // A name too long to keep is left to the save's own removal.
    if (path.size() >= held_path.size()) return;
    std::copy(path.begin(), path.end(), held_path.begin());
    held_path[path.size()] = '\0';
    holding = 1;
}

void forget_temporary(std::string_view path) noexcept {
    if (holding != 0 && std::string_view(held_path.data()) == path) holding = 0;
}

}  // namespace tick
