#include "serial_device.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "deadline.h"
#include "end_bound.h"
#include "end_signal.h"
#include "run_time_error.h"
#include "serial_port.h"

namespace tick {

namespace {

// The longest a drain sleeps between two looks at a queue that does not move.
constexpr auto longest_look = std::chrono::seconds(1);

// Sleeps until `device` is ready, `until` passes or, while no end signal is pending, one comes.
// A wake for something else (a window resize) is taken here, so that it cannot keep the wait
// from sleeping; its own flag still tells it.
void wait_for_device(WaitDevice device, const Deadline& until) {
    const Fired fired =
        wait_for({.device = device, .wake = pending_end_signal() == 0, .until = until});
    if (fired == Fired::wake && pending_end_signal() == 0) take_wakes();
}

// Hands the driver what it takes of `held` now; nothing when the write failed.
std::optional<std::size_t> push_held(SerialPort& port, std::vector<std::uint8_t>& held) {
    std::size_t pushed = 0;
    while (pushed < held.size()) {
        const auto taken = port.write_some(std::span(held).subspan(pushed));
        if (!taken) return std::nullopt;
        if (*taken == 0) break;
        pushed += *taken;
    }
    held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(pushed));
    return pushed;
}

// Hands the driver the bytes in hand, then waits until the write in flight has completed and
// then until the output queue is empty. No event tells the latter, so the wait looks again
// after the line time of what was queued, and an end signal wakes it; once an end is asked for,
// what is still in hand or queued when the bound passes is discarded. A queue that did not
// shrink is looked at half as often each time, up to once a second, so a stuck device is not
// asked busily.
Drain drain_output(SerialPort& port, std::vector<std::uint8_t>& held, EndBound& bound) noexcept {
    const auto cut = [&] {
        held.clear();
        port.flush();
        return Drain::cut_by_end_signal;
    };
    while (!held.empty()) {
        if (!push_held(port, held)) return Drain::failed;
        if (held.empty()) break;
        if (bound.passed([&] { return port.bytes_ahead() + held.size(); })) return cut();
        wait_for_device(port.room(), bound.deadline());
    }
    for (;;) {
        const WriteState write = port.look_at_write();
        if (write == WriteState::failed) return Drain::failed;
        if (write == WriteState::idle) break;
        if (bound.passed([&] { return port.bytes_ahead(); })) return cut();
        wait_for_device(port.room(), bound.deadline());
    }
    std::size_t before = SIZE_MAX;
    Deadline::Clock::duration pause{};
    for (;;) {
        const auto queued = port.queued();
        if (!queued) return Drain::failed;
        const std::size_t bytes = *queued;
        if (bytes == 0) return Drain::complete;
        if (bound.passed([&] { return bytes; })) return cut();
        pause = bytes < before ? line_time(bytes)
                               : std::min<Deadline::Clock::duration>(2 * pause, longest_look);
        before = bytes;
        wait_for_device({}, bound.capped(pause));
    }
}

}  // namespace

SerialDevice::SerialDevice(const std::string& path) : port_(open_serial_port(path)) {
    if (port_ == nullptr) raise_error(error::device_unavailable);
}

SerialDevice::SerialDevice(std::unique_ptr<SerialPort> port) : port_(std::move(port)) {}

SerialDevice::~SerialDevice() {
    close();
}

void SerialDevice::queue(std::span<const std::uint8_t> bytes) {
    held_.insert(held_.end(), bytes.begin(), bytes.end());
    push();
}

void SerialDevice::push() {
    if (held_.empty()) return;
    if (!push_held(*port_, held_)) {
        held_.clear();
        raise_error(error::device_io_error);
    }
}

WaitDevice SerialDevice::room() const {
    return port_->room();
}

std::size_t SerialDevice::bytes_ahead() {
    return port_->bytes_ahead() + held_.size();
}

void SerialDevice::give_up() noexcept {
    held_.clear();
    port_->cancel_write();
}

Drain SerialDevice::close(bool asked_to_end) noexcept {
    if (port_ == nullptr) return Drain::complete;
    EndBound bound;
    if (asked_to_end) bound.ask();
    // Every accepted byte leaves the wire before the port gives the line back.
    const Drain drained = drain_output(*port_, held_, bound);
    const Drain released = port_->release(drained, bound.asked());
    port_.reset();
    return released;
}

}  // namespace tick
