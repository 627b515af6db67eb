#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/program_end.h"
#include "common/errors/run_time_error.h"
#include "common/link/end_bound.h"
#include "common/link/serial_device.h"
#include "common/system/deadline.h"
#include "common/system/end_signal.h"
#include "common/system/windows_handle.h"

namespace tick {

namespace {

// The longest a drain sleeps between two looks at a queue that does not move.
constexpr auto longest_look = std::chrono::seconds(1);

// How long a cancelled write is waited for before it is abandoned.
constexpr DWORD cancel_wait_ms = 1000;

// What WaitForMultipleObjects takes for `until`.
DWORD wait_ms(const Deadline& until) {
    const int milliseconds = until.poll_timeout_ms();
    return milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
}

// The bytes in the driver's output queue, not yet on the wire; nothing when the device is gone.
// A pty under Wine always tells 0.
std::optional<std::size_t> queued_bytes(HANDLE port) noexcept {
    DWORD errors = 0;
    COMSTAT status{};
    if (::ClearCommError(port, &errors, &status) == 0) return std::nullopt;
    return static_cast<std::size_t>(status.cbOutQue);
}

// Sleeps until `done` (when given) is signalled, `until` passes or, while no end signal is
// pending, one comes; and, while no end is asked for, until keys come to the watch or what it
// shows is due, which is then sent (keys that are not taken once an end is asked for would
// keep the wait from sleeping). A wake for something else (a window resize) is taken here, so
// that it cannot keep the wait from sleeping; its own flag still tells it.
void wait_for_device(HANDLE done, const Deadline& until, InputWatch* keys = nullptr) {
    constexpr DWORD absent = MAXDWORD;
    InputWatch* const watch = end_requested() ? nullptr : keys;
    const DWORD wait = wait_ms(wait_end(watch, until));
    HANDLE handles[3];
    DWORD count = 0;
    if (done != nullptr) handles[count++] = done;
    DWORD wake_at = absent;
    if (pending_end_signal() == 0 && end_signal_wake() != no_handle) {
        wake_at = count;
        handles[count++] = windows_handle(end_signal_wake());
    }
    DWORD keys_at = absent;
    if (watch != nullptr && watch->handle() != no_handle) {
        keys_at = count;
        handles[count++] = windows_handle(watch->handle());
    }
    if (count == 0) {
        ::Sleep(wait);
    } else if (const DWORD ready = ::WaitForMultipleObjects(count, handles, FALSE, wait);
               ready < WAIT_OBJECT_0 + count) {  // not the time-out, nor a handle gone away
        const DWORD which = ready - WAIT_OBJECT_0;
        // The console's break comes as a wake, not as a key: the keys are looked at for it too.
        if (which == wake_at && pending_end_signal() == 0) take_wakes();
        if ((which == keys_at || which == wake_at) && watch != nullptr && !end_requested()) {
            watch->take_input();
        }
    }
    if (!end_requested()) refresh_if_due(watch);
}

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

// The controller's line, in the order the port is set up. The counterpart is restore_line.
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

// Undoes set_controller_line.
void restore_line(HANDLE port, const DCB& found) noexcept {
    DCB line = found;             // SetCommState takes it as changeable
    ::SetCommState(port, &line);  // the next user finds it as we did
    // After the restore, which may raise them again: the controller sees the port released.
    set_modem_lines(port, CLRDTR, CLRRTS);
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

// Releases a device whose opening failed part-way, undoing as much as had been done.
struct PartlyOpen {
    HANDLE port = INVALID_HANDLE_VALUE;
    const DCB* found = nullptr;

    ~PartlyOpen() {
        if (port == INVALID_HANDLE_VALUE) return;
        if (found != nullptr) restore_line(port, *found);
        ::CloseHandle(port);
    }
};

}  // namespace

const char* default_serial_device(int port_number) {
    return port_number == 1 ? "COM1" : "COM2";
}

struct SerialDevice::State {
    HANDLE port = INVALID_HANDLE_VALUE;
    DCB found{};  // the line as it was before open, given back at close
    // The write in flight: the driver reads its bytes from here until it completes, so they
    // outlive the frame that write_all was given.
    HANDLE completed = nullptr;  // manual reset, set by the driver as the write completes
    OVERLAPPED write{};
    std::vector<std::uint8_t> in_flight;
    bool pending = false;
    // A cancelled write that the driver did not give back: it may still read the bytes and
    // write the OVERLAPPED, so this state is never freed.
    bool abandoned = false;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (completed != nullptr) ::CloseHandle(completed);
    }
};

namespace {

using State = SerialDevice::State;

// Hands the bytes in flight to the driver; false when it refuses them.
bool start_write(State& state) noexcept {
    state.write = OVERLAPPED{};
    state.write.hEvent = state.completed;
    const BOOL done =
        ::WriteFile(state.port, state.in_flight.data(), static_cast<DWORD>(state.in_flight.size()),
                    nullptr, &state.write);
    if (done == 0 && ::GetLastError() != ERROR_IO_PENDING) {
        state.in_flight.clear();
        return false;
    }
    // Done at once or not, the completion is looked at in one place: look_at_write.
    state.pending = true;
    return true;
}

enum class Write { idle, in_flight, failed };

// How the write in flight stands, without waiting. A write that completed short (none should,
// without write time-outs) has its rest started again.
Write look_at_write(State& state) noexcept {
    while (state.pending) {
        DWORD written = 0;
        if (::GetOverlappedResult(state.port, &state.write, &written, FALSE) == 0) {
            if (::GetLastError() == ERROR_IO_INCOMPLETE) return Write::in_flight;
            state.pending = false;
            state.in_flight.clear();
            return Write::failed;  // the adapter was unplugged
        }
        state.pending = false;
        const auto taken = std::min<std::size_t>(written, state.in_flight.size());
        state.in_flight.erase(state.in_flight.begin(),
                              state.in_flight.begin() + static_cast<std::ptrdiff_t>(taken));
        if (!state.in_flight.empty() && !start_write(state)) return Write::failed;
    }
    return Write::idle;
}

// Gives up the write in flight; its bytes that went out stay sent. A driver that does not
// finish the cancel in time keeps no ending program alive: the write is abandoned instead.
void cancel_write(State& state) noexcept {
    if (!state.pending || state.abandoned) return;
    ::CancelIoEx(state.port, &state.write);
    DWORD written = 0;
    // The driver may still touch the bytes until it has finished the cancel.
    if (::GetOverlappedResultEx(state.port, &state.write, &written, cancel_wait_ms, FALSE) == 0 &&
        ::GetLastError() == WAIT_TIMEOUT) {
        state.abandoned = true;
        return;
    }
    state.pending = false;
    state.in_flight.clear();
}

// What an end signal's bound counts as still to leave: the driver counts a write in flight in
// its queue; one that tells nothing (a pty) leaves it to the size of the write.
std::size_t bytes_ahead(const State& state) noexcept {
    const std::size_t in_flight = state.pending ? state.in_flight.size() : 0;
    return std::max(queued_bytes(state.port).value_or(0), in_flight);
}

// Waits until the write in flight has completed and then until the output queue is empty. No
// event tells the latter, so the wait looks again after the line time of what was queued, and
// an end signal wakes it; after one (or after the break), what is still queued when the bound
// passes is discarded. A queue that did not shrink is looked at half as often each time, up to
// once a second, so a stuck device is not asked busily.
Drain drain_output(State& state) noexcept {
    EndBound bound;
    for (;;) {
        const Write write = look_at_write(state);
        if (write == Write::failed) return Drain::failed;
        if (write == Write::idle) break;
        if (bound.passed([&] { return bytes_ahead(state); })) {
            cancel_write(state);
            ::PurgeComm(state.port, PURGE_TXABORT | PURGE_TXCLEAR);
            return Drain::cut_by_end_signal;
        }
        wait_for_device(state.completed, bound.deadline());
    }
    std::size_t before = SIZE_MAX;
    Deadline::Clock::duration pause{};
    for (;;) {
        const auto queued = queued_bytes(state.port);
        if (!queued) return Drain::failed;
        const std::size_t bytes = *queued;
        if (bytes == 0) break;
        if (bound.passed([&] { return bytes; })) {
            ::PurgeComm(state.port, PURGE_TXABORT | PURGE_TXCLEAR);
            return Drain::cut_by_end_signal;
        }
        pause = bytes < before ? line_time(bytes)
                               : std::min<Deadline::Clock::duration>(2 * pause, longest_look);
        before = bytes;
        wait_for_device(nullptr, bound.capped(pause));
    }
    // The queue is empty; the last byte or two may still be in the transmitter, and no call
    // tells when they have left it.
    const auto last_bytes = std::chrono::ceil<std::chrono::milliseconds>(line_time(2));
    ::Sleep(static_cast<DWORD>(last_bytes.count()));
    return Drain::complete;
}

}  // namespace

SerialDevice::SerialDevice(const std::string& path) : state_(std::make_unique<State>()) {
    auto& state = *state_;
    state.completed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (state.completed == nullptr) raise_error(error::device_unavailable);
    PartlyOpen opening;
    // No sharing: another program holding the port would interleave its bytes with our frames,
    // and the port driver refuses a second open. Overlapped: a write that waits for room waits
    // in WaitForMultipleObjects, where an end signal reaches it.
    opening.port = ::CreateFileW(device_name(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (opening.port == INVALID_HANDLE_VALUE) raise_error(error::device_unavailable);
    // Only a serial port has a line to tell.
    state.found.DCBlength = sizeof(DCB);
    if (::GetCommState(opening.port, &state.found) == 0) raise_error(error::device_unavailable);
    opening.found = &state.found;
    if (!set_controller_line(opening.port, state.found)) raise_error(error::device_unavailable);
    state.port = opening.port;
    opening.port = INVALID_HANDLE_VALUE;
}

SerialDevice::~SerialDevice() {
    close();
    // The driver may still hold an abandoned write's bytes and OVERLAPPED: they outlive us.
    if (state_->abandoned) [[maybe_unused]]
        State* const kept = state_.release();
}

void SerialDevice::write_all(std::span<const std::uint8_t> bytes, InputWatch* keys) {
    if (bytes.empty()) return;
    auto& state = *state_;
    EndBound bound;
    // The frame before leaves first, so that at most one is in flight besides the driver's
    // queue. The queue ahead leaves the wire first, so its line time counts as well.
    for (;;) {
        const Write write = look_at_write(state);
        if (write == Write::failed) raise_error(error::device_io_error);
        if (write == Write::idle) break;
        if (bound.passed([&] { return bytes_ahead(state) + bytes.size(); })) {
            cancel_write(state);
            if (const int signal = pending_end_signal()) throw ProgramEnd{128 + signal};
            throw BreakEnd{false};
        }
        wait_for_device(state.completed, bound.deadline(), keys);
    }
    // The frame counts as sent once the driver has it: the pause after it overlaps its wire
    // time.
    state.in_flight.assign(bytes.begin(), bytes.end());
    if (!start_write(state)) raise_error(error::device_io_error);
}

Drain SerialDevice::close() noexcept {
    auto& state = *state_;
    if (state.port == INVALID_HANDLE_VALUE) return Drain::complete;
    const Drain drained = drain_output(state);
    restore_line(state.port, state.found);
    ::CloseHandle(state.port);
    state.port = INVALID_HANDLE_VALUE;
    return drained;
}

}  // namespace tick
