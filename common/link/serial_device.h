#pragma once
// The serial device at the edge of the link: the one open port set to the controller's line,
// given back as it was found when it is closed. Its rules (what is kept while the driver has no
// room, how long the drain may wait, how often a stuck queue is looked at) are written here
// once, over the primitives of each system's port (serial_port.h). Nothing here waits for room
// for a frame: the run's loop does, with the sources it watches beside it (run_loop.h).
//
//   SerialDevice(path)  opens the port; "Device unavailable" when it cannot be had.
//   queue, push         "Device I/O error" on a failed write; neither waits.
//   close               tells how the drain ended (Drain); never throws.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "waiter.h"

namespace tick {

// How the close's wait for the queued bytes ended.
enum class Drain {
    complete,           // every accepted byte left
    cut_by_end_signal,  // the device took no more within the bound an end gives it
    failed,             // the device is gone (the adapter was unplugged)
};

// The system's device for port 1 or 2 when no TICK_COMn names one.
const char* default_serial_device(int port_number);

class SerialPort;

class SerialDevice {
  public:
    // Opens the device at `path` with the controller's line settings and DTR and RTS raised;
    // a device that is missing, is not a terminal, cannot be opened or is held by another
    // program is "Device unavailable".
    explicit SerialDevice(const std::string& path);
    // A port opened already (a test's stand-in).
    explicit SerialDevice(std::unique_ptr<SerialPort> port);
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // Keeps the bytes after those in hand and hands the driver what it takes of them now.
    void queue(std::span<const std::uint8_t> bytes);
    // Hands the driver what it takes now of the bytes in hand; a failed write (the adapter was
    // unplugged) is "Device I/O error".
    void push();
    // The bytes in hand: queued, not yet taken by the driver.
    std::size_t held() const { return held_.size(); }
    // What a wait for room watches while bytes are in hand.
    WaitDevice room() const;
    // What is still to leave the wire before the last byte in hand: the driver's queue (with
    // the write in flight) and the bytes in hand. An end's bound counts it.
    std::size_t bytes_ahead();
    // Gives up the bytes in hand and the write in flight (a frame that a stuck device did not
    // take within an end's bound); the bytes that went out stay sent.
    void give_up() noexcept;

    // Hands the driver the bytes in hand and waits until every accepted byte has left the wire,
    // then drops DTR and RTS, restores the line found at open and releases the device. Once an
    // end is asked for (an end signal, or `asked_to_end` from the start: the break), no longer
    // than 2 s beyond the line time of what is left, then the rest is discarded. A second call
    // does nothing.
    Drain close(bool asked_to_end = false) noexcept;

  private:
    std::unique_ptr<SerialPort> port_;  // null once closed
    std::vector<std::uint8_t> held_;
};

}  // namespace tick
