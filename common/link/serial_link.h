#pragma once
// The PC end of the wire to the display controller: opened on port 1 or 2 for one action,
// sends bytes unchanged and in order, and on close returns only when they have left the wire.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "frames.h"
#include "waiter.h"

namespace tick {

class SerialDevice;
class SerialPort;

// The device that stands for port 1 or 2: TICK_COM1 / TICK_COM2 when set and not empty, else
// the system's own (default_serial_device: /dev/ttyS0 and /dev/ttyS1, or COM1 and COM2).
struct PortDevice {
    std::string path;
    const char* variable = "";  // the variable that may name it: "TICK_COM1" or "TICK_COM2"
    bool named = false;         // whether that variable named it; otherwise the system's own
};

PortDevice port_device(int port_number);
std::string serial_device_path(int port_number);

class SerialLink final : public FrameSink {
  public:
    SerialLink();
    // A link open on a port opened already (a test's stand-in).
    explicit SerialLink(std::unique_ptr<SerialPort> port);
    // Closes an open link as close does; while an error unwinds past it, hands the open device
    // to the end instead, so the fatal report comes before the drain.
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // "File already open" when open; "Device unavailable" for a port that cannot be opened.
    void open(int port_number);
    // The same for a device named directly (a scripted load's --port /dev/ttyUSB0 or COM5).
    void open_device(const std::string& path);
    bool is_open() const override;
    // One byte 0..255, exactly as given, queued after the bytes in hand: it never waits, and
    // the run's loop waits for room (run_loop.h). "Device I/O error" when a write fails.
    void send_byte(int value);
    void send_bytes(std::span<const std::uint8_t> bytes) override;

    // The primitives of the run's loop: the bytes in hand (queued, not yet with the driver;
    // 0 when closed), handing the driver what it takes now, what a wait for room watches, what
    // is still to leave ahead of the last byte in hand (an end's bound counts it), and giving up
    // the bytes in hand (a frame that a stuck device did not take within that bound).
    std::size_t held() const;
    void push();
    WaitDevice room() const;
    std::size_t bytes_ahead();
    void give_up();

    // Delivers every accepted byte and returns when they have left the wire; nothing to do when
    // not open. "Device I/O error" when they could not leave it (the adapter was unplugged).
    void close();
    // The close after the run was asked to end (the break, or an end signal): the drain gets
    // the end's bound from the start, and what it discards or cannot deliver is no error.
    void close_after_end() noexcept;

  private:
    std::unique_ptr<SerialDevice> device_;
    int uncaught_at_open_ = 0;
};

// Opens the link on port 1 or 2 when the port number is exactly 1 or 2; any other number leaves
// it closed, and the first frame then fails with "Bad file name or number".
void open_port_by_number(SerialLink& link, float port_number);

}  // namespace tick
