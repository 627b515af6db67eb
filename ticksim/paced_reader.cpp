#include "paced_reader.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <span>

#include "deadline.h"
#include "failure.h"
#include "line_pace.h"
#include "retry.h"

namespace tick {

namespace {

using Clock = ReaderEvents::Clock;

std::size_t unread_bytes(int master) {
    int count = 0;
    if (::ioctl(master, FIONREAD, &count) != 0) fail_with_errno("cannot look at the pty", errno);
    return static_cast<std::size_t>(std::max(count, 0));
}

std::size_t read_bytes(int master, std::span<std::uint8_t> into) {
    const auto n = retry_interrupted([&] { return ::read(master, into.data(), into.size()); });
    if (n < 0) {
        if (errno == EAGAIN) return 0;
        fail_with_errno("cannot read the pty", errno);
    }
    return static_cast<std::size_t>(n);
}

// Waits for the pty (when `for_bytes`), a signal, or the deadline; tells whether a signal came.
bool wait(int master, bool for_bytes, int signal_fd, const Deadline& until) {
    std::array<pollfd, 2> watched{{{signal_fd, POLLIN, 0}, {master, POLLIN, 0}}};
    const nfds_t count = for_bytes ? 2 : 1;
    const timespec left = until.poll_timeout();
    const int ready = ::ppoll(watched.data(), count, until.bounded() ? &left : nullptr, nullptr);
    if (ready < 0 && errno != EINTR) fail_with_errno("cannot wait for the pty", errno);
    return ready > 0 && watched[0].revents != 0;
}

}  // namespace

ReaderEnd run_reader(int master, const SimulatorSignals& signals, bool fast, ReaderEvents& events) {
    LinePace pace;
    std::array<std::uint8_t, 4096> buffer{};
    Clock::time_point quiet_since = Clock::now();  // the last byte, or the first end signal
    bool idle = false;
    bool ending = false;
    for (;;) {
        std::size_t unread = unread_bytes(master);
        const auto now = Clock::now();
        const std::size_t wanted =
            std::min(fast ? unread : bytes_due(pace, now, unread), buffer.size());
        if (wanted > 0) {
            const std::size_t got = read_bytes(master, std::span(buffer).first(wanted));
            for (std::size_t i = 0; i < got; ++i) {
                events.take_byte(buffer[i], fast ? now : carried_at(pace, pace.taken + i + 1));
            }
            unread -= std::min(unread, got);
            take_bytes(pace, got, unread);
            if (got > 0) {
                quiet_since = now;
                idle = false;
            }
        }

        const Deadline idle_at(quiet_since + idle_after);
        if (unread == 0 && !idle && idle_at.passed()) {
            idle = true;
            if (ending) return {true};
            events.went_idle();
        }

        // Bytes not yet due wait for their time, taken a look interval's worth at a time;
        // without any, the pty is watched.
        const bool signalled =
            unread > 0
                ? wait(master, false, static_cast<int>(signals.wake()),
                       fast ? Deadline(now) : Deadline(next_look(pace, now, unread)))
                : wait(master, true, static_cast<int>(signals.wake()), idle ? Deadline() : idle_at);
        if (!signalled) continue;

        const SignalsNoted noted = signals.take();
        if (noted.summary) events.summary_asked();
        if (noted.second_end) return {idle};
        if (noted.end && !ending) {
            // The bytes a program wrote just before the signal may not show in the pty yet,
            // so the line has to stand quiet from now on.
            ending = true;
            idle = false;
            quiet_since = std::max(quiet_since, Clock::now());
        }
    }
}

}  // namespace tick
