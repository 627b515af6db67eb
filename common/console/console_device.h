#pragma once
// What the console needs of the machine: the terminal, or the redirected standard streams.
// The real one is the terminal layer; tests give the console a device of their own.

#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "common/system/deadline.h"

namespace tick {

struct TerminalSize {
    int rows = 25;
    int columns = 80;
};

class ConsoleDevice {
  public:
    virtual ~ConsoleDevice() = default;

    // Standard input (keys) or standard output (screen) is not the terminal.
    virtual bool input_redirected() const = 0;
    virtual bool output_redirected() const = 0;

    // Raw bytes for the terminal, or for standard output when it is redirected. Cannot fail.
    virtual void write(std::string_view bytes) = 0;

    // Waits at most timeout_ms (-1: without limit) for input and returns the bytes that came,
    // the empty text on a time-out or when an end signal arrived; std::nullopt once
    // redirected input has ended.
    virtual std::optional<std::string> read_input(int timeout_ms) = 0;

    // The same, waiting at most until `deadline`, to the microsecond where the device can.
    virtual std::optional<std::string> read_input_until(const Deadline& deadline) {
        return read_input(deadline.poll_timeout_ms());
    }

    // Waits until `deadline` or an end signal, reading nothing: a pause while keys come from a
    // file, which the pause must not eat. A window resize ends the wait early, so that the
    // caller can draw the screen again and wait on.
    virtual void sleep_until(const Deadline& deadline) {
        if (deadline.bounded() && pending_end_signal() == 0)
            std::this_thread::sleep_for(deadline.left());
    }

    // The descriptor that becomes readable when keys come from the terminal; -1 when the keys
    // are redirected or there is none.
    virtual int input_descriptor() const { return -1; }

    // The signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) that asked the program to end, or 0.
    virtual int pending_end_signal() const = 0;

    // The terminal's size in columns and rows changed since the last call (a window resize).
    virtual bool take_resize() = 0;

    // The terminal's size; the screen is drawn at its top-left and clipped to it.
    virtual TerminalSize terminal_size() const { return {}; }
};

}  // namespace tick
