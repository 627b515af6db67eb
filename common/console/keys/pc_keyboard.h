#pragma once
// The PC keyboard's codes for the keys without a character code, with its Shift, Ctrl and Alt
// rules: one table for the keys that a terminal sends as sequences and the keys that a console
// reports by their key codes, so that a key gives the same key text on every system.

#include <string>

namespace tick {

// PC keyboard scan codes of the keys that line entry and the key loops tell apart.
namespace scan {
inline constexpr unsigned char ctrl_2 = 3;
inline constexpr unsigned char shift_tab = 15;
inline constexpr unsigned char f1 = 59;
inline constexpr unsigned char f10 = 68;
inline constexpr unsigned char home = 71;
inline constexpr unsigned char up = 72;
inline constexpr unsigned char page_up = 73;
inline constexpr unsigned char left = 75;
inline constexpr unsigned char right = 77;
inline constexpr unsigned char end = 79;
inline constexpr unsigned char down = 80;
inline constexpr unsigned char page_down = 81;
inline constexpr unsigned char insert = 82;
inline constexpr unsigned char del = 83;
inline constexpr unsigned char ctrl_left = 115;
inline constexpr unsigned char ctrl_right = 116;
inline constexpr unsigned char ctrl_end = 117;
inline constexpr unsigned char f11 = 133;
inline constexpr unsigned char f12 = 134;
}  // namespace scan

// The key text of a key without a character code.
std::string scan_key(unsigned char code);

// The keys without a character code that the programs tell apart (and keypad 5, which is none).
enum class NamedKey {
    up,
    down,
    left,
    right,
    home,
    end,
    insert,
    del,
    page_up,
    page_down,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    shift_tab,
    begin,
};

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The key text of a named key: Alt wins over Ctrl, and Ctrl over Shift. Empty where the PC
// keyboard gives a code from 141 up or none, which is no key here.
std::string named_key_text(NamedKey key, KeyModifiers modifiers);

// The key text of Alt with a typed character: its code for a letter, a digit, minus or equals;
// empty (no key) for every other character.
std::string alt_key_text(unsigned char character);

}  // namespace tick
