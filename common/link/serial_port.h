#pragma once
// The serial port as each system gives it: a narrow table of primitives, the only code that
// touches the operating system's serial port (a POSIX terminal device, or a Windows COM port).
// The serial device (serial_device.h) builds its writes, their bounds, the drain and the close
// from them once for every system.
//
//   open_serial_port(path)  the port set to the controller's line with DTR and RTS raised; null
//                           when it is missing, is not a serial port, cannot be opened or is held
//                           by another program. An open that fails part-way undoes what it had
//                           done.
//   SerialPort              the primitives; none throws, each tells its failure in its result.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "serial_device.h"
#include "waiter.h"

namespace tick {

// How a write handed to the driver earlier stands.
enum class WriteState {
    idle,       // none in flight: every byte given was taken
    in_flight,  // the driver still reads its bytes
    failed,     // the device is gone (the adapter was unplugged)
};

class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // Hands the driver what it takes of `bytes` now, without waiting, and tells how many it
    // took: 0 while it has no room (or a write before is still in flight); nothing when the
    // write failed.
    virtual std::optional<std::size_t> write_some(std::span<const std::uint8_t> bytes) noexcept = 0;
    // The write in flight, without waiting; always idle where a write is never in flight.
    virtual WriteState look_at_write() noexcept = 0;
    // Gives up the write in flight; its bytes that went out stay sent.
    virtual void cancel_write() noexcept = 0;
    // The bytes in the driver's output queue, not yet on the wire; nothing when the device is
    // gone.
    virtual std::optional<std::size_t> queued() noexcept = 0;
    // What an end's bound counts as still to leave ahead of new bytes: the queue, with the write
    // in flight where the driver does not count it.
    virtual std::size_t bytes_ahead() noexcept = 0;
    // Discards the output: the write in flight and the queue.
    virtual void flush() noexcept = 0;
    // What a wait for room (write_some took nothing) or for the write in flight watches.
    virtual WaitDevice room() const noexcept = 0;
    // Once the queue has drained (`drained` complete), waits for its last bits to leave the
    // transmitter, unless the run was `asked_to_end` (they then go out by themselves); then
    // gives the line back as it was found at open and releases the port, in the order the
    // system's line asks. Tells how the output ended. A second call does nothing.
    virtual Drain release(Drain drained, bool asked_to_end) noexcept = 0;
};

std::unique_ptr<SerialPort> open_serial_port(const std::string& path);

// Why a device that open_serial_port refused cannot be had, looked at afterwards without taking
// it: a script is told which, and waits only for one that another program holds.
enum class PortRefusal {
    absent,      // nothing of that name
    not_serial,  // there, but no serial port (a file, a folder, another device)
    held,        // another program has it open
    other,       // it would not open for another reason (no right to it)
};

PortRefusal why_port_refused(const std::string& path);

}  // namespace tick
