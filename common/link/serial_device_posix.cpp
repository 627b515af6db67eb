#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>

#include "common/errors/program_end.h"
#include "common/errors/run_time_error.h"
#include "common/link/end_bound.h"
#include "common/link/serial_device.h"
#include "common/system/deadline.h"
#include "common/system/end_signal.h"
#include "common/system/retry.h"

namespace tick {

namespace {

// The longest a drain sleeps between two looks at a queue that does not move.
constexpr auto longest_look = std::chrono::seconds(1);

// The bytes in the driver's output queue, not yet on the wire; nothing when the device is gone.
// A pty always tells 0.
std::optional<std::size_t> queued_bytes(int fd) noexcept {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0) return std::nullopt;
    return static_cast<std::size_t>(std::max(queued, 0));
}

// Sleeps until the device (when fd is not -1) is ready for `events`, `until` passes or, while
// no end signal is pending, one comes; and, while no end is asked for, until keys come to the
// watch or what it shows is due, which is then sent. A wake for something else (a window
// resize) is taken here, so that it cannot keep the wait from sleeping; its own flag still
// tells it.
void wait_for_device(int fd, short events, const Deadline& until, InputWatch* keys = nullptr) {
    const int wake_fd = pending_end_signal() == 0 ? static_cast<int>(end_signal_wake()) : -1;
    // Keys that are not taken once an end is asked for would keep the wait from sleeping.
    InputWatch* const watch = end_requested() ? nullptr : keys;
    const int keys_fd = watch != nullptr ? static_cast<int>(watch->handle()) : -1;
    pollfd fds[3] = {{fd, events, 0}, {wake_fd, POLLIN, 0}, {keys_fd, POLLIN, 0}};
    const int ready = ::poll(fds, 3, wait_end(watch, until).poll_timeout_ms());
    if (ready > 0 && fds[1].revents != 0 && pending_end_signal() == 0) take_wakes();
    if (ready > 0 && watch != nullptr && keys_fd >= 0 && fds[2].revents != 0) {
        watch->take_input();
    }
    if (!end_requested()) refresh_if_due(watch);
}

// Waits until the output queue is empty. No event tells that, so the wait looks again after
// the line time of what was queued, and an end signal wakes it; after one (or after the
// break), what is still queued when the bound passes is discarded. A queue that did not shrink is
// looked at half as often each time, up to once a second, so a stuck device is not asked busily.
Drain drain_output(int fd) noexcept {
    EndBound bound;
    std::size_t before = SIZE_MAX;
    Deadline::Clock::duration pause{};
    for (;;) {
        const auto queued = queued_bytes(fd);
        if (!queued) return Drain::failed;
        const std::size_t bytes = *queued;
        if (bytes == 0) break;
        if (bound.passed([&] { return bytes; })) {
            retry_interrupted([&] { return ::tcflush(fd, TCOFLUSH); });
            return Drain::cut_by_end_signal;
        }
        pause = bytes < before ? line_time(bytes)
                               : std::min<Deadline::Clock::duration>(2 * pause, longest_look);
        before = bytes;
        wait_for_device(-1, 0, bound.capped(pause));
    }
    // The queue is empty; tcdrain waits for the last bits to leave the transmitter. An end
    // signal interrupts it (its handler does not restart calls), and after one the last few
    // bytes in the transmitter are left to go out by themselves.
    for (;;) {
        if (end_requested()) return Drain::complete;
        if (::tcdrain(fd) == 0) return Drain::complete;
        if (errno != EINTR) return Drain::failed;
    }
}

// Raises (TIOCMBIS) or drops (TIOCMBIC) DTR and RTS. Devices without modem lines (ptys)
// refuse the request, which loses nothing there, so only another failure is one.
bool set_modem_lines(int fd, unsigned long request) noexcept {
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (retry_interrupted([&] { return ::ioctl(fd, request, &lines); }) == 0) return true;
    return errno == ENOTTY || errno == EINVAL;
}

// The controller's line, in the order the port is set up. The counterpart is restore_line.
bool set_controller_line(int fd, const termios& found) noexcept {
    // Linux raised DTR and RTS inside open(); hold them low while the line changes, so the
    // controller never sees a half-set line.
    if (!set_modem_lines(fd, TIOCMBIC)) return false;
    termios line = found;
    cfmakeraw(&line);           // bytes pass unchanged: no line ends added, no echo
    cfsetispeed(&line, B9600);  // the controller's fixed speed, in ...
    cfsetospeed(&line, B9600);  // ... and out
    line.c_cflag &= ~CSIZE;     // 8 data bits: every byte value is data
    line.c_cflag |= CS8;
    line.c_cflag |= CREAD;     // the receiver runs; what the controller sends is dropped
    line.c_cflag |= CLOCAL;    // DCD, DSR and CTS are never waited for
    line.c_cflag |= HUPCL;     // DTR and RTS fall at the last close, even after a crash
    line.c_cflag &= ~PARENB;   // no parity
    line.c_cflag &= ~CSTOPB;   // 1 stop bit
    line.c_cflag &= ~CRTSCTS;  // no hardware flow control
    line.c_iflag &= ~(IXON | IXOFF | IXANY);  // no XON/XOFF: 17 and 19 are frame bytes
    line.c_cc[VMIN] = 1;                      // the link never reads; nothing depends on these
    line.c_cc[VTIME] = 0;
    if (retry_interrupted([&] { return ::tcsetattr(fd, TCSANOW, &line); }) != 0) return false;
    // Whatever the controller sent before the port was ours is not part of this action.
    if (retry_interrupted([&] { return ::tcflush(fd, TCIFLUSH); }) != 0) return false;
    // The line is ready: DTR and RTS stay raised while the link is open.
    return set_modem_lines(fd, TIOCMBIS);
}

// Undoes set_controller_line, telling how the queued bytes went.
Drain restore_line(int fd, const termios& found) noexcept {
    // Every accepted byte leaves the wire before the lines drop.
    const Drain drained = drain_output(fd);
    set_modem_lines(fd, TIOCMBIC);  // the controller sees the port released
    retry_interrupted(
        [&] { return ::tcsetattr(fd, TCSANOW, &found); });  // the next user finds it as we did
    return drained;
}

// Releases a device whose opening failed part-way, undoing as much as had been done.
struct PartlyOpen {
    int fd = -1;
    bool exclusive = false;
    const termios* found = nullptr;

    ~PartlyOpen() {
        if (fd < 0) return;
        if (found != nullptr) restore_line(fd, *found);
        if (exclusive) ::ioctl(fd, TIOCNXCL);
        ::close(fd);
    }
};

}  // namespace

const char* default_serial_device(int port_number) {
    return port_number == 1 ? "/dev/ttyS0" : "/dev/ttyS1";
}

struct SerialDevice::State {
    int fd = -1;
    termios found{};  // the line as it was before open, given back at close
};

SerialDevice::SerialDevice(const std::string& path) : state_(std::make_unique<State>()) {
    auto& found = state_->found;
    PartlyOpen opening;
    // O_NONBLOCK: a port without carrier must not hold open() until DCD rises. It stays set:
    // a write that finds no room waits in poll, where an end signal reaches it.
    opening.fd = retry_interrupted(
        [&] { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (opening.fd < 0) raise_error(error::device_unavailable);
    if (::isatty(opening.fd) == 0) raise_error(error::device_unavailable);
    // Another program holding the port would interleave its bytes with our frames.
    if (retry_interrupted([&] { return ::flock(opening.fd, LOCK_EX | LOCK_NB); }) != 0) {
        raise_error(error::device_unavailable);
    }
    if (retry_interrupted([&] { return ::ioctl(opening.fd, TIOCEXCL); }) != 0) {
        raise_error(error::device_unavailable);
    }
    opening.exclusive = true;
    if (retry_interrupted([&] { return ::tcgetattr(opening.fd, &found); }) != 0) {
        raise_error(error::device_unavailable);
    }
    opening.found = &found;
    if (!set_controller_line(opening.fd, found)) raise_error(error::device_unavailable);
    state_->fd = opening.fd;
    opening.fd = -1;
}

SerialDevice::~SerialDevice() {
    close();
}

void SerialDevice::write_all(std::span<const std::uint8_t> bytes, InputWatch* keys) {
    EndBound bound;
    while (!bytes.empty()) {
        const auto written =
            retry_interrupted([&] { return ::write(state_->fd, bytes.data(), bytes.size()); });
        if (written > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno != EAGAIN) raise_error(error::device_io_error);
        // No room in the driver's queue: wait for it, unless an end signal's bound has passed.
        // The queue ahead leaves the wire first, so its line time counts as well.
        const auto to_go = [&] { return queued_bytes(state_->fd).value_or(0) + bytes.size(); };
        if (bound.passed(to_go)) {
            if (const int signal = pending_end_signal()) throw ProgramEnd{128 + signal};
            throw BreakEnd{false};
        }
        wait_for_device(state_->fd, POLLOUT, bound.deadline(), keys);
    }
}

Drain SerialDevice::close() noexcept {
    if (state_->fd < 0) return Drain::complete;
    const Drain drained = restore_line(state_->fd, state_->found);
    // The exclusive mark outlives us on a tty that stays open elsewhere.
    ::ioctl(state_->fd, TIOCNXCL);
    // Not repeated on EINTR: Linux has released the descriptor by then.
    ::close(state_->fd);
    state_->fd = -1;
    return drained;
}

}  // namespace tick
