#include "pc_keyboard.h"

#include <string_view>

namespace tick {

std::string scan_key(unsigned char code) {
    return std::string{'\0', static_cast<char>(code)};
}

namespace {

// The scan code of a key alone and with Shift, Ctrl or Alt; 0 where the PC keyboard gives a
// code from 141 up or none.
struct ScanRow {
    unsigned char plain, shift, ctrl, alt;
};

ScanRow scan_row(NamedKey key) {
    switch (key) {
        // Shift leaves the grey cursor keys as they are; with Ctrl only these four have codes
        // below 141, and with Alt none has.
        case NamedKey::up:
            return {72, 72, 0, 0};
        case NamedKey::down:
            return {80, 80, 0, 0};
        case NamedKey::left:
            return {75, 75, 115, 0};
        case NamedKey::right:
            return {77, 77, 116, 0};
        case NamedKey::home:
            return {71, 71, 119, 0};
        case NamedKey::end:
            return {79, 79, 117, 0};
        case NamedKey::page_up:
            return {73, 73, 132, 0};
        case NamedKey::page_down:
            return {81, 81, 118, 0};
        case NamedKey::insert:
            return {82, 82, 0, 0};
        case NamedKey::del:
            return {83, 83, 0, 0};
        case NamedKey::f11:
            return {133, 135, 137, 139};
        case NamedKey::f12:
            return {134, 136, 138, 140};
        case NamedKey::shift_tab:
            return {15, 15, 0, 0};
        case NamedKey::begin:
            return {0, 0, 0, 0};  // keypad 5: no key
        default:
            break;
    }
    const auto n =
        static_cast<unsigned char>(static_cast<int>(key) - static_cast<int>(NamedKey::f1));
    return {static_cast<unsigned char>(59 + n), static_cast<unsigned char>(84 + n),
            static_cast<unsigned char>(94 + n), static_cast<unsigned char>(104 + n)};
}

// The scan code of Alt with a letter, a digit, minus or equals; 0 for every other character.
unsigned char alt_scan(unsigned char c) {
    static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr unsigned char row_start[] = {16, 30, 44};
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    for (int r = 0; r < 3; ++r) {
        const auto at = rows[r].find(static_cast<char>(c));
        if (at != std::string_view::npos) return static_cast<unsigned char>(row_start[r] + at);
    }
    if (c >= '1' && c <= '9') return static_cast<unsigned char>(120 + (c - '1'));
    if (c == '0') return 129;
    if (c == '-') return 130;
    if (c == '=') return 131;
    return 0;
}

}  // namespace

std::string named_key_text(NamedKey key, KeyModifiers modifiers) {
    const auto row = scan_row(key);
    unsigned char code = row.plain;
    if (modifiers.alt) {
        code = row.alt;
    } else if (modifiers.ctrl) {
        code = row.ctrl;
    } else if (modifiers.shift) {
        code = row.shift;
    }
    return code == 0 ? std::string{} : scan_key(code);
}

std::string alt_key_text(unsigned char character) {
    const auto code = alt_scan(character);
    return code == 0 ? std::string{} : scan_key(code);
}

}  // namespace tick
