#include <unistd.h>

#include <csignal>
#include <iterator>

#include "end_signal.h"
#include "program_end.h"
#include "script_signals.h"

namespace tick {

static_assert(SIGINT == interrupt_signal);

namespace {

void on_end_signal(int signal_number) {
    // The second end signal: the program did not end on the first, so end now.
    if (pending_end_signal() != 0) ::_exit(signal_status(signal_number));
    note_end_signal(signal_number);
}

constexpr int end_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

}  // namespace

struct ScriptSignals::Saved {
    EndSignalWatch watch;  // before the handlers are installed, after they are gone
    struct sigaction actions[std::size(end_signals)]{};
    struct sigaction pipe_action {};
};

ScriptSignals::ScriptSignals() : saved_(std::make_unique<Saved>()) {
    struct sigaction action {};
    action.sa_handler = on_end_signal;
    // Not restarted: a wait that the signal interrupts looks at the note at once.
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(end_signals); ++i) {
        ::sigaction(end_signals[i], &action, &saved_->actions[i]);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &saved_->pipe_action);
}

ScriptSignals::~ScriptSignals() {
    for (std::size_t i = 0; i < std::size(end_signals); ++i) {
        ::sigaction(end_signals[i], &saved_->actions[i], nullptr);
    }
    ::sigaction(SIGPIPE, &saved_->pipe_action, nullptr);
}

}  // namespace tick
