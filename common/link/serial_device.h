#pragma once
// The serial device at the edge of the link: the only code that touches the operating
// system's serial port (a POSIX terminal device, or a Windows COM port). It holds the one open
// device set to the controller's line and gives the line back as it was found when it is
// closed.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/system/input_watch.h"

namespace tick {

// How the close's wait for the queued bytes ended.
enum class Drain {
    complete,           // every accepted byte left
    cut_by_end_signal,  // the device took no more within the bound an end signal gives it
    failed,             // the device is gone (the adapter was unplugged)
};

// The system's device for port 1 or 2 when no TICK_COMn names one.
const char* default_serial_device(int port_number);

class SerialDevice {
  public:
    // Opens the device at `path` with the controller's line settings and DTR and RTS raised;
    // a device that is missing, is not a terminal, cannot be opened or is held by another
    // program is "Device unavailable".
    explicit SerialDevice(const std::string& path);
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

    // The system's handle and the line found at open, known only to the implementation.
    struct State;

  private:
    std::unique_ptr<State> state_;
};

}  // namespace tick
