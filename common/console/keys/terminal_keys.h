#pragma once
// The keys of a terminal that sends bytes: its bytes in, key texts out (the form of
// console_device.h), with the Esc wait. Pure but for read_terminal_keys, which wraps a device's
// raw read of the bytes.
//
//   TerminalKeys        the bytes that came but are no whole key yet, and when they came
//   take_bytes          the key texts of the whole keys once more bytes came
//   take_settled        the key texts of what waits once its Esc wait is over
//   take_rest           the key texts of what waits once no byte can follow
//   discard_begun       drops the keys that have begun to come, and the note of a key press
//   read_terminal_keys  waits for bytes through a raw read and gives the keys that came
// None of them fails.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "deadline.h"

namespace tick {

// The Esc wait: a lone Esc is the Esc key once no further byte has followed it this long.
inline constexpr int esc_wait_ms = 100;

struct TerminalKeys {
    std::string waiting;  // the start of a key whose rest (or whose Esc wait) is still to come
    std::chrono::steady_clock::time_point last_arrival{};  // when the last bytes came
    bool ended = false;  // no byte follows: the input ended, or the terminal is gone
    // The bytes at the front of `waiting` that were discarded: their key is dropped once whole.
    std::size_t discarding = 0;
    // A key came since this was last cleared, one that gives no key text (Ctrl+Up) included.
    bool pressed = false;
};

// Adds `bytes`, come at `now`, and takes the whole keys from what waits.
std::string take_bytes(TerminalKeys& keys, std::string_view bytes,
                       std::chrono::steady_clock::time_point now);

// When no byte has followed the waiting ones within the Esc wait by `now`, takes them all: a
// lone Esc is the Esc key, a sequence cut short is taken as it stands. Else the empty text.
std::string take_settled(TerminalKeys& keys, std::chrono::steady_clock::time_point now);

// Takes everything that waits as the settled bytes are taken.
std::string take_rest(TerminalKeys& keys);

// Discards every key that has begun to come: one still waiting for its rest or its Esc wait
// is dropped once whole, and the keys that follow it are kept. Clears `pressed`.
void discard_begun(TerminalKeys& keys);

// The raw read of a device: the bytes that came by the deadline it is given (the empty text
// on a time-out, a resize or an end signal), std::nullopt once the input has ended.
using ReadBytes = std::function<std::optional<std::string>(const Deadline&)>;

// The key texts of the keys that came, waiting at most until `deadline` and no longer than a
// waiting key's Esc wait: the empty text when no key is whole by then, std::nullopt once the
// input has ended and every key is taken. An Esc whose wait is over stays the Esc key even
// when the next key has come meanwhile: the bytes already waiting are judged by the time they
// came, before anything more is read.
std::optional<std::string> read_terminal_keys(TerminalKeys& keys, const Deadline& deadline,
                                              const ReadBytes& read_bytes);

}  // namespace tick
