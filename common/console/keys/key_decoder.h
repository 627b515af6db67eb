#pragma once
// Terminal input bytes into key texts. A key text is empty (no key, or a key the programs do
// not know), one character (code page 866), or the character 0 and the PC keyboard scan code
// of a key that has no character code.

#include <cstddef>
#include <string>
#include <string_view>

#include "pc_keyboard.h"

namespace tick {

// Ctrl+C's key text, its control code: the break key, on every system.
inline constexpr char ctrl_c = '\x03';

// What one look at the waiting bytes found.
struct DecodedKey {
    // False: the bytes so far begin a key whose rest has not come yet; nothing is taken.
    bool complete = true;
    std::size_t length = 0;  // bytes the key takes from the input
    std::string text;        // its key text; empty for a key that gives no key
    bool unmapped = false;   // a typed character that code page 866 cannot hold
};

// The console's keyboard buffer: key texts (or redirected bytes) read but not yet taken.
struct KeyState {
    std::string waiting;
    // Redirected input: the bytes of `waiting` already taken. It is read one bounded piece at a
    // time, only once everything before is taken, and its bytes are taken from this position,
    // so a long input costs time in proportion to its length and holds one piece at most.
    std::size_t taken = 0;
    bool input_ended = false;  // redirected input reached its end
    // Redirected input: a CR ended the last line, so an LF right after it belongs to it.
    bool skip_line_feed = false;
};

// Decodes the first key of `input`. `settled` says that no further byte has come within the
// Esc wait, so a lone Esc is the Esc key and a sequence cut short is taken as it stands.
// An empty input gives an empty, complete result of length 0.
DecodedKey decode_key(std::string_view input, bool settled);

// Decodes the first of a run of key texts from a console that reports keys rather than bytes:
// a character's one byte, or 0 and a code; 0, 0 is a typed character that code page 866
// cannot hold. A lone 0 at the end waits for its code.
DecodedKey decode_key_text(std::string_view input);

}  // namespace tick
