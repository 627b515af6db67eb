#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "retry.h"
#include "serial_port.h"

namespace tick {

namespace {

// Raises (TIOCMBIS) or drops (TIOCMBIC) DTR and RTS. Devices without modem lines (ptys)
// refuse the request, which loses nothing there, so only another failure is one.
bool set_modem_lines(int fd, unsigned long request) noexcept {
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (retry_interrupted([&] { return ::ioctl(fd, request, &lines); }) == 0) return true;
    return errno == ENOTTY || errno == EINVAL;
}

// The controller's line, in the order the port is set up. The counterpart is release.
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

// A terminal device. Its writes go to the driver's queue at once, so no write is ever in
// flight.
class PosixPort final : public SerialPort {
  public:
    // What has been done so far, undone by release: an open that fails part-way leaves the port
    // as it found it.
    int fd = -1;
    bool exclusive = false;
    bool line_found = false;
    termios found{};  // the line as it was before open, given back at release

    ~PosixPort() override { PosixPort::release(Drain::failed, true); }

    std::optional<std::size_t> write_some(std::span<const std::uint8_t> bytes) noexcept override {
        const auto written =
            retry_interrupted([&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (written >= 0) return static_cast<std::size_t>(written);
        if (errno == EAGAIN) return 0;
        return std::nullopt;
    }

    WriteState look_at_write() noexcept override { return WriteState::idle; }
    void cancel_write() noexcept override {}

    // A pty always tells 0.
    std::optional<std::size_t> queued() noexcept override {
        int queued = 0;
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0) return std::nullopt;
        return static_cast<std::size_t>(std::max(queued, 0));
    }

    std::size_t bytes_ahead() noexcept override { return queued().value_or(0); }

    void flush() noexcept override {
        retry_interrupted([&] { return ::tcflush(fd, TCOFLUSH); });
    }

    WaitDevice room() const noexcept override { return {fd, true}; }

    Drain release(Drain drained, bool asked_to_end) noexcept override {
        if (fd < 0) return Drain::complete;
        if (line_found) {
            // The queue is empty; tcdrain waits for the last bits to leave the transmitter. An
            // end signal interrupts it (its handler does not restart calls, a resize's does), and
            // after one the last few bytes in the transmitter are left to go out by themselves.
            if (drained == Drain::complete && !asked_to_end && ::tcdrain(fd) != 0 &&
                errno != EINTR) {
                drained = Drain::failed;
            }
            set_modem_lines(fd, TIOCMBIC);  // the controller sees the port released
            retry_interrupted([&] {
                return ::tcsetattr(fd, TCSANOW, &found);
            });  // the next user finds it as we did
        }
        // The exclusive mark outlives us on a tty that stays open elsewhere.
        if (exclusive) ::ioctl(fd, TIOCNXCL);
        // Not repeated on EINTR: Linux has released the descriptor by then.
        ::close(fd);
        fd = -1;
        return drained;
    }
};

}  // namespace

const char* default_serial_device(int port_number) {
    return port_number == 1 ? "/dev/ttyS0" : "/dev/ttyS1";
}

std::unique_ptr<SerialPort> open_serial_port(const std::string& path) {
    auto port = std::make_unique<PosixPort>();
    // O_NONBLOCK: a port without carrier must not hold open() until DCD rises. It stays set:
    // a write that finds no room waits in the waiter, where an end signal reaches it.
    port->fd = retry_interrupted(
        [&] { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (port->fd < 0) return nullptr;
    if (::isatty(port->fd) == 0) return nullptr;
    // Another program holding the port would interleave its bytes with our frames.
    if (retry_interrupted([&] { return ::flock(port->fd, LOCK_EX | LOCK_NB); }) != 0) {
        return nullptr;
    }
    if (retry_interrupted([&] { return ::ioctl(port->fd, TIOCEXCL); }) != 0) {
        return nullptr;
    }
    port->exclusive = true;
    if (retry_interrupted([&] { return ::tcgetattr(port->fd, &port->found); }) != 0) {
        return nullptr;
    }
    port->line_found = true;
    if (!set_controller_line(port->fd, port->found)) return nullptr;
    return port;
}

PortRefusal why_port_refused(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? PortRefusal::absent : PortRefusal::other;
    }
    if (!S_ISCHR(status.st_mode)) return PortRefusal::not_serial;
    // Opened without a lock and closed at once: the lock or the exclusive mark is what refused.
    const int fd = retry_interrupted(
        [&] { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0) return errno == EBUSY ? PortRefusal::held : PortRefusal::other;
    PortRefusal refusal = PortRefusal::other;
    if (::isatty(fd) == 0) {
        refusal = PortRefusal::not_serial;
    } else if (retry_interrupted([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
        refusal = PortRefusal::held;
    }
    ::close(fd);
    return refusal;
}

}  // namespace tick
