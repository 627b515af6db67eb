/*
 * Checks how one key press of a console, given as key code, modifier state and character, becomes
 * the key text the programs read. console_key_text gives either one byte of code page 866, a
 * two-byte text built by scan_key, two zero bytes for a character the code page lacks, or an empty
 * text for a press that means no key. gives_key is checked apart from it, because a press without
 * a text can still count as a press. The tables are run row by row, and each row's description is
 * printed when it fails.
 */
#include "console_key.h"

#include <gtest/gtest.h>

#include <string>

#include "key_decoder.h"

namespace tick {
namespace {

using namespace std::string_literals;
namespace vk = console_vk;
namespace st = console_state;

std::string scan(int code) {
    return scan_key(static_cast<unsigned char>(code));
}

constexpr unsigned shift = st::shift;
constexpr unsigned ctrl = st::left_ctrl;
constexpr unsigned alt = st::left_alt;
// AltGr reaches a Windows console as right Alt together with left Ctrl. The mapping has to let the
// typed character through for this pair, as with AltGr+Q giving @, while left Alt with Ctrl is a
// plain Alt combination.
constexpr unsigned altgr = st::right_alt | st::left_ctrl;
constexpr unsigned num_lock = 0x20;   // ignored, as every bit the mapping does not name
constexpr unsigned enhanced = 0x100;  // a grey key

// Takes capitals only: the key codes follow the capital letters in order, so 'C' is letter_a + 2,
// and a small letter would land on some other key's code.
unsigned letter(char c) {
    return vk::letter_a + static_cast<unsigned>(c - 'A');
}

unsigned digit(int d) {
    return vk::digit_0 + static_cast<unsigned>(d);
}

unsigned function_key(int n) {
    return vk::f1 + static_cast<unsigned>(n - 1);
}

// One press and the text expected for it. An empty `key` means the press gives no key, which
// differs from two zero bytes, the mark of a character that was typed but cannot be represented.
struct Case {
    unsigned key_code;
    unsigned control_state;
    char16_t character;
    std::string key;
    const char* what;
};

// The key codes of the PC keyboard for every key without a character, as the terminal's
// sequences give them through the key decoder.
TEST(ConsoleKey, EveryKeyWithoutACharacterGivesItsCode) {
    // F1 to F10 lie in four unbroken runs, one for each modifier: plain 59 to 68, Shift 84 to 93,
    // Ctrl 94 to 103 and Alt 104 to 113. Ctrl+F3, for example, is 93 + 3 = 96.
    for (int n = 1; n <= 10; ++n) {
        const auto key = function_key(n);
        EXPECT_EQ(console_key_text({key, 0, 0}), scan(58 + n)) << "F" << n;
        EXPECT_EQ(console_key_text({key, shift, 0}), scan(83 + n)) << "Shift+F" << n;
        EXPECT_EQ(console_key_text({key, ctrl, 0}), scan(93 + n)) << "Ctrl+F" << n;
        EXPECT_EQ(console_key_text({key, alt, 0}), scan(103 + n)) << "Alt+F" << n;
    }
    // F11 and F12 do not continue those runs but have their own codes from 133 to 140, so they are
    // listed one by one. The rows with two modifiers fix the precedence: Alt before Ctrl, and Ctrl
    // before Shift. Swapping the order of those tests in the mapping would turn Ctrl+Alt+F1 from
    // 104 into 94.
    const Case cases[] = {
        {function_key(11), 0, 0, scan(133), "F11"},
        {function_key(12), 0, 0, scan(134), "F12"},
        {function_key(11), shift, 0, scan(135), "Shift+F11"},
        {function_key(12), shift, 0, scan(136), "Shift+F12"},
        {function_key(11), ctrl, 0, scan(137), "Ctrl+F11"},
        {function_key(12), st::right_ctrl, 0, scan(138), "right Ctrl+F12"},
        {function_key(11), alt, 0, scan(139), "Alt+F11"},
        {function_key(12), st::right_alt, 0, scan(140), "right Alt+F12"},
        {function_key(1), ctrl | alt, 0, scan(104), "Ctrl+Alt+F1: Alt wins"},
        {function_key(1), ctrl | shift, 0, scan(94), "Ctrl+Shift+F1: Ctrl wins"},
        {vk::home, enhanced, 0, scan(71), "Home"},
        {vk::up, enhanced, 0, scan(72), "Up"},
        {vk::page_up, enhanced, 0, scan(73), "Page Up"},
        {vk::left, enhanced, 0, scan(75), "Left"},
        {vk::right, enhanced, 0, scan(77), "Right"},
        {vk::end, enhanced, 0, scan(79), "End"},
        {vk::down, enhanced, 0, scan(80), "Down"},
        {vk::page_down, enhanced, 0, scan(81), "Page Down"},
        {vk::insert, enhanced, 0, scan(82), "Ins"},
        {vk::del, enhanced, 0, scan(83), "Del"},
        {vk::home, 0, 0, scan(71), "keypad Home, Num Lock off"},
        {vk::del, 0, 0, scan(83), "keypad Del, Num Lock off"},
        {vk::clear, 0, 0, "", "keypad 5, Num Lock off: no key"},
        {vk::up, shift | enhanced, 0, scan(72), "Shift+Up is Up"},
        {vk::insert, shift | enhanced, 0, scan(82), "Shift+Ins is Ins"},
        {vk::tab, shift, u'\t', scan(15), "Shift+Tab"},
        {vk::print_screen, ctrl, 0, scan(114), "Ctrl+Print Screen"},
        {vk::print_screen, 0, 0, "", "Print Screen: no key"},
        {vk::left, ctrl | enhanced, 0, scan(115), "Ctrl+Left"},
        {vk::right, ctrl | enhanced, 0, scan(116), "Ctrl+Right"},
        {vk::end, ctrl | enhanced, 0, scan(117), "Ctrl+End"},
        {vk::page_down, ctrl | enhanced, 0, scan(118), "Ctrl+Page Down"},
        {vk::home, ctrl | enhanced, 0, scan(119), "Ctrl+Home"},
        {vk::page_up, ctrl | enhanced, 0, scan(132), "Ctrl+Page Up"},
        {vk::left, ctrl | shift, 0, scan(115), "Ctrl+Shift+Left: Ctrl wins"},
        {vk::up, ctrl, 0, "", "Ctrl+Up: code 141, no key"},
        {vk::down, ctrl, 0, "", "Ctrl+Down: no key"},
        {vk::del, ctrl, 0, "", "Ctrl+Del: code 147, no key"},
        {vk::insert, ctrl, 0, "", "Ctrl+Ins: no key"},
        {vk::left, alt, 0, "", "Alt+Left: no key"},
        {vk::home, alt, 0, "", "Alt+Home: no key"},
        {vk::tab, ctrl, u'\t', "", "Ctrl+Tab: code 148, no key"},
        {vk::tab, alt, u'\t', "", "Alt+Tab: no key"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console_key_text({c.key_code, c.control_state, c.character}), c.key) << c.what;
    }
}

TEST(ConsoleKey, AltWithALetterDigitMinusOrEqualsGivesItsCode) {
    const std::string rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    // Codes of the first letter in each keyboard row; the others count on from left to right, not
    // by alphabet. D is the third key of the second row, so Alt+D is 30 + 2 = 32.
    const int row_start[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r) {
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            const char c = rows[r][i];
            const auto character = static_cast<char16_t>(c - 'A' + 'a');
            EXPECT_EQ(console_key_text({letter(c), alt, character}),
                      scan(row_start[r] + static_cast<int>(i)))
                << "Alt+" << c;
        }
    }
    // Digits 1 to 9 give 120 to 128. Zero stands after 9 on the keyboard and gets 129, where this
    // formula would give 119, so it is in the table below.
    for (int d = 1; d <= 9; ++d) {
        EXPECT_EQ(console_key_text({digit(d), alt, static_cast<char16_t>('0' + d)}), scan(119 + d))
            << "Alt+" << d;
    }
    // With Alt, the code is chosen by the key and not by the character it types: Shift turning 1
    // into an exclamation mark, or a Russian layout typing another letter on F, changes nothing. F
    // is the fourth key of its row, so 30 + 3 = 33.
    const Case cases[] = {
        {digit(0), alt, u'0', scan(129), "Alt+0"},
        {vk::minus, alt, u'-', scan(130), "Alt+minus"},
        {vk::equals, alt, u'=', scan(131), "Alt+equals"},
        {letter('A'), alt | shift, u'A', scan(30), "Alt+Shift+A"},
        {digit(1), alt | shift, u'!', scan(120), "Alt+Shift+1 is Alt+1"},
        {letter('F'), alt, u'\x430', scan(33), "Alt with the Russian a on the F key"},
        {vk::escape, alt, u'\x1b', "", "Alt+Esc: no key"},
        {vk::enter, alt, u'\r', "", "Alt+Enter: no key"},
        {vk::backspace, alt, u'\b', "", "Alt+Backspace: no key"},
        {0xBC, alt, u',', "", "Alt+comma: no key"},
        {vk::space, alt, u' ', "", "Alt+Space: no key"},
        {letter('A'), ctrl | alt, u'\x01', "", "Ctrl+left Alt+A: no key"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console_key_text({c.key_code, c.control_state, c.character}), c.key) << c.what;
    }
}

TEST(ConsoleKey, CharactersAndControlKeys) {
    // A Ctrl+letter press may come without its character and must then be worked out from the key:
    // C is the third letter, so byte 3. Ctrl+Space and Ctrl+2 give the two-byte scan(3) instead,
    // which keeps them apart from Ctrl+C. A character beyond the first plane arrives as two
    // presses, one for each surrogate; only the first gives the mark, so that one typed character
    // is reported once. The `s` suffix on the marks is needed, since a plain literal would end at
    // its first zero byte.
    const Case cases[] = {
        {letter('A'), 0, u'a', "a", "a letter"},
        {letter('Z'), shift, u'Z', "Z", "a capital"},
        {digit(5), 0, u'5', "5", "a digit"},
        {0x60 + 5, num_lock, u'5', "5", "keypad 5 with Num Lock"},
        {vk::space, 0, u' ', " ", "Space"},
        {vk::escape, 0, u'\x1b', "\x1b", "Esc, at once"},
        {vk::escape, shift, u'\x1b', "\x1b", "Shift+Esc"},
        {vk::enter, 0, u'\r', "\r", "Enter"},
        {vk::enter, enhanced, u'\r', "\r", "keypad Enter"},
        {vk::enter, ctrl, u'\n', "\r", "Ctrl+Enter is Enter"},
        {vk::backspace, 0, u'\b', "\x08", "Backspace"},
        {vk::backspace, ctrl, u'\x7f', "\x08", "Ctrl+Backspace is Backspace"},
        {vk::tab, 0, u'\t', "\t", "Tab"},
        {letter('C'), ctrl, u'\x03', "\x03", "Ctrl+C"},
        {letter('C'), st::right_ctrl, 0, "\x03", "Ctrl+C without its character"},
        {letter('Z'), ctrl | shift, u'\x1a', "\x1a", "Ctrl+Shift+Z"},
        {0xDC, ctrl, u'\x1c', "\x1c", "Ctrl+backslash"},
        {vk::space, ctrl, u' ', scan(3), "Ctrl+Space"},
        {digit(2), ctrl, 0, scan(3), "Ctrl+2"},
        {letter('F'), 0, u'\x430', "\xa0", "Russian a"},
        {0xBA, shift, u'\x416', "\x86", "Russian capital Zhe"},
        {0xC0, 0, u'\x451', "\xf1", "Russian yo"},
        {letter('Q'), altgr, u'@', "@", "AltGr+Q typing @"},
        {letter('E'), altgr, u'\x20ac', "\0\0"s,
         "AltGr typing the euro sign, outside the code page"},
        {0, 0, u'\x263a', "\0\0"s, "the smiley glyph of byte 1 is not typed as 1"},
        {0, 0, u'\xd83d', "\0\0"s, "a character beyond the first plane: its first half"},
        {0, 0, u'\xde00', "", "and its second half, which gives nothing more"},
        {0x10, shift, 0, "", "Shift alone"},
        {0x11, ctrl, 0, "", "Ctrl alone"},
        {0x12, alt, 0, "", "Alt alone"},
        {0x14, 0, 0, "", "Caps Lock"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console_key_text({c.key_code, c.control_state, c.character}), c.key) << c.what;
    }
}

// Any key press ends the report's wait, one without a key text too; a modifier or lock key alone
// does not.
TEST(ConsoleKey, KeyPressesAndModifierKeysAlone) {
    // Ctrl+Up, Alt+Enter, keypad 5 and Ctrl+Tab give an empty text in the tests above and yet are
    // true here. Testing console_key_text's result for emptiness is therefore no replacement for
    // gives_key.
    const struct {
        ConsoleKeyPress press;
        bool gives_key;
        const char* what;
    } cases[] = {
        {{vk::up, ctrl, 0}, true, "Ctrl+Up"},
        {{vk::enter, alt, u'\r'}, true, "Alt+Enter"},
        {{vk::clear, 0, 0}, true, "keypad 5"},
        {{vk::tab, ctrl, u'\t'}, true, "Ctrl+Tab"},
        {{letter('A'), 0, u'a'}, true, "a"},
        {{0, 0, u'\x416'}, true, "a character without a key code"},
        {{vk::shift, shift, 0}, false, "Shift"},
        {{vk::control, ctrl, 0}, false, "Ctrl"},
        {{vk::alt, alt, 0}, false, "Alt"},
        {{vk::left_shift, shift, 0}, false, "left Shift"},
        {{vk::right_alt, st::right_alt, 0}, false, "right Alt"},
        {{vk::caps_lock, 0, 0}, false, "Caps Lock"},
        {{vk::num_lock, 0, 0}, false, "Num Lock"},
        {{vk::scroll_lock, 0, 0}, false, "Scroll Lock"},
        {{vk::left_windows, 0, 0}, false, "a Windows key"},
        {{0, 0, 0}, false, "no key code and no character"},
    };
    for (const auto& c : cases) EXPECT_EQ(gives_key(c.press), c.gives_key) << c.what;
}

}  // namespace
}  // namespace tick
