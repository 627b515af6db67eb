#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "end_bound.h"
#include "serial_port.h"

namespace tick {

namespace {

// How long a cancelled write is waited for before it is abandoned.
constexpr DWORD cancel_wait_ms = 1000;

// Drops (CLRDTR, CLRRTS) or raises (SETDTR, SETRTS) DTR and RTS. Devices without modem lines
// (a pty under Wine) refuse the request, which loses nothing there, so only another failure is
// one.
bool set_modem_lines(HANDLE port, DWORD dtr, DWORD rts) noexcept {
    for (const DWORD line : {dtr, rts}) {
        if (::EscapeCommFunction(port, line) != 0) continue;
        const DWORD failure = ::GetLastError();
        if (failure != ERROR_NOT_SUPPORTED && failure != ERROR_INVALID_FUNCTION &&
            failure != ERROR_INVALID_PARAMETER) {
            return false;
        }
    }
    return true;
}

// The controller's line, in the order the port is set up. The counterpart is release.
bool set_controller_line(HANDLE port, const DCB& found) noexcept {
    // The driver may have raised DTR and RTS when the port opened; hold them low while the line
    // changes, so the controller never sees a half-set line.
    if (!set_modem_lines(port, CLRDTR, CLRRTS)) return false;
    DCB line = found;
    line.BaudRate = CBR_9600;                // the controller's fixed speed
    line.ByteSize = 8;                       // 8 data bits: every byte value is data
    line.Parity = NOPARITY;                  // no parity ...
    line.fParity = FALSE;                    // ... and none checked
    line.StopBits = ONESTOPBIT;              // 1 stop bit
    line.fBinary = TRUE;                     // bytes pass unchanged: no end-of-file byte
    line.fDtrControl = DTR_CONTROL_DISABLE;  // only the program moves DTR ...
    line.fRtsControl = RTS_CONTROL_DISABLE;  // ... and RTS
    line.fOutxCtsFlow = FALSE;               // CTS is never waited for ...
    line.fOutxDsrFlow = FALSE;               // ... nor DSR: no hardware flow control
    line.fDsrSensitivity = FALSE;            // what the controller sends is taken whatever DSR is
    line.fOutX = FALSE;                      // no XON/XOFF: 17 and 19 are frame bytes
    line.fInX = FALSE;                       // ... either way
    line.fErrorChar = FALSE;                 // a byte with a line error stays as it came
    line.fNull = FALSE;                      // zero bytes stay
    line.fAbortOnError = FALSE;              // a line error never cancels a write
    if (::SetCommState(port, &line) == 0) return false;
    // No write time-outs: a write waits for room as long as the device needs (an end signal
    // bounds it). A read, which the link never makes, returns at once.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    if (::SetCommTimeouts(port, &timeouts) == 0) return false;
    // Whatever the controller sent before the port was ours is not part of this action.
    if (::PurgeComm(port, PURGE_RXCLEAR) == 0) return false;
    // The line is ready: DTR and RTS stay raised while the link is open.
    return set_modem_lines(port, SETDTR, SETRTS);
}

// The name CreateFileW opens: a bare name (COM1, COM10) in the device namespace, a name that
// already starts with two backslashes as it is.
std::wstring device_name(const std::string& path) {
    const std::string full = path.starts_with("\\\\") ? path : "\\\\.\\" + path;
    const int size =
        ::MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(full.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(full.size()), wide.data(), size);
    return wide;
}

// The write in flight: the driver reads its bytes from here until it completes, so they outlive
// the frame that was given.
struct Write {
    HANDLE completed = nullptr;  // manual reset, set by the driver as the write completes
    OVERLAPPED overlapped{};
    std::vector<std::uint8_t> bytes;
    bool pending = false;

    Write() = default;
    Write(const Write&) = delete;
    Write& operator=(const Write&) = delete;
    ~Write() {
        if (completed != nullptr) ::CloseHandle(completed);
    }
};

// A COM port, written overlapped: a frame counts as sent once the driver has it, so the pause
// after it overlaps its wire time, and at most one frame is in flight besides the driver's
// queue.
class WindowsPort final : public SerialPort {
  public:
    // What has been done so far, undone by release: an open that fails part-way leaves the port
    // as it found it.
    HANDLE port = INVALID_HANDLE_VALUE;
    bool line_found = false;
    DCB found{};  // the line as it was before open, given back at release
    std::unique_ptr<Write> write = std::make_unique<Write>();

    ~WindowsPort() override { WindowsPort::release(Drain::failed, true); }

    std::optional<std::size_t> write_some(std::span<const std::uint8_t> bytes) noexcept override {
        const WriteState before = look_at_write();
        if (before == WriteState::failed) return std::nullopt;
        if (before == WriteState::in_flight) return 0;
        write->bytes.assign(bytes.begin(), bytes.end());
        if (!start_write()) return std::nullopt;
        return bytes.size();
    }

    // A write that completed short (none should, without write time-outs) has its rest started
    // again.
    WriteState look_at_write() noexcept override {
        while (write->pending) {
            DWORD written = 0;
            if (::GetOverlappedResult(port, &write->overlapped, &written, FALSE) == 0) {
                if (::GetLastError() == ERROR_IO_INCOMPLETE) return WriteState::in_flight;
                write->pending = false;
                write->bytes.clear();
                return WriteState::failed;  // the adapter was unplugged
            }
            write->pending = false;
            const auto taken = std::min<std::size_t>(written, write->bytes.size());
            write->bytes.erase(write->bytes.begin(),
                               write->bytes.begin() + static_cast<std::ptrdiff_t>(taken));
            if (!write->bytes.empty() && !start_write()) return WriteState::failed;
        }
        return WriteState::idle;
    }

    // A driver that does not finish the cancel in time keeps no ending program alive: the
    // write is abandoned instead.
    void cancel_write() noexcept override {
        if (!write->pending || abandoned_) return;
        ::CancelIoEx(port, &write->overlapped);
        DWORD written = 0;
        // The driver may still touch the bytes until it has finished the cancel.
        if (::GetOverlappedResultEx(port, &write->overlapped, &written, cancel_wait_ms, FALSE) ==
                0 &&
            ::GetLastError() == WAIT_TIMEOUT) {
            abandoned_ = true;
            return;
        }
        write->pending = false;
        write->bytes.clear();
    }

    // A pty under Wine always tells 0.
    std::optional<std::size_t> queued() noexcept override {
        DWORD errors = 0;
        COMSTAT status{};
        if (::ClearCommError(port, &errors, &status) == 0) return std::nullopt;
        return static_cast<std::size_t>(status.cbOutQue);
    }

    // The driver counts a write in flight in its queue; one that tells nothing (a pty) leaves
    // it to the size of the write.
    std::size_t bytes_ahead() noexcept override {
        const std::size_t in_flight = write->pending ? write->bytes.size() : 0;
        return std::max(queued().value_or(0), in_flight);
    }

    void flush() noexcept override {
        cancel_write();
        ::PurgeComm(port, PURGE_TXABORT | PURGE_TXCLEAR);
    }

    WaitDevice room() const noexcept override {
        return {reinterpret_cast<NativeHandle>(write->completed)};
    }

    Drain release(Drain drained, bool asked_to_end) noexcept override {
        if (port == INVALID_HANDLE_VALUE) return Drain::complete;
        if (drained == Drain::complete && !asked_to_end) {
            // The queue is empty; the last byte or two may still be in the transmitter, and no
            // call tells when they have left it.
            const auto last_bytes = Deadline::after(line_time(2));
            while (wait_for({.device = {}, .until = last_bytes}) != Fired::deadline) {
            }
        }
        if (line_found) {
            DCB line = found;             // SetCommState takes it as changeable
            ::SetCommState(port, &line);  // the next user finds it as we did
            // After the restore, which may raise them again: the controller sees the port
            // released.
            set_modem_lines(port, CLRDTR, CLRRTS);
        }
        ::CloseHandle(port);
        port = INVALID_HANDLE_VALUE;
        // The driver may still hold an abandoned write's bytes and OVERLAPPED: they outlive us.
        if (abandoned_) [[maybe_unused]]
            Write* const kept = write.release();
        return drained;
    }

  private:
    // Hands the bytes in flight to the driver; false when it refuses them.
    bool start_write() noexcept {
        write->overlapped = OVERLAPPED{};
        write->overlapped.hEvent = write->completed;
        const BOOL done =
            ::WriteFile(port, write->bytes.data(), static_cast<DWORD>(write->bytes.size()), nullptr,
                        &write->overlapped);
        if (done == 0 && ::GetLastError() != ERROR_IO_PENDING) {
            write->bytes.clear();
            return false;
        }
        // Done at once or not, the completion is looked at in one place: look_at_write.
        write->pending = true;
        return true;
    }

    // A cancelled write that the driver did not give back.
    bool abandoned_ = false;
};

}  // namespace

const char* default_serial_device(int port_number) {
    return port_number == 1 ? "COM1" : "COM2";
}

std::unique_ptr<SerialPort> open_serial_port(const std::string& path) {
    auto port = std::make_unique<WindowsPort>();
    port->write->completed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (port->write->completed == nullptr) return nullptr;
    // No sharing: another program holding the port would interleave its bytes with our frames,
    // and the port driver refuses a second open. Overlapped: a write that waits for room waits
    // in the waiter, where an end signal reaches it.
    port->port = ::CreateFileW(device_name(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port->port == INVALID_HANDLE_VALUE) return nullptr;
    // Only a serial port has a line to tell.
    port->found.DCBlength = sizeof(DCB);
    if (::GetCommState(port->port, &port->found) == 0) return nullptr;
    port->line_found = true;
    if (!set_controller_line(port->port, port->found)) return nullptr;
    return port;
}

PortRefusal why_port_refused(const std::string& path) {
    const HANDLE port = ::CreateFileW(device_name(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        switch (::GetLastError()) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
                return PortRefusal::absent;
            // The driver refuses a second open of a port that is held.
            case ERROR_ACCESS_DENIED:
            case ERROR_SHARING_VIOLATION:
                return PortRefusal::held;
            default:
                return PortRefusal::other;
        }
    }
    DCB line{};
    line.DCBlength = sizeof(DCB);
    const bool serial = ::GetCommState(port, &line) != 0;
    ::CloseHandle(port);
    return serial ? PortRefusal::other : PortRefusal::not_serial;
}

}  // namespace tick
