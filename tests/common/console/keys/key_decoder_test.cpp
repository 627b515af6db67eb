/*
 * Checks how the bytes a terminal sends are cut into keys and turned into the same key texts that
 * a console's key presses give. decode_key looks at the front of the input and reports whether a
 * key is complete, how many bytes it takes and its text; its second argument says that the wait
 * for more bytes is over. A caller removes the reported length and asks again, as keys_of does.
 * decode_key_text does the same cutting for input that already consists of key texts.
 */
#include "key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tick {
namespace {

using namespace std::string_literals;

std::string scan(int code) {
    return scan_key(static_cast<unsigned char>(code));
}

// Every key in `bytes`, read as they stand once nothing more comes.
std::vector<std::string> keys_of(std::string bytes) {
    // Dropped sequences stay in this list as empty texts, so a test can tell a sequence that was
    // consumed whole from one that left bytes behind to be read as typed characters.
    std::vector<std::string> keys;
    while (!bytes.empty()) {
        auto key = decode_key(bytes, false);
        // The first call treats the input as possibly unfinished. Only when it asks for more is
        // the same input decoded as final, which settles a lone Esc or a cut sequence.
        if (!key.complete) key = decode_key(bytes, true);
        EXPECT_TRUE(key.complete);
        EXPECT_GT(key.length, 0U);
        // A key of length 0 would remove nothing, and the loop would never end.
        if (key.length == 0) break;
        keys.push_back(key.text);
        bytes.erase(0, key.length);
    }
    return keys;
}

struct Case {
    std::string bytes;
    std::string key;
    const char* what;
};

TEST(KeyDecoder, SequencesGiveTheirKeyTexts) {
    // In the xterm rows the number after the semicolon is 1 plus the modifiers, with Shift as 1,
    // Alt as 2 and Ctrl as 4. In ESC [1;5D the 5 is 1 + 4, so it is Ctrl+Left, 115; a 7 is 1 + 2 +
    // 4, Ctrl+Alt, where Alt wins. The rxvt rows show modifiers by the last byte or by a second
    // Esc in front. Literals such as ESC followed by "a" are written in two pieces because a hex
    // escape takes in every hex digit after it.
    const Case cases[] = {
        // xterm
        {"\x1b[A", scan(72), "xterm Up"},
        {"\x1b[B", scan(80), "xterm Down"},
        {"\x1b[C", scan(77), "xterm Right"},
        {"\x1b[D", scan(75), "xterm Left"},
        {"\x1bOA", scan(72), "xterm Up, application cursor mode"},
        {"\x1bOD", scan(75), "xterm Left, application cursor mode"},
        {"\x1b[H", scan(71), "xterm Home"},
        {"\x1b[F", scan(79), "xterm End"},
        {"\x1bOH", scan(71), "xterm Home, application mode"},
        {"\x1bOF", scan(79), "xterm End, application mode"},
        {"\x1b[2~", scan(82), "Ins"},
        {"\x1b[3~", scan(83), "Del"},
        {"\x1b[5~", scan(73), "Page Up"},
        {"\x1b[6~", scan(81), "Page Down"},
        {"\x1bOP", scan(59), "xterm F1"},
        {"\x1bOQ", scan(60), "xterm F2"},
        {"\x1bOR", scan(61), "xterm F3"},
        {"\x1bOS", scan(62), "xterm F4"},
        {"\x1b[15~", scan(63), "F5"},
        {"\x1b[17~", scan(64), "F6"},
        {"\x1b[18~", scan(65), "F7"},
        {"\x1b[19~", scan(66), "F8"},
        {"\x1b[20~", scan(67), "F9"},
        {"\x1b[21~", scan(68), "F10"},
        {"\x1b[23~", scan(133), "F11"},
        {"\x1b[24~", scan(134), "F12"},
        {"\x1b[1;2P", scan(84), "xterm Shift+F1"},
        {"\x1b[15;2~", scan(88), "xterm Shift+F5"},
        {"\x1b[21;2~", scan(93), "xterm Shift+F10"},
        {"\x1b[23;2~", scan(135), "xterm Shift+F11"},
        {"\x1b[24;2~", scan(136), "xterm Shift+F12"},
        {"\x1b[1;2A", scan(72), "xterm Shift+Up is Up"},
        {"\x1b[1;5P", scan(94), "xterm Ctrl+F1"},
        {"\x1b[21;5~", scan(103), "xterm Ctrl+F10"},
        {"\x1b[23;5~", scan(137), "xterm Ctrl+F11"},
        {"\x1b[24;5~", scan(138), "xterm Ctrl+F12"},
        {"\x1b[1;3P", scan(104), "xterm Alt+F1"},
        {"\x1b[21;3~", scan(113), "xterm Alt+F10"},
        {"\x1b[23;3~", scan(139), "xterm Alt+F11"},
        {"\x1b[24;3~", scan(140), "xterm Alt+F12"},
        {"\x1b[1;5D", scan(115), "xterm Ctrl+Left"},
        {"\x1b[1;5C", scan(116), "xterm Ctrl+Right"},
        {"\x1b[1;5F", scan(117), "xterm Ctrl+End"},
        {"\x1b[6;5~", scan(118), "xterm Ctrl+Page Down"},
        {"\x1b[1;5H", scan(119), "xterm Ctrl+Home"},
        {"\x1b[5;5~", scan(132), "xterm Ctrl+Page Up"},
        {"\x1b[1;6D", scan(115), "xterm Ctrl+Shift+Left: Ctrl wins"},
        {"\x1b[1;7P", scan(104), "xterm Ctrl+Alt+F1: Alt wins"},
        {"\x1b[1;5A", "", "xterm Ctrl+Up: code 141, no key"},
        {"\x1b[3;5~", "", "xterm Ctrl+Del: code 147, no key"},
        {"\x1b[1;3D", "", "xterm Alt+Left: no key"},
        {"\x1b[Z", scan(15), "xterm Shift+Tab"},
        {"\x1bO2P", scan(84), "old xterm Shift+F1"},
        {"\x1bO5Q", scan(95), "old xterm Ctrl+F2"},
        {"\x1bOM", "\r", "application keypad Enter"},
        {"\x1bOp", "0", "application keypad 0"},
        {"\x1b[E", "", "xterm keypad 5"},
        // VT220 and the Linux console
        {"\x1b[1~", scan(71), "VT220 Find, Linux console Home"},
        {"\x1b[4~", scan(79), "VT220 Select, Linux console End"},
        {"\x1b[11~", scan(59), "VT220 F1"},
        {"\x1b[14~", scan(62), "VT220 F4"},
        {"\x1b[25~", scan(86), "VT220 F13, Linux console Shift+F3"},
        {"\x1b[34~", scan(93), "VT220 F20, Linux console Shift+F10"},
        {"\x1b[[A", scan(59), "Linux console F1"},
        {"\x1b[[E", scan(63), "Linux console F5"},
        {"\x1b[G", "", "Linux console keypad 5"},
        // rxvt
        {"\x1b[7~", scan(71), "rxvt Home"},
        {"\x1b[8~", scan(79), "rxvt End"},
        {"\x1b[7^", scan(119), "rxvt Ctrl+Home"},
        {"\x1b[8^", scan(117), "rxvt Ctrl+End"},
        {"\x1b[5^", scan(132), "rxvt Ctrl+Page Up"},
        {"\x1b[6^", scan(118), "rxvt Ctrl+Page Down"},
        {"\x1b[11^", scan(94), "rxvt Ctrl+F1"},
        {"\x1b[24^", scan(138), "rxvt Ctrl+F12"},
        {"\x1b[23$", scan(135), "rxvt Shift+F11"},
        {"\x1b[2^", "", "rxvt Ctrl+Ins: no key"},
        {"\x1bOd", scan(115), "rxvt Ctrl+Left"},
        {"\x1bOc", scan(116), "rxvt Ctrl+Right"},
        {"\x1bOa", "", "rxvt Ctrl+Up: no key"},
        {"\x1b[a", scan(72), "rxvt Shift+Up is Up"},
        {"\x1b\x1b[11~", scan(104), "rxvt Alt+F1"},
        {"\x1b\x1b[A", "", "rxvt Alt+Up: no key"},
        // Alt with a character
        {"\x1b"
         "a",
         scan(30), "Alt+A"},
        {"\x1bq", scan(16), "Alt+Q"},
        {"\x1bp", scan(25), "Alt+P"},
        {"\x1bl", scan(38), "Alt+L"},
        {"\x1bz", scan(44), "Alt+Z"},
        {"\x1bm", scan(50), "Alt+M"},
        {"\x1b"
         "A",
         scan(30), "Alt+Shift+A"},
        {"\x1b"
         "1",
         scan(120), "Alt+1"},
        {"\x1b"
         "9",
         scan(128), "Alt+9"},
        {"\x1b"
         "0",
         scan(129), "Alt+0"},
        {"\x1b-", scan(130), "Alt+minus"},
        {"\x1b=", scan(131), "Alt+equals"},
        {"\x1b,", "", "Alt+comma: no key"},
        {"\x1b\r", "", "Alt+Enter: no key"},
        {"\x1b\x7f", "", "Alt+Backspace: no key"},
        {"\x1b\xd0\xb6", "", "Alt with a Russian letter: no key"},
        // characters
        {"a", "a", "a letter"},
        {"Z", "Z", "a capital"},
        {"\r", "\r", "Enter"},
        {"\x7f", "\x08", "Backspace as 127"},
        {"\x08", "\x08", "Backspace as 8"},
        {"\t", "\t", "Tab"},
        {"\x03", "\x03", "Ctrl+C"},
        {"\x1c", "\x1c", "Ctrl+backslash"},
        {"\0"s, scan(3), "Ctrl+Space"},
        {"\xd0\xb6", "\xa6", "Russian zhe"},
        {"\xd0\x96", "\x86", "Russian capital Zhe"},
        {"\xd1\x8f", "\xef", "Russian ya"},
        {"\xd1\x91", "\xf1", "Russian yo"},
        {"\xe2\x82\xac", "", "a character outside code page 866"},
        {"\xe2\x98\xba", "", "the smiley glyph of byte 1 is not typed as 1"},
        {"\xb6", "", "a stray continuation byte"},
        // unknown sequences are dropped whole
        {"\x1b[99~", "", "unknown numbered key"},
        {"\x1b[?1;2c", "", "a terminal's report"},
        {"\x1b[1;2;3;4X", "", "unknown final byte"},
        {"\x1bO~", "", "unknown SS3 final"},
    };
    for (const auto& c : cases) {
        // The list must hold exactly one key. A sequence without a meaning therefore has to give
        // one empty text for all its bytes, and a tail left over would show up as further keys.
        EXPECT_EQ(keys_of(c.bytes), std::vector<std::string>{c.key}) << c.what;
    }
}

TEST(KeyDecoder, NoKeyTextOfTwoCharactersEqualsOneCharacter) {
    // A two-byte key text starts with a zero byte, which is what keeps it apart from typed
    // characters: the second byte of scan(77), the Right key, is the letter M.
    EXPECT_EQ(scan(59), "\0\x3b"s);
    EXPECT_EQ(scan(77).size(), 2U);
    EXPECT_NE(scan(77), "M");
}

TEST(KeyDecoder, KeysThatCameTogetherStaySeparate) {
    // Terminals send ESC [200~ before pasted text. It is dropped like other unknown sequences, and
    // the characters after it are ordinary keys. ESC [B ends at its final byte B, so the c behind
    // it is not drawn in.
    EXPECT_EQ(keys_of("\x1b[200~ab\x1b[Bc"),
              (std::vector<std::string>{"", "a", "b", scan(80), "c"}));
    // a control byte cuts a sequence short: the sequence is dropped, the byte is a key
    EXPECT_EQ(keys_of("\x1b[1\x03"), (std::vector<std::string>{"", "\x03"}));
    // Esc Esc is two Esc keys, not Alt+Esc
    EXPECT_EQ(keys_of("\x1b\x1b"), (std::vector<std::string>{"\x1b", "\x1b"}));
    // The first Esc is a key by itself and the second one joins the letter as Alt+A. Two Escs are
    // taken as one key only when a sequence follows, as in the rxvt Alt+F1 row above.
    EXPECT_EQ(keys_of("\x1b\x1b"
                      "a"),
              (std::vector<std::string>{"\x1b", scan(30)}));
}

TEST(KeyDecoder, LoneEscWaitsThenIsEsc) {
    const auto waiting = decode_key("\x1b", false);
    EXPECT_FALSE(waiting.complete);
    // An incomplete result consumes nothing: the caller keeps the bytes and decodes them again
    // from the start when more have come.
    EXPECT_EQ(waiting.length, 0U);
    const auto settled = decode_key("\x1b", true);
    EXPECT_TRUE(settled.complete);
    EXPECT_EQ(settled.length, 1U);
    EXPECT_EQ(settled.text, "\x1b");
    // a key after the wait is a key of its own; together they were Alt+A
    EXPECT_EQ(decode_key("a", false).text, "a");
    EXPECT_EQ(decode_key("\x1b"
                         "a",
                         false)
                  .text,
              scan(30));
    // Esc and O alone after the wait is Alt+O, not an unfinished sequence
    EXPECT_FALSE(decode_key("\x1bO", false).complete);
    // O is the ninth key of the row that starts at 16, so its code is 16 + 8 = 24.
    EXPECT_EQ(decode_key("\x1bO", true).text, scan(24));
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
    for (const std::string first : {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;", "\x1b[1;5"}) {
        // The message leaves out the Esc, so that a failure does not print a live control sequence
        // to the terminal.
        EXPECT_FALSE(decode_key(first, false).complete) << first.substr(1);
        // Joins the piece with the part of the sequence it lacks: after ESC [1 that is ;5D.
        // Wherever the cut falls, the result is the same six bytes.
        const auto whole = decode_key(first + std::string("\x1b[1;5D").substr(first.size()), false);
        EXPECT_TRUE(whole.complete);
        EXPECT_EQ(whole.length, 6U);
        EXPECT_EQ(whole.text, scan(115));
    }
    // A [ in this place would end an ordinary sequence, but the Linux console sends ESC [[A for
    // F1. The decoder has to wait for one more byte, or the A would be read as a typed letter.
    EXPECT_FALSE(decode_key("\x1b[[", false).complete);
    EXPECT_FALSE(decode_key("\xd0", false).complete);
    EXPECT_EQ(decode_key("\xd0\xb6", false).text, "\xa6");
    // a piece that never gets its rest is dropped whole once the wait is over
    const auto cut = decode_key("\x1b[1;5", true);
    EXPECT_TRUE(cut.complete);
    // All five bytes go at once. If only the Esc were taken, the rest would arrive as the typed
    // characters [1;5.
    EXPECT_EQ(cut.length, 5U);
    EXPECT_EQ(cut.text, "");
}

TEST(KeyDecoder, TypedCharacterWithoutCodePageByteIsMarked) {
    const auto euro = decode_key("\xe2\x82\xac", false);
    // The euro sign and an unknown sequence both have an empty text. This flag alone tells a
    // character the user typed in vain from bytes that were no character.
    EXPECT_TRUE(euro.unmapped);
    EXPECT_EQ(euro.length, 3U);
    EXPECT_FALSE(decode_key("\xd0\xb6", false).unmapped);
    EXPECT_FALSE(decode_key("\x1b[99~", false).unmapped);
}

// A console that reports keys gives key texts one after the other; Esc is a key at once.
TEST(KeyDecoder, KeyTextsAreTakenOneAtATime) {
    struct Case {
        std::string input;
        bool complete;
        std::size_t length;
        std::string text;
        bool unmapped;
    };
    // Empty input is complete with length 0, so a caller must look at the length to see that there
    // was no key. A single zero byte is the first half of a two-byte text and has to wait. Two
    // zero bytes are the mark console_key_text gives for a character outside the code page: they
    // are consumed, the text is empty and `unmapped` is set. The lengths are passed to std::string
    // because it would otherwise stop at the zero.
    const Case cases[] = {
        {"", true, 0, "", false},
        {"\x1b", true, 1, "\x1b", false},
        {"a\x1b", true, 1, "a", false},
        {std::string("\0\x48x", 3), true, 2, std::string("\0\x48", 2), false},
        {std::string("\0\x03", 2), true, 2, std::string("\0\x03", 2), false},
        {std::string("\0\0a", 3), true, 2, "", true},
        {std::string("\0", 1), false, 0, "", false},
    };
    for (const auto& c : cases) {
        const auto key = decode_key_text(c.input);
        EXPECT_EQ(key.complete, c.complete);
        EXPECT_EQ(key.length, c.length);
        EXPECT_EQ(key.text, c.text);
        EXPECT_EQ(key.unmapped, c.unmapped);
    }
}

}  // namespace
}  // namespace tick
