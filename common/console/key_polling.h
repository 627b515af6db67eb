#pragma once
// Keys from the console: poll_key never waits; the key loops and line entry wait for input
// through the device (poll(2)), so a program waiting at its screen uses no processor time. The
// device gives key texts (redirected input: its bytes), so nothing here knows a terminal's
// bytes or the Esc wait.

#include <optional>
#include <string>

#include "console.h"
#include "program_end.h"

namespace tick {

// What a key of a menu's table did: whether it was one (acted), and how the key loop ends when
// it ends it (Esc saved; a run ended by the break or an end signal).
struct KeyAction {
    bool acted = false;
    std::optional<RunEnd> end;
};

// One key taken from the keyboard buffer.
struct KeyPress {
    std::string text;       // the key text; empty when no key was waiting
    bool unmapped = false;  // a typed character that code page 866 cannot hold
};

// Takes the next key if one is waiting, without waiting. Redirected input gives each byte as
// a one-character key and ends the program (status 0) at its end.
KeyPress take_key(Console& console);
std::string poll_key(Console& console);

// Flushes the screen and waits until input comes, a waiting Esc's time is up, or timeout_ms
// (-1: no limit) has passed. An end signal ends the program with status 128 + the signal.
void wait_for_input(Console& console, int timeout_ms = -1);

// Waits for the next key that gives a key text.
std::string wait_key(Console& console);

// Keeps key texts (or redirected bytes) read from the device for the keys to come;
// std::nullopt marks the end of the input.
void take_input(Console& console, const std::optional<std::string>& input);

// Drops every key already typed.
void discard_waiting_keys(Console& console);

// Redirected input: the next byte, waiting for it; std::nullopt at the end of the input. A CR
// that ended a line is followed by an LF that belongs to it, which is skipped here.
std::optional<char> next_input_byte(Console& console);

// Ends the program when an end signal asked for it.
void check_end_signal();

}  // namespace tick
