#pragma once
// The PC end of the wire to the display controller: opened on port 1 or 2 for one action,
// sends bytes unchanged and in order, and on close returns only when they have left the wire.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "frames.h"
#include "input_watch.h"

namespace tick {

class SerialDevice;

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
    // Closes an open link as close does; while an error or a program end unwinds past it,
    // hands the open device to the end instead, so the fatal report comes before the drain.
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // "File already open" when open; "Device unavailable" for a port that cannot be opened.
    void open(int port_number);
    bool is_open() const override;
    // One byte 0..255, exactly as given; waits for room in the queue rather than losing it.
    void send_byte(int value);
    void send_bytes(std::span<const std::uint8_t> bytes) override;
    // Keys to take while a frame waits for room (a bitmap run's Ctrl+C), and what to show
    // meanwhile (its progress line); none when null.
    void watch_keys(InputWatch* keys) { keys_ = keys; }
    // Returns when every accepted byte has left the wire; nothing to do when not open.
    void close();

  private:
    std::unique_ptr<SerialDevice> device_;
    InputWatch* keys_ = nullptr;
    int uncaught_at_open_ = 0;
};

// Opens the link on port 1 or 2 when the port number is exactly 1 or 2; any other number leaves
// it closed, and the first frame then fails with "Bad file name or number".
void open_port_by_number(SerialLink& link, float port_number);

}  // namespace tick
