#pragma once
// A key press that a console reports as an event (its key code, the state of the modifier keys
// and the character it typed, as the Windows console gives them) as a key text: the same key
// gives the same key text as the terminal's bytes give through the key decoder. Pure: it takes
// plain numbers, so it is tested on every system.

#include <string>

namespace tick {

// The key codes that the mapping looks at (the console's virtual-key codes).
namespace console_vk {
inline constexpr unsigned backspace = 0x08;
inline constexpr unsigned tab = 0x09;
inline constexpr unsigned clear = 0x0C;  // keypad 5 without Num Lock
inline constexpr unsigned enter = 0x0D;
inline constexpr unsigned shift = 0x10;  // the modifier and lock keys: no key press alone
inline constexpr unsigned control = 0x11;
inline constexpr unsigned alt = 0x12;
inline constexpr unsigned caps_lock = 0x14;
inline constexpr unsigned escape = 0x1B;
inline constexpr unsigned space = 0x20;
inline constexpr unsigned page_up = 0x21;
inline constexpr unsigned page_down = 0x22;
inline constexpr unsigned end = 0x23;
inline constexpr unsigned home = 0x24;
inline constexpr unsigned left = 0x25;
inline constexpr unsigned up = 0x26;
inline constexpr unsigned right = 0x27;
inline constexpr unsigned down = 0x28;
inline constexpr unsigned print_screen = 0x2C;
inline constexpr unsigned insert = 0x2D;
inline constexpr unsigned del = 0x2E;
inline constexpr unsigned digit_0 = 0x30;   // '0' to '9' are 0x30 to 0x39
inline constexpr unsigned letter_a = 0x41;  // 'A' to 'Z' are 0x41 to 0x5A
inline constexpr unsigned left_windows = 0x5B;
inline constexpr unsigned right_windows = 0x5C;
inline constexpr unsigned f1 = 0x70;  // F1 to F12 are 0x70 to 0x7B
inline constexpr unsigned num_lock = 0x90;
inline constexpr unsigned scroll_lock = 0x91;
inline constexpr unsigned left_shift = 0xA0;  // 0xA0 to 0xA5: Shift, Ctrl, Alt, left and right
inline constexpr unsigned right_alt = 0xA5;
inline constexpr unsigned equals = 0xBB;  // the '=' '+' key of the main block
inline constexpr unsigned minus = 0xBD;   // the '-' '_' key of the main block
}  // namespace console_vk

// The console's bits of the modifier keys' state.
namespace console_state {
inline constexpr unsigned right_alt = 0x0001;
inline constexpr unsigned left_alt = 0x0002;
inline constexpr unsigned right_ctrl = 0x0004;
inline constexpr unsigned left_ctrl = 0x0008;
inline constexpr unsigned shift = 0x0010;
}  // namespace console_state

struct ConsoleKeyPress {
    unsigned key_code = 0;       // the virtual-key code
    unsigned control_state = 0;  // console_state bits (others, as Num Lock's, are ignored)
    char16_t character = 0;      // the UTF-16 unit it typed, 0 for none
};

// The key text of one key press: a character's one code page 866 byte; 0 and the PC keyboard
// code of a key without a character; 0, 0 for a typed character that code page 866 cannot
// hold; empty for a key that gives no key (a modifier alone, Alt with punctuation, codes from
// 141 up).
std::string console_key_text(const ConsoleKeyPress& press);

// Whether the press is one of a key that gives a key, with a key text or without one (Ctrl+Up,
// Alt+Enter): not a modifier or lock key alone, nor a press without a key code or a character
// (as Wine reports some keys of a terminal).
bool gives_key(const ConsoleKeyPress& press);

}  // namespace tick
