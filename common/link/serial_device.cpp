#include "serial_device.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "deadline.h"
#include "end_bound.h"
#include "end_signal.h"
#include "run_time_error.h"
#include "serial_port.h"
#include "waiter.h"

namespace tick {

namespace {

// The longest a drain sleeps between two looks at a queue that does not move.
constexpr auto longest_look = std::chrono::seconds(1);

// Sleeps until `device` is ready, `until` passes or, while no end signal is pending, one comes;
// and, while no end is asked for, until keys come to the watch or what it shows is due, which is
// then sent (keys that are not taken once an end is asked for would keep the wait from
// sleeping). A wake for something else (a window resize) is taken here, so that it cannot keep
// the wait from sleeping; its own flag still tells it.
void wait_for_device(WaitDevice device, const Deadline& until, InputWatch* keys = nullptr) {
    InputWatch* const watch = end_requested() ? nullptr : keys;
    const Fired fired = wait_for({.device = device,
                                  .keys = watch != nullptr,
                                  .wake = pending_end_signal() == 0,
                                  .until = wait_end(watch, until)});
    if (fired == Fired::wake && pending_end_signal() == 0) take_wakes();
    // The console's break comes as a wake, not as a key (Windows): the keys are looked at for it
    // too.
    if ((fired == Fired::keys || fired == Fired::wake) && watch != nullptr && !end_requested()) {
        watch->take_input();
    }
    if (!end_requested()) refresh_if_due(watch);
}

// Waits until the write in flight has completed and then until the output queue is empty. No
// event tells the latter, so the wait looks again after the line time of what was queued, and
// an end signal wakes it; after one (or after the break), what is still queued when the bound
// passes is discarded. A queue that did not shrink is looked at half as often each time, up to
// once a second, so a stuck device is not asked busily.
Drain drain_output(SerialPort& port) noexcept {
    EndBound bound;
    for (;;) {
        const WriteState write = port.look_at_write();
        if (write == WriteState::failed) return Drain::failed;
        if (write == WriteState::idle) break;
        if (bound.passed([&] { return port.bytes_ahead(); })) {
            port.flush();
            return Drain::cut_by_end_signal;
        }
        wait_for_device(port.room(), bound.deadline());
    }
    std::size_t before = SIZE_MAX;
    Deadline::Clock::duration pause{};
    for (;;) {
        const auto queued = port.queued();
        if (!queued) return Drain::failed;
        const std::size_t bytes = *queued;
        if (bytes == 0) return Drain::complete;
        if (bound.passed([&] { return bytes; })) {
            port.flush();
            return Drain::cut_by_end_signal;
        }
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

void SerialDevice::write_all(std::span<const std::uint8_t> bytes, InputWatch* keys) {
    EndBound bound;
    while (!bytes.empty()) {
        const auto taken = port_->write_some(bytes);
        if (!taken) raise_error(error::device_io_error);
        if (*taken > 0) {
            bytes = bytes.subspan(*taken);
            continue;
        }
        // No room: wait for it, unless the bound of an asked end has passed. The queue ahead
        // leaves the wire first, so its line time counts as well.
        if (bound.passed([&] { return port_->bytes_ahead() + bytes.size(); })) {
            port_->cancel_write();
            end_as_asked();
        }
        wait_for_device(port_->room(), bound.deadline(), keys);
    }
}

Drain SerialDevice::close() noexcept {
    if (port_ == nullptr) return Drain::complete;
    // Every accepted byte leaves the wire before the port gives the line back.
    const Drain drained = port_->release(drain_output(*port_));
    port_.reset();
    return drained;
}

}  // namespace tick
