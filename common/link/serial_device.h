#pragma once
// The serial device at the edge of the link: the one open port set to the controller's line,
// given back as it was found when it is closed. Its rules (how long a write or a drain may wait,
// what an end signal or the break does, how often a stuck queue is looked at) are written here
// once, over the primitives of each system's port (serial_port.h).
//
//   SerialDevice(path)  opens the port; "Device unavailable" when it cannot be had.
//   write_all           "Device I/O error" on a failed write; ProgramEnd or BreakEnd when an end
//                       was asked for and the device did not take the bytes within its bound.
//   close               tells how the drain ended (Drain); never throws.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "input_watch.h"

namespace tick {

// How the close's wait for the queued bytes ended.
enum class Drain {
    complete,           // every accepted byte left
    cut_by_end_signal,  // the device took no more within the bound an end signal gives it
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

    // Hands every byte to the driver's output queue, waiting for room as long as the device
    // needs; a failed write (the adapter was unplugged) is "Device I/O error". Once an end
    // signal is pending the bytes get 2 s beyond their line time and that of the queue ahead
    // of them; then the rest is given up and the program ends as the signal asks.
    // While it waits for room it also takes the keys of `keys`, if given, and sends what it
    // shows when that is due; after a break among the keys the bytes get the same bound, and
    // the run then ends with the break.
    void write_all(std::span<const std::uint8_t> bytes, InputWatch* keys = nullptr);

    // Waits until every accepted byte has left the wire (once an end signal is pending, no
    // longer than 2 s beyond the line time of what is queued, then the rest is discarded),
    // drops DTR and RTS, restores the line found at open and releases the device. A second
    // call does nothing.
    Drain close() noexcept;

  private:
    std::unique_ptr<SerialPort> port_;  // null once closed
};

}  // namespace tick
