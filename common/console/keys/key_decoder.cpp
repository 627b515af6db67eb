#include "key_decoder.h"

#include <array>
#include <optional>
#include <vector>

#include "codepage.h"
#include "pc_keyboard.h"
#include "utf8.h"

namespace tick {

namespace {

constexpr unsigned char esc = 27;

using Key = NamedKey;

// xterm's modifier parameter is 1 plus these bits.
constexpr int shift_bit = 1;
constexpr int alt_bit = 2;
constexpr int ctrl_bit = 4;
constexpr int meta_bit = 8;

// The PC keyboard lets Alt (or Meta) win over Ctrl, and Ctrl over Shift.
std::string key_text(Key key, int mods) {
    return named_key_text(
        key, {(mods & shift_bit) != 0, (mods & ctrl_bit) != 0, (mods & (alt_bit | meta_bit)) != 0});
}

// CSI and SS3 forms whose final byte names the key; the parameters only carry modifiers.
struct FinalEntry {
    char final;
    Key key;
};

constexpr std::array<FinalEntry, 13> final_keys{{
    {'A', Key::up},         // xterm, VT220, Linux console; SS3 in application cursor mode
    {'B', Key::down},       // xterm, VT220, Linux console
    {'C', Key::right},      // xterm, VT220, Linux console
    {'D', Key::left},       // xterm, VT220, Linux console
    {'H', Key::home},       // xterm
    {'F', Key::end},        // xterm
    {'E', Key::begin},      // xterm keypad 5
    {'G', Key::begin},      // Linux console keypad 5
    {'P', Key::f1},         // xterm SS3 P, modified as CSI 1;m P; VT100 PF1
    {'Q', Key::f2},         // xterm, VT100 PF2
    {'R', Key::f3},         // xterm, VT100 PF3
    {'S', Key::f4},         // xterm, VT100 PF4
    {'Z', Key::shift_tab},  // xterm, rxvt, Linux console (CSI Z)
}};

// rxvt's modified cursor keys: CSI a-d with Shift, SS3 a-d with Ctrl.
constexpr std::array<FinalEntry, 4> rxvt_arrows{
    {{'a', Key::up}, {'b', Key::down}, {'c', Key::right}, {'d', Key::left}}};

// CSI n ~ (and rxvt's CSI n ^, n $, n @): the number names the key.
struct NumberEntry {
    int number;
    Key key;
    int mods;  // modifiers the number itself carries
};

constexpr std::array<NumberEntry, 28> numbered_keys{{
    {1, Key::home, 0},          // VT220 Find, Linux console Home
    {2, Key::insert, 0},        // VT220, xterm, rxvt, Linux console
    {3, Key::del, 0},           // VT220, xterm, rxvt, Linux console
    {4, Key::end, 0},           // VT220 Select, Linux console End
    {5, Key::page_up, 0},       // VT220, xterm, rxvt, Linux console
    {6, Key::page_down, 0},     // VT220, xterm, rxvt, Linux console
    {7, Key::home, 0},          // rxvt
    {8, Key::end, 0},           // rxvt
    {11, Key::f1, 0},           // VT220, rxvt
    {12, Key::f2, 0},           // VT220, rxvt
    {13, Key::f3, 0},           // VT220, rxvt
    {14, Key::f4, 0},           // VT220, rxvt
    {15, Key::f5, 0},           // VT220, xterm, rxvt
    {17, Key::f6, 0},           // VT220, xterm, rxvt, Linux console
    {18, Key::f7, 0},           // VT220, xterm, rxvt, Linux console
    {19, Key::f8, 0},           // VT220, xterm, rxvt, Linux console
    {20, Key::f9, 0},           // VT220, xterm, rxvt, Linux console
    {21, Key::f10, 0},          // VT220, xterm, rxvt, Linux console
    {23, Key::f11, 0},          // VT220, xterm, rxvt, Linux console
    {24, Key::f12, 0},          // VT220, xterm, rxvt, Linux console
    {25, Key::f3, shift_bit},   // VT220 F13: Shift+F3 on rxvt and the Linux console
    {26, Key::f4, shift_bit},   // VT220 F14
    {28, Key::f5, shift_bit},   // VT220 F15 (Help)
    {29, Key::f6, shift_bit},   // VT220 F16 (Do)
    {31, Key::f7, shift_bit},   // VT220 F17
    {32, Key::f8, shift_bit},   // VT220 F18
    {33, Key::f9, shift_bit},   // VT220 F19
    {34, Key::f10, shift_bit},  // VT220 F20
}};

// The Linux console's F1-F5: CSI [ A to CSI [ E.
constexpr std::string_view linux_function_finals = "ABCDE";

// Application keypad (VT220, xterm, rxvt): SS3 and a final byte for the character it types.
constexpr std::array<std::pair<char, char>, 18> keypad_keys{{
    {'M', '\r'},
    {'j', '*'},
    {'k', '+'},
    {'l', ','},
    {'m', '-'},
    {'n', '.'},
    {'o', '/'},
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
    {'X', '='},
}};

// No input sequence is longer; a run without an end is dropped rather than waited for.
constexpr std::size_t longest_sequence = 32;

DecodedKey partial() {
    return {false, 0, {}, false};
}

DecodedKey taken(std::size_t length, std::string text = {}) {
    return {true, length, std::move(text), false};
}

std::optional<Key> final_key(char final, const FinalEntry* begin, const FinalEntry* end) {
    for (const auto* e = begin; e != end; ++e) {
        if (e->final == final) return e->key;
    }
    return std::nullopt;
}

// The parsed body of a CSI or SS3 sequence.
struct Sequence {
    bool complete = false;
    bool broken = false;  // a byte that cannot stand in a sequence cut it short
    bool private_marker = false;
    std::size_t length = 0;  // through the final byte, or up to the byte that broke it
    std::vector<int> params;
    char final = 0;
};

// Reads parameters and the final byte from `at` on: parameter bytes 0x30-0x3F, intermediate
// bytes 0x20-0x2F, a final byte 0x40-0x7E. rxvt ends its Shift forms with '$', so '$' ends
// a sequence here too.
Sequence parse_sequence(std::string_view input, std::size_t at) {
    Sequence s;
    int current = -1;
    for (std::size_t i = at; i < input.size() && i < longest_sequence; ++i) {
        const auto c = static_cast<unsigned char>(input[i]);
        if (c >= '0' && c <= '9') {
            current = (current < 0 ? 0 : current) * 10 + (c - '0');
            if (current > 99999) current = 99999;
        } else if (c == ';' || c == ':') {
            s.params.push_back(current);
            current = -1;
        } else if ((c >= 0x3C && c <= 0x3F) || (c >= 0x20 && c <= 0x2F && c != '$')) {
            // private markers and intermediate bytes: no key sequence has them
            s.private_marker = true;
        } else if (c == '$' || (c >= 0x40 && c <= 0x7E)) {
            if (current >= 0 || !s.params.empty()) s.params.push_back(current);
            s.complete = true;
            s.final = static_cast<char>(c);
            s.length = i + 1;
            return s;
        } else {
            s.broken = true;
            s.length = i;
            return s;
        }
    }
    if (input.size() >= longest_sequence) {
        s.broken = true;
        s.length = longest_sequence;
    }
    return s;
}

int param(const Sequence& s, std::size_t index, int fallback) {
    return index < s.params.size() && s.params[index] >= 0 ? s.params[index] : fallback;
}

// xterm's modifier parameter: 1 plus the modifier bits.
int xterm_mods(int parameter) {
    return parameter > 1 ? parameter - 1 : 0;
}

// An unfinished sequence: wait for its rest, or drop what came once nothing more comes.
DecodedKey unfinished(std::string_view input, bool settled) {
    return settled ? taken(input.size()) : partial();
}

DecodedKey decode_csi(std::string_view input, bool settled, int extra_mods) {
    // The Linux console's function keys: CSI [ and one letter.
    if (input.size() > 2 && input[2] == '[') {
        if (input.size() == 3) return unfinished(input, settled);
        // A control byte (Ctrl+C above all) cuts it short and is a key of its own.
        if (static_cast<unsigned char>(input[3]) < 0x20) return taken(3);
        const auto at = linux_function_finals.find(input[3]);
        if (at == std::string_view::npos) return taken(4);
        return taken(4, key_text(static_cast<Key>(static_cast<int>(Key::f1) + at), extra_mods));
    }
    const auto s = parse_sequence(input, 2);
    if (s.broken) return taken(s.length);
    if (!s.complete) return unfinished(input, settled);
    if (s.private_marker) return taken(s.length);
    if (const auto key = final_key(s.final, final_keys.begin(), final_keys.end())) {
        return taken(s.length, key_text(*key, xterm_mods(param(s, 1, 1)) | extra_mods));
    }
    if (const auto key = final_key(s.final, rxvt_arrows.begin(), rxvt_arrows.end())) {
        return taken(s.length, key_text(*key, shift_bit | extra_mods));
    }
    int mods = 0;
    switch (s.final) {
        case '~':
            mods = xterm_mods(param(s, 1, 1));
            break;  // VT220, xterm
        case '^':
            mods = ctrl_bit;
            break;  // rxvt
        case '$':
            mods = shift_bit;
            break;  // rxvt
        case '@':
            mods = ctrl_bit | shift_bit;
            break;  // rxvt
        default:
            return taken(s.length);
    }
    const int number = param(s, 0, 0);
    for (const auto& e : numbered_keys) {
        if (e.number == number) {
            return taken(s.length, key_text(e.key, mods | e.mods | extra_mods));
        }
    }
    return taken(s.length);
}

DecodedKey decode_ss3(std::string_view input, bool settled, int extra_mods) {
    const auto s = parse_sequence(input, 2);
    if (s.broken) return taken(s.length);
    if (!s.complete) return unfinished(input, settled);
    if (s.private_marker) return taken(s.length);
    // Old xterm puts the modifier alone (SS3 2 P), newer ones after a 1 (SS3 1;2 P).
    const int mods = (s.params.empty() ? 0 : xterm_mods(param(s, s.params.size() - 1, 1)));
    if (const auto key = final_key(s.final, final_keys.begin(), final_keys.end())) {
        return taken(s.length, key_text(*key, mods | extra_mods));
    }
    if (const auto key = final_key(s.final, rxvt_arrows.begin(), rxvt_arrows.end())) {
        return taken(s.length, key_text(*key, ctrl_bit | extra_mods));
    }
    for (const auto& [final, character] : keypad_keys) {
        if (final == s.final) {
            if (extra_mods & (alt_bit | meta_bit)) {
                return taken(s.length, alt_key_text(static_cast<unsigned char>(character)));
            }
            return taken(s.length, std::string(1, character));
        }
    }
    return taken(s.length);
}

DecodedKey decode_character(std::string_view input, bool settled) {
    const auto c = static_cast<unsigned char>(input[0]);
    if (c == 0) return taken(1, scan_key(scan::ctrl_2));  // Ctrl+Space, Ctrl+2
    if (c == 127 || c == 8) return taken(1, "\x08");      // Backspace, either way sent
    if (c < 0x80) return taken(1, std::string(1, static_cast<char>(c)));
    const auto u = read_utf8(input, 0);
    if (u.length == 0) return taken(1);  // a stray byte of a broken character
    if (!u.complete) return unfinished(input, settled);
    if (const auto byte = cp866_of(u.code)) {
        return taken(u.length, std::string(1, static_cast<char>(*byte)));
    }
    return {true, u.length, {}, true};
}

// Esc and what follows it: a sequence, Alt with a key, or the Esc key itself.
DecodedKey decode_escape(std::string_view input, bool settled) {
    if (input.size() == 1) return settled ? taken(1, "\x1b") : partial();
    const auto next = static_cast<unsigned char>(input[1]);
    if (next == '[') return decode_csi(input, settled, 0);
    if (next == 'O') {
        // Alone after the wait it was Alt+O, not the start of an SS3 sequence.
        if (input.size() == 2) return settled ? taken(2, alt_key_text('O')) : partial();
        return decode_ss3(input, settled, 0);
    }
    if (next == esc) {
        // rxvt and others send Alt with a cursor or function key as Esc and its sequence.
        if (input.size() == 2) return settled ? taken(1, "\x1b") : partial();
        const auto third = input[2];
        if (third == '[' || third == 'O') {
            auto inner = third == '[' ? decode_csi(input.substr(1), settled, alt_bit)
                                      : decode_ss3(input.substr(1), settled, alt_bit);
            if (inner.complete) inner.length += 1;
            return inner;
        }
        // Two Esc presses that came together stay two keys.
        return taken(1, "\x1b");
    }
    // Esc and a Ctrl+C within its wait (or Alt+Ctrl+C, which a terminal sends alike) are two
    // keys: neither the Esc nor the break is lost.
    if (next == static_cast<unsigned char>(ctrl_c)) return taken(1, "\x1b");
    if (next >= 0x80) {
        // Alt with a typed non-ASCII character: no key, but taken whole.
        const auto u = read_utf8(input, 1);
        if (u.length == 0) return taken(2);
        if (!u.complete) return unfinished(input, settled);
        return taken(1 + u.length);
    }
    // Alt with a letter, digit, minus or equals; Alt with Esc, Backspace, Enter or
    // punctuation gives no key.
    return taken(2, alt_key_text(next));
}

}  // namespace

DecodedKey decode_key(std::string_view input, bool settled) {
    if (input.empty()) return taken(0);
    if (static_cast<unsigned char>(input[0]) == esc) return decode_escape(input, settled);
    return decode_character(input, settled);
}

DecodedKey decode_key_text(std::string_view input) {
    if (input.empty()) return taken(0);
    if (input[0] != '\0') return {true, 1, std::string(1, input[0]), false};
    if (input.size() < 2) return {false, 0, {}, false};
    if (input[1] == '\0') return {true, 2, {}, true};
    return {true, 2, std::string(input.substr(0, 2)), false};
}

}  // namespace tick
