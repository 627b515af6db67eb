/*
 * Feeds key texts one by one to a LineEditor and compares the line, cursor, insert flag and
 * returned step with what is expected, with no console or screen involved. The editor carries its
 * state from one feed to the next, so the order of the keys decides each result. Most scripts come
 * from a table and start with a fresh editor, while the tests of word movement, line length and
 * special keys go on with one editor and build on the state that earlier keys left.
 */
#include "line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_decoder.h"

namespace tick {
namespace {

using namespace std::string_literals;

const std::string home = scan_key(71), end = scan_key(79), left = scan_key(75),
                  right = scan_key(77), ins = scan_key(82), del = scan_key(83),
                  ctrl_left = scan_key(115), ctrl_right = scan_key(116), ctrl_end = scan_key(117);

// Typed text: each character one key.
std::vector<std::string> typed(std::string_view text) {
    // Each character becomes a string of its own, control characters too: "ab\t" gives three keys,
    // the last of them Tab.
    std::vector<std::string> keys;
    for (char c : text) keys.emplace_back(1, c);
    return keys;
}

// The keys go in order to a new editor, and the other fields are its state after the last key. The
// cursor counts the characters before it, so it is 3 after "abc". A script that leaves insert out
// still checks that the mode is off at the end.
struct Script {
    const char* what;
    std::vector<std::string> keys;
    std::string line;
    std::size_t cursor;
    bool insert = false;
};

// The left side is taken by value and extended, so a chain of + keeps the keys in the order
// written and leaves its operands unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LineEditor, KeysOfTheTable) {
    // The s suffix makes control keys std::string, so that std::vector{home, "\x08"s} can deduce
    // one element type. As an example of overwriting, Home and Tab on "abcdefghij" put eight
    // blanks over a to h and leave "        ij" with the cursor at 8; with insert on, the same Tab
    // pushes the text right instead.
    const Script scripts[] = {
        {"typing", typed("abc"), "abc", 3},
        {"overwrite replaces", typed("abc") + std::vector{home} + typed("X"), "Xbc", 1},
        {"insert pushes right", typed("abc") + std::vector{home, ins} + typed("X"), "Xabc", 1,
         true},
        {"Home turns insert off", typed("abc") + std::vector{ins, home} + typed("X"), "Xbc", 1},
        {"Ctrl+R is Ins", typed("abc") + std::vector{home, "\x12"s} + typed("X"), "Xabc", 1, true},
        {"Backspace deletes left", typed("abc") + std::vector{"\x08"s}, "ab", 2},
        {"Backspace at the start deletes under the cursor",
         typed("abc") + std::vector{home, "\x08"s}, "bc", 0},
        {"Backspace on an empty line", std::vector{"\x08"s}, "", 0},
        {"Backspace keeps insert", typed("ab") + std::vector{ins, "\x08"s}, "a", 1, true},
        {"Del under the cursor", typed("abc") + std::vector{home, del}, "bc", 0},
        {"Del at the end", typed("abc") + std::vector{del}, "abc", 3},
        {"Esc erases the line", typed("abc") + std::vector{left, "\x1b"s}, "", 0},
        {"Ctrl+U erases the line", typed("abc") + std::vector{ins, "\x15"s}, "", 0},
        {"Ctrl+End erases to the end", typed("abcdef") + std::vector{home, right, right, ctrl_end},
         "ab", 2},
        {"Ctrl+E erases to the end", typed("abcdef") + std::vector{home, right, "\x05"s}, "a", 1},
        {"End", typed("abc") + std::vector{home, end} + typed("d"), "abcd", 4},
        {"Ctrl+K and Ctrl+N", typed("abc") + std::vector{"\x0b"s, "\x0e"s, "\x0b"s}, "abc", 0},
        {"Left, and nothing at the start", typed("ab") + std::vector{left, left, left}, "ab", 0},
        {"Ctrl+] is Left", typed("ab") + std::vector{"\x1d"s}, "ab", 1},
        {"Right at the end types a blank", typed("ab") + std::vector{right}, "ab ", 3},
        {"Right inside moves", typed("ab") + std::vector{home, right}, "ab", 1},
        {"Ctrl+backslash is Right", typed("ab") + std::vector{"\x1c"s}, "ab ", 3},
        {"Left turns insert off", typed("ab") + std::vector{ins, left}, "ab", 1},
        {"Tab to the next multiple of 8", typed("ab\t"), "ab      ", 8},
        {"Tab from 8 goes to 16", typed("12345678\t"), "12345678        ", 16},
        {"Tab overwrites like typing", typed("abcdefghij") + std::vector{home, "\t"s}, "        ij",
         8},
        {"Tab keeps insert", typed("ab") + std::vector{home, ins, "\t"s}, "        ab", 8, true},
        {"Ctrl+J does nothing but end insert", typed("ab") + std::vector{ins, "\n"s}, "ab", 2},
        {"Ctrl+T is ignored", typed("ab") + std::vector{ins, "\x14"s}, "ab", 2, true},
        {"control characters without a function are typed", typed("\x01\x04\x0f\x7f"),
         "\x01\x04\x0f\x7f", 4},
        {"Russian letters are typed", typed("\xa6\xef"), "\xa6\xef", 2},
        {"function keys do nothing", typed("ab") + std::vector{scan_key(59), scan_key(134)}, "ab",
         2},
        {"an empty key text does nothing", typed("ab") + std::vector{""s}, "ab", 2},
    };
    for (const auto& s : scripts) {
        LineEditor e;
        // Keys that change nothing must also return editing, which tells them from the keys that
        // ring the bell. The step is checked for every key, the other state only after the last
        // one.
        for (const auto& key : s.keys) EXPECT_EQ(feed(e, key), EditStep::editing) << s.what;
        EXPECT_EQ(e.line, s.line) << s.what;
        EXPECT_EQ(e.cursor, s.cursor) << s.what;
        EXPECT_EQ(e.insert, s.insert) << s.what;
    }
}

TEST(LineEditor, WordsAreRunsOfLatinLettersAndDigits) {
    // "ab1 " then two Russian letters, "cd", a Russian letter, "e9"
    LineEditor e;
    // The literal is split because a hex escape takes in all hex digits that follow: "\xef" joined
    // to "cd" would be read as one escape.
    for (const auto& key : typed("ab1 \xa6\xef"
                                 "cd\x86"
                                 "e9"))
        feed(e, key);
    ASSERT_EQ(e.cursor, 11U);
    // The words start at 0, 6 and 9. From the end at 11, Ctrl+Left goes to the start of "e9", of
    // "cd" and of "ab1", then stays at 0.
    const std::size_t lefts[] = {9, 6, 0, 0};
    for (auto expected : lefts) {
        feed(e, ctrl_left);
        EXPECT_EQ(e.cursor, expected);
    }
    // Ctrl+Right goes to the start of the next word. After the last word it goes to the end of the
    // line and stays there, without typing a blank as Right does.
    const std::size_t rights[] = {6, 9, 11, 11};
    for (auto expected : rights) {
        feed(e, ctrl_right);
        EXPECT_EQ(e.cursor, expected);
    }
    feed(e, "\x02");  // Ctrl+B
    EXPECT_EQ(e.cursor, 9U);
    feed(e, home);
    feed(e, "\x06");  // Ctrl+F
    EXPECT_EQ(e.cursor, 6U);
    // Moving by words ends insert, as Left and Home do.
    feed(e, ins);
    feed(e, ctrl_left);
    EXPECT_FALSE(e.insert);
}

TEST(LineEditor, LineHoldsAtMost255Characters) {
    LineEditor e;
    for (int i = 0; i < 255; ++i) ASSERT_EQ(feed(e, "x"), EditStep::editing);
    EXPECT_EQ(feed(e, "y"), EditStep::bell);
    EXPECT_EQ(feed(e, right), EditStep::bell);  // the blank Right would add
    // Tab would need one blank to get from 255 to 256, which is already over the limit.
    EXPECT_EQ(feed(e, "\t"), EditStep::bell);
    EXPECT_EQ(e.line, std::string(255, 'x'));
    // overwriting inside a full line is still taken; inserting is not
    feed(e, home);
    EXPECT_EQ(feed(e, "y"), EditStep::editing);
    feed(e, ins);
    EXPECT_EQ(feed(e, "z"), EditStep::bell);
    // The y replaced the first x and kept the length at 255; the z would have made it 256 and left
    // no trace.
    EXPECT_EQ(e.line, "y" + std::string(254, 'x'));
}

TEST(LineEditor, EnterBreakAndBellKeys) {
    LineEditor e;
    feed(e, "a");
    feed(e, ins);
    // Enter ends insert but keeps the line, so the same editor can take the keys that follow.
    EXPECT_EQ(feed(e, "\r"), EditStep::accepted);
    EXPECT_FALSE(e.insert);
    EXPECT_EQ(feed(e, "\x03"), EditStep::broken);
    // These keys have no use in line entry and ring the bell. They share one editor, so the check
    // of the line after the loop covers Enter, the break and all of them at once.
    for (const auto& key : {scan_key(72), scan_key(80), scan_key(73), scan_key(81), scan_key(119),
                            scan_key(132), scan_key(118), scan_key(15), scan_key(30), scan_key(84),
                            scan_key(94), scan_key(3), "\x07"s, "\x0c"s, "\x1e"s, "\x1f"s}) {
        // The last byte is shown as a number, since many of these keys are not printable.
        EXPECT_EQ(feed(e, key), EditStep::bell) << int(key.back());
    }
    EXPECT_EQ(e.line, "a");
}

}  // namespace
}  // namespace tick
