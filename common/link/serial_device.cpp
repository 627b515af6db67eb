#include "common/link/serial_device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "common/errors/run_time_error.h"
#include "common/system/retry.h"

namespace tick {

namespace {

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

// Undoes set_controller_line. False when the queued bytes could not be drained.
bool restore_line(int fd, const termios& found) noexcept {
    // Every accepted byte leaves the wire before the lines drop.
    const bool drained = retry_interrupted([&] { return ::tcdrain(fd); }) == 0;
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

SerialDevice::SerialDevice(const std::string& path) {
    PartlyOpen opening;
    // O_NONBLOCK: a port without carrier must not hold open() until DCD rises.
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
    // From here writes wait for room in the driver's queue instead of failing.
    const int flags = retry_interrupted([&] { return ::fcntl(opening.fd, F_GETFL); });
    if (flags < 0 ||
        retry_interrupted([&] { return ::fcntl(opening.fd, F_SETFL, flags & ~O_NONBLOCK); }) < 0) {
        raise_error(error::device_unavailable);
    }
    if (retry_interrupted([&] { return ::tcgetattr(opening.fd, &found_); }) != 0) {
        raise_error(error::device_unavailable);
    }
    opening.found = &found_;
    if (!set_controller_line(opening.fd, found_)) raise_error(error::device_unavailable);
    fd_ = opening.fd;
    opening.fd = -1;
}

SerialDevice::~SerialDevice() {
    close();
}

void SerialDevice::write_all(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const auto written =
            retry_interrupted([&] { return ::write(fd_, bytes.data(), bytes.size()); });
        if (written < 0) raise_error(error::device_io_error);
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

bool SerialDevice::close() noexcept {
    if (fd_ < 0) return true;
    const bool drained = restore_line(fd_, found_);
    ::ioctl(fd_, TIOCNXCL);  // the exclusive mark outlives us on a tty that stays open elsewhere
    ::close(fd_);            // not repeated on EINTR: Linux has released the descriptor by then
    fd_ = -1;
    return drained;
}

}  // namespace tick
