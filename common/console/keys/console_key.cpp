#include "console_key.h"

#include <optional>

#include "codepage.h"
#include "key_decoder.h"
#include "pc_keyboard.h"

namespace tick {

namespace {

namespace vk = console_vk;

// The keys without a character, by their key code. The keypad's keys with Num Lock off come
// with the same codes as the grey ones.
std::optional<NamedKey> named_key(unsigned key_code) {
    switch (key_code) {
        case vk::up:
            return NamedKey::up;
        case vk::down:
            return NamedKey::down;
        case vk::left:
            return NamedKey::left;
        case vk::right:
            return NamedKey::right;
        case vk::home:
            return NamedKey::home;
        case vk::end:
            return NamedKey::end;
        case vk::page_up:
            return NamedKey::page_up;
        case vk::page_down:
            return NamedKey::page_down;
        case vk::insert:
            return NamedKey::insert;
        case vk::del:
            return NamedKey::del;
        case vk::clear:
            return NamedKey::begin;
        default:
            break;
    }
    if (key_code >= vk::f1 && key_code < vk::f1 + 12) {
        return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) +
                                     static_cast<int>(key_code - vk::f1));
    }
    return std::nullopt;
}

// Alt with a key of the main block: the letters, digits, minus and equals by the key, whatever
// the keyboard layout types on it (Alt+Shift+1 is Alt+1, as on the PC keyboard).
std::string alt_key(unsigned key_code) {
    if (key_code >= vk::letter_a && key_code < vk::letter_a + 26) {
        return alt_key_text(static_cast<unsigned char>('a' + (key_code - vk::letter_a)));
    }
    if (key_code >= vk::digit_0 && key_code < vk::digit_0 + 10) {
        return alt_key_text(static_cast<unsigned char>('0' + (key_code - vk::digit_0)));
    }
    if (key_code == vk::minus) return alt_key_text('-');
    if (key_code == vk::equals) return alt_key_text('=');
    return {};
}

// A typed UTF-16 unit: its code page 866 byte, or 0, 0. A character beyond the first plane
// comes as two units: the first is the character that has no byte, the second is nothing.
std::string typed_character(char16_t unit) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) return {};
    if (unit >= 0xD800 && unit <= 0xDBFF) return std::string(2, '\0');
    if (unit < 0x20 && unit != 0) return std::string(1, static_cast<char>(unit));
    if (const auto byte = cp866_of(unit)) return std::string(1, static_cast<char>(*byte));
    return std::string(2, '\0');
}

}  // namespace

std::string console_key_text(const ConsoleKeyPress& press) {
    namespace state = console_state;
    const unsigned s = press.control_state;
    const bool ctrl = (s & (state::left_ctrl | state::right_ctrl)) != 0;
    const bool right_alt = (s & state::right_alt) != 0;
    const bool shift = (s & state::shift) != 0;
    // AltGr is Ctrl and the right Alt together: a character typed with it is that character.
    if (right_alt && ctrl && press.character != 0 && !named_key(press.key_code)) {
        return typed_character(press.character);
    }
    const bool alt = (s & (state::left_alt | state::right_alt)) != 0;
    if (const auto key = named_key(press.key_code)) return named_key_text(*key, {shift, ctrl, alt});
    // Esc, Enter, Backspace and Tab by their key code; with Alt they are no key, and Shift+Tab
    // is the code of its own.
    switch (press.key_code) {
        case vk::escape:
            return alt ? std::string{} : "\x1b";
        case vk::enter:
            return alt ? std::string{} : "\r";
        case vk::backspace:
            return alt ? std::string{} : "\x08";
        case vk::tab:
            if (alt || ctrl) return {};  // Alt+Tab and Ctrl+Tab have codes from 141 up
            return shift ? scan_key(scan::shift_tab) : "\t";
        case vk::print_screen:
            return ctrl && !alt ? scan_key(114) : std::string{};
        default:
            break;
    }
    if (alt) return ctrl ? std::string{} : alt_key(press.key_code);
    if (ctrl) {
        // Ctrl+Space and Ctrl+2 type the character 0.
        if (press.key_code == vk::space || press.key_code == vk::digit_0 + 2) {
            return scan_key(scan::ctrl_2);
        }
        // Ctrl with a letter is its control code, on any keyboard layout.
        if (press.key_code >= vk::letter_a && press.key_code < vk::letter_a + 26) {
            return std::string(1, static_cast<char>(1 + (press.key_code - vk::letter_a)));
        }
    }
    if (press.character == 0) return {};  // a modifier alone, or a key the programs do not know
    return typed_character(press.character);
}

bool gives_key(const ConsoleKeyPress& press) {
    switch (press.key_code) {
        case vk::shift:
        case vk::control:
        case vk::alt:
        case vk::caps_lock:
        case vk::left_windows:
        case vk::right_windows:
        case vk::num_lock:
        case vk::scroll_lock:
            return false;
        default:
            break;
    }
    if (press.key_code >= vk::left_shift && press.key_code <= vk::right_alt) return false;
    return press.key_code != 0 || press.character != 0;
}

}  // namespace tick
