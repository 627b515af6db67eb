/*
 * Turns SIGTERM, SIGINT, SIGHUP and SIGUSR1 into bytes on a pipe that a poll can watch. The
 * handler finds the pipe through a file-scope descriptor, so a second live instance would take
 * that descriptor over from the first. take_signals drains the pipe and gives the numbers back in
 * the order they were written.
 */
#include "signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "failure.h"
#include "retry.h"

namespace tick {

namespace {

constexpr std::array handled = {SIGTERM, SIGINT, SIGHUP, SIGUSR1};

// The handlers reach nothing but this.
int write_end = -1;

void note_signal(int signal_number) {
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(signal_number);
    [[maybe_unused]] const auto n = ::write(write_end, &byte, 1);
    errno = saved_errno;
}

}  // namespace

bool is_end_signal(int signal_number) {
    return signal_number == SIGTERM || signal_number == SIGINT || signal_number == SIGHUP;
}

SignalPipe::SignalPipe() {
    int ends[2];
    // Non-blocking at both ends: a full pipe cannot stall the handler, and take_signals stops at
    // an empty pipe instead of waiting.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) fail_with_errno("cannot make a pipe", errno);
    read_end_ = ends[0];
    write_end = ends[1];
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : handled) ::sigaction(signal_number, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

SignalPipe::~SignalPipe() {
    // The handlers go first, or a late signal would write to a closed descriptor.
    for (const int signal_number : handled) std::signal(signal_number, SIG_DFL);
    ::close(write_end);
    ::close(read_end_);
    write_end = -1;
}

std::vector<int> SignalPipe::take_signals() const {
    std::vector<int> signals;
    unsigned char bytes[64];
    for (;;) {
        const auto n = retry_interrupted([&] { return ::read(read_end_, bytes, sizeof bytes); });
        if (n <= 0) break;
        signals.insert(signals.end(), bytes, bytes + n);
    }
    return signals;
}

}  // namespace tick
