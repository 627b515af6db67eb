#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

#include "end_signal.h"
#include "program_end.h"
#include "retry.h"
#include "terminal.h"
#include "terminal_keys.h"
#include "waiter.h"

namespace tick {

namespace {

// Besides the end signal's note and the wake pipe, a signal handler reaches only these: the
// resize, and what the terminal needs to be given back when a second end signal ends at once.
volatile std::sig_atomic_t resized = 0;
int restore_fd = -1;
termios restore_modes{};

// Whether `fd` takes one more byte now, without waiting.
bool room_for_a_byte(int fd) {
    pollfd out{fd, POLLOUT, 0};
    return ::poll(&out, 1, 0) == 1 && (out.revents & POLLOUT) != 0;
}

void on_end_signal(int signal_number) {
    if (pending_end_signal() != 0) {
        // The second end signal: the program did not end on the first, so end now.
        if (restore_fd >= 0) {
            ::tcsetattr(restore_fd, TCSANOW, &restore_modes);
            // A byte at a time and only while there is room: a terminal that takes no output
            // (the first signal may have found it so) must not hold this end either.
            for (const char* at = terminal_restore; *at != '\0' && room_for_a_byte(restore_fd);
                 ++at) {
                [[maybe_unused]] const auto n = ::write(restore_fd, at, 1);
            }
        }
        ::_exit(signal_status(signal_number));
    }
    note_end_signal(signal_number);
}

void on_resize(int) {
    resized = 1;
    wake_waits();
}

// The signals the terminal handles, in the order they are installed; the table drives the
// install, the saved handlers and their restore.
struct HandledSignal {
    int number;
    void (*handler)(int);
    int flags;
};

const HandledSignal handled_signals[] = {
    {SIGTERM, on_end_signal, 0},
    {SIGHUP, on_end_signal, 0},
    {SIGINT, on_end_signal, 0},
    {SIGQUIT, on_end_signal, 0},
    {SIGWINCH, on_resize, SA_RESTART},
    // A closed reader of standard output is a failed write, which is ignored.
    {SIGPIPE, SIG_IGN, 0},
};

void install(const HandledSignal& signal, struct sigaction* saved) {
    struct sigaction action {};
    action.sa_handler = signal.handler;
    action.sa_flags = signal.flags;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal.number, &action, saved);
}

// A closed standard stream is given /dev/null before anything else is opened: it would be the next
// descriptor opened (the wake pipe, a settings file, the bitmap, the serial port): the screen would
// be written into it, or keys read from it.
struct StandardStreams {
    StandardStreams() {
        for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
            if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
            // The lowest free descriptor is this one: the streams below it are open by now.
            const int null_fd = retry_interrupted(
                [&] { return ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY); });
            if (null_fd >= 0 && null_fd != fd) ::close(null_fd);
        }
    }
};

}  // namespace

struct Terminal::State {
    StandardStreams standard_streams;  // first
    EndSignalWatch end_signal_watch;   // before the handlers are installed, after they are gone
    bool input_redirected = ::isatty(STDIN_FILENO) == 0;
    bool output_redirected = ::isatty(STDOUT_FILENO) == 0;
    bool input_ended = false;
    // Once an end signal is pending: when the output that the terminal does not take is dropped.
    Deadline output_bound;
    int mode_fd = -1;  // the terminal whose modes were changed, or -1
    termios saved_modes{};
    struct sigaction saved_actions[std::size(handled_signals)]{};
    TerminalKeys keys;  // the terminal's bytes that are no whole key yet

    bool output_room();
    // The terminal's (or redirected input's) bytes, waiting at most until `deadline`.
    std::optional<std::string> read_bytes_until(const Deadline& deadline);
};

Terminal::Terminal() : state_(std::make_unique<State>()) {
    resized = 0;
    auto& s = *state_;
    if (!s.input_redirected) {
        s.mode_fd = STDIN_FILENO;
    } else if (!s.output_redirected) {
        s.mode_fd = STDOUT_FILENO;
    }
    if (s.mode_fd >= 0 && ::tcgetattr(s.mode_fd, &s.saved_modes) == 0) {
        termios raw = s.saved_modes;
        // Enter as 13, Ctrl+C, Ctrl+S, Ctrl+Z as bytes, no echo, no output processing.
        ::cfmakeraw(&raw);
        // Reads return at once with what is there; the waiting is done by poll.
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        restore_modes = s.saved_modes;
        restore_fd = s.mode_fd;
        retry_interrupted([&] { return ::tcsetattr(s.mode_fd, TCSADRAIN, &raw); });
    } else {
        s.mode_fd = -1;
    }
    for (std::size_t i = 0; i < std::size(handled_signals); ++i) {
        install(handled_signals[i], &s.saved_actions[i]);
    }
}

Terminal::~Terminal() {
    if (state_->mode_fd >= 0) {
        retry_interrupted(
            [&] { return ::tcsetattr(state_->mode_fd, TCSADRAIN, &state_->saved_modes); });
    }
    restore_fd = -1;
    for (std::size_t i = 0; i < std::size(handled_signals); ++i) {
        ::sigaction(handled_signals[i].number, &state_->saved_actions[i], nullptr);
    }
}

// After an end signal the terminal gets the grace to take the rest of the output, a byte at a
// time as it has room, so that a write never waits beyond it; then the rest is dropped. A
// terminal whose reader is paused keeps no signalled program alive, as a stuck device does not.
bool Terminal::State::output_room() {
    if (!output_bound.bounded()) output_bound = Deadline::after(end_grace);
    for (;;) {
        const Fired fired = wait_for({.device = {STDOUT_FILENO, true}, .until = output_bound});
        if (fired != Fired::wake) return fired == Fired::device;
    }
}

void Terminal::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const bool ending = tick::pending_end_signal() != 0;
        if (ending && !state_->output_room()) return;
        const auto n = ::write(STDOUT_FILENO, bytes.data(), ending ? 1 : bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            wait_for({.device = {STDOUT_FILENO, true}, .until = Deadline::after_ms(100)});
            continue;
        }
        if (n <= 0) return;  // writing to the console cannot fail: a lost terminal is ignored
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::optional<std::string> Terminal::read_keys(const Deadline& deadline) {
    auto& s = *state_;
    const auto read_bytes = [&s](const Deadline& until) { return s.read_bytes_until(until); };
    // Redirected key bytes are one-character keys each, as they are.
    if (s.input_redirected) return read_bytes(deadline);
    return read_terminal_keys(s.keys, deadline, read_bytes);
}

bool Terminal::take_key_press() {
    return std::exchange(state_->keys.pressed, false);
}

void Terminal::discard_keys() {
    discard_begun(state_->keys);
}

std::optional<std::string> Terminal::State::read_bytes_until(const Deadline& deadline) {
    if (input_ended) return std::nullopt;
    for (;;) {
        if (tick::pending_end_signal() != 0) return std::string();
        const Fired fired =
            wait_for({.device = {STDIN_FILENO, false}, .wake = true, .until = deadline});
        if (fired == Fired::deadline) return std::string();
        if (fired == Fired::wake) {
            take_wakes();
            // A resize or an end signal: back to the caller to repaint or to end.
            return std::string();
        }
        char bytes[4096];
        const auto n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            // The end of redirected keys, or a terminal that hung up: no more input.
            input_ended = true;
            return std::nullopt;
        }
        return std::string(bytes, static_cast<std::size_t>(n));
    }
}

Redirection Terminal::redirected() const {
    return {state_->input_redirected, state_->output_redirected};
}

// A terminal is driven by control sequences and sends bytes: the device's own defaults.
void Terminal::draw(const Screen& screen, RenderState& state) {
    ConsoleDevice::draw(screen, state);
}

void Terminal::draw_finish() {
    ConsoleDevice::draw_finish();
}

NativeHandle Terminal::key_handle() const {
    return state_->input_redirected || state_->input_ended ? no_handle : STDIN_FILENO;
}

TerminalWindow Terminal::look_at_window() {
    TerminalWindow window;
    window.resized = resized != 0;
    resized = 0;
    winsize size{};
    const int fd = state_->output_redirected ? state_->mode_fd : STDOUT_FILENO;
    if (fd >= 0 && ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        window.size = {size.ws_row, size.ws_col};
    }
    return window;
}

}  // namespace tick
