/*
 * Plays scripted bytes from a fake device through a console and checks what line entry and key
 * polling return, together with the text, cursor and bells left on the screen. Bytes from a
 * terminal are decoded into keys and edited with an echo, while redirected input is taken as plain
 * bytes or whole lines without one. Calls on the same Entry share its screen and the input not yet
 * used, so each goes on where the last one stopped. A break, an end signal, a hang-up or the end
 * of the input leaves the call by an exception, which the tests catch or turn into a status.
 */
#include "line_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "end_signal.h"
#include "expect_error.h"
#include "fake_device.h"
#include "key_polling.h"
#include "program_end.h"
#include "run_time_error.h"
#include "screen_text.h"

namespace tick {
namespace {

using namespace std::string_literals;
using test::end_status_of;
using test::error_of;
using test::FakeDevice;
using test::ScriptEnded;

// A console on a fake terminal, cleared, with keys to play one piece per read.
struct Entry {
    // Members are built in the order declared, so the device must stand before the console that is
    // built on it.
    FakeDevice device;
    Console console{device};

    // Each string is one read, so splitting a script also decides which bytes arrive together.
    // Clearing the screen puts the first prompt at row 1, column 1.
    explicit Entry(std::initializer_list<std::string> keys) {
        device.pieces.assign(keys.begin(), keys.end());
        clear_screen(console);
    }

    std::string row(int r) const { return test::row_text(console.screen, r); }
};

struct NumberCase {
    std::string typed;
    float value;  // NAN: the line is asked for again
    // A message takes a row of its own before "Redo from start"; null means that no such row is
    // expected.
    const char* message = nullptr;
};

TEST(EnterNumber, TypedLines) {
    const NumberCase cases[] = {
        {"12", 12},
        {"", 0},
        {" 12 ", 12},
        {"1 2", 12},
        {"-5", -5},
        {"1.5E3", 1500},
        {"&HFF", 255},
        {"abc", NAN},
        {"12abc", NAN},
        {"1,2", NAN},
        {"3.5E38", NAN, "Overflow"},
        {"40000%", NAN, "Type mismatch"},
    };
    for (const auto& c : cases) {
        // The second line is read only when the first is refused, and its 7 shows that the retry
        // gave the result.
        Entry e{c.typed + "\r", "7\r"};
        const float value = enter_number(e.console, "N:");
        const auto shown = "N:" + c.typed;
        // Row texts are compared without trailing blanks, so these are cut from the expected text:
        // " 12 " is shown as "N: 12". The prompt has characters that are not blank, so the search
        // finds one even for an empty line.
        EXPECT_EQ(e.row(1), shown.substr(0, shown.find_last_not_of(' ') + 1)) << c.typed;
        // NAN is unequal to everything, itself included, so the marker has to be tested with
        // isnan.
        if (!std::isnan(c.value)) {
            EXPECT_EQ(value, c.value) << c.typed;
            EXPECT_EQ(e.console.screen.row, 2) << c.typed;
            EXPECT_EQ(e.console.screen.column, 1) << c.typed;
            continue;
        }
        EXPECT_EQ(value, 7.0F) << c.typed;
        EXPECT_EQ(e.row(2), "") << c.typed;
        // A refused line is followed by an empty row 2. For "abc", "Redo from start" is then on
        // row 3, the new prompt on row 4 and the cursor on row 5 at the end; for "3.5E38" the
        // message takes row 3 and moves the rest down by one.
        int next = 3;
        if (c.message) {
            EXPECT_EQ(e.row(next++), c.message) << c.typed;
        }
        EXPECT_EQ(e.row(next++), "Redo from start") << c.typed;
        EXPECT_EQ(e.row(next++), "N:7") << c.typed;
        EXPECT_EQ(e.console.screen.row, next) << c.typed;
    }
}

TEST(EnterNumber, NothingAboveThePromptIsCleared) {
    Entry e{"x\r", "1\r"};
    // The text ends its line, so the prompt starts on row 2 and all the rows of the retry are one
    // lower than on a cleared screen.
    put_text(e.console, "kept", true);
    EXPECT_EQ(enter_number(e.console, "N:"), 1.0F);
    EXPECT_EQ(e.row(1), "kept");
    EXPECT_EQ(e.row(2), "N:x");
    EXPECT_EQ(e.row(4), "Redo from start");
    EXPECT_EQ(e.row(5), "N:1");
}

TEST(EnterText, ItemRules) {
    // No value means that the line is asked for again. Quotes keep blanks and commas as part of
    // the text, and a missing closing quote takes everything to the end of the line, but only
    // blanks may follow a closing quote.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"  name  ", "name"},
        {"a,b", std::nullopt},
        {"\"a,b\"", "a,b"},
        {"", ""},
        {"   ", ""},
        {"\" x \"  ", " x "},
        {"\"open, end ", "open, end "},
        {"\"a\"b", std::nullopt},
        {"Mixed Case", "Mixed Case"},
    };
    for (const auto& [typed, text] : cases) {
        EXPECT_EQ(read_text_item(typed), text) << typed;
    }
    Entry e{"a,b\r", "  name  \r"};
    EXPECT_EQ(enter_text(e.console, "T:"), "name");
    EXPECT_EQ(e.row(3), "Redo from start");
    EXPECT_EQ(e.row(4), "T:  name");
}

TEST(LineEntry, EditingShowsTheLineAsItIs) {
    // typed over, then inserted, then deleted: the freed cells are blank again
    Entry e{"abcdef", "\x1b[H", "X", "\x1b[2~", "Y", "\x1b[3~", "\x1b[3~", "\x1b[3~", "\r"};
    // Home and X give "Xbcdef", Ins and Y give "XYbcdef", and three Del take out b, c and d.
    EXPECT_EQ(enter_text(e.console, "T:"), "XYef");
    EXPECT_EQ(e.row(1), "T:XYef");
}

TEST(LineEntry, CursorShowsTheMode) {
    Entry e{"a", "\x1b[2~"};
    // The script runs out while the entry still waits for a key, so the exception leaves the
    // screen as it is during editing and the cursor shape can be checked.
    EXPECT_THROW(enter_text(e.console, "T:"), ScriptEnded);
    EXPECT_EQ(e.console.screen.cursor_shape, CursorShape::block);
    Entry f{"a"};
    EXPECT_THROW(enter_text(f.console, "T:"), ScriptEnded);
    EXPECT_EQ(f.console.screen.cursor_shape, CursorShape::underline);
    // The prompt takes columns 1 and 2 and the letter column 3.
    EXPECT_EQ(f.console.screen.column, 4);
    Entry g{"a\r"};
    enter_text(g.console, "T:");
    EXPECT_EQ(g.console.screen.cursor_shape, CursorShape::hidden);
}

TEST(LineEntry, LongestLineAndTheBell) {
    // The y would be character 256: it rings once and the line stays as it was.
    Entry e{std::string(255, 'x'), "y", "\r"};
    EXPECT_EQ(enter_text(e.console, "T:"), std::string(255, 'x'));
    EXPECT_EQ(e.console.screen.bells, 1U);
    // a pasted character outside code page 866 rings too and is not taken
    Entry f{
        "a\xe2\x82\xac"
        "b\r"};
    EXPECT_EQ(enter_text(f.console, "T:"), "ab");
    EXPECT_EQ(f.console.screen.bells, 1U);
}

TEST(LineEntry, WordKeysOverRussianLettersFromTheTerminal) {
    // the Russian letters separate words: the second Ctrl+Left passes them to "ab"
    Entry e{"ab \xd0\xb6\xd1\x8f cd", "\x1b[1;5D", "\x1b[1;5D", "Q", "\x1b[1;5C", "Z\r"};
    // The line is "ab", a blank, two letters, a blank, "cd". Ctrl+Left goes from 8 to 6 and then
    // to 0, where Q replaces a; Ctrl+Right goes back to 6, where Z replaces c.
    EXPECT_EQ(enter_text(e.console, "T:"), "Qb \xa6\xef Zd");
}

TEST(LineEntry, LineWrapsAtTheRightEdge) {
    Entry e{std::string(100, 'w'), "\x1b[H", "\r"};
    EXPECT_EQ(enter_text(e.console, "T:"), std::string(100, 'w'));
    // The prompt and 78 letters fill the 80 columns of row 1, and the other 22 letters go to row
    // 2.
    EXPECT_EQ(e.row(1), "T:" + std::string(78, 'w'));
    EXPECT_EQ(e.row(2), std::string(22, 'w'));
    // the cursor stood on row 1 when Enter came: the new line is row 2, over the wrapped part
    EXPECT_EQ(e.console.screen.row, 2);
    EXPECT_EQ(e.console.screen.column, 1);

    Entry f{std::string(100, 'w'), "\x1b", "", "\r"};  // Esc after its wait erases the line
    EXPECT_EQ(enter_text(f.console, "T:"), "");
    EXPECT_EQ(f.row(1), "T:");
    // Erasing must also blank the cells that the line had wrapped into.
    EXPECT_EQ(f.row(2), "");
}

TEST(LineEntry, LineEndingInTheLastColumnLeavesNoEmptyRow) {
    // the echo of column 80 leaves the cursor past the row end: Enter only moves to the next row
    Entry e{std::string(77, ' ') + "5\r"};
    // Two columns of prompt, 77 blanks and the digit make exactly 80.
    EXPECT_EQ(enter_number(e.console, "N:"), 5.0F);
    EXPECT_EQ(e.console.screen.row, 2);
    EXPECT_EQ(e.console.screen.column, 1);
    Entry f{std::string(78, 'a') + "\r", "1\r"};
    EXPECT_EQ(enter_number(f.console, "N:"), 1.0F);
    // As after a short line, only one empty row stands before "Redo from start", so the full row
    // adds none.
    EXPECT_EQ(f.row(2), "");
    EXPECT_EQ(f.row(3), "Redo from start");
    EXPECT_EQ(f.row(4), "N:1");
}

TEST(LineEntry, LineScrollsAtTheBottomOfTheScrollingArea) {
    Entry e{std::string(100, 's'), "\r"};
    move_cursor(e.console, 1, 1);
    put_text(e.console, "top");
    move_cursor(e.console, 2, 1);
    put_text(e.console, "second");
    move_cursor(e.console, 24, 1);
    // The prompt starts on the last row that scrolls. Two scrolls take it from row 24 to row 22
    // and push both "top" and "second" off the screen.
    EXPECT_EQ(enter_text(e.console, "T:"), std::string(100, 's'));
    // one scroll for the wrapped line, one for the new line after it
    EXPECT_EQ(e.row(22), "T:" + std::string(78, 's'));
    EXPECT_EQ(e.row(23), std::string(22, 's'));
    EXPECT_EQ(e.row(24), "");
    EXPECT_EQ(e.row(1), "");
    EXPECT_EQ(e.console.screen.row, 24);
    EXPECT_EQ(e.console.screen.column, 1);
}

TEST(LineEntry, PromptEndingInTheLastColumn) {
    Entry e{"ab\r"};
    move_cursor(e.console, 24, 1);
    enter_text(e.console, std::string(80, 'p'));
    // The full prompt row makes the typed text start on a new row, which scrolls once, and Enter
    // scrolls again: the prompt ends on row 22 and the text on row 23.
    EXPECT_EQ(e.row(22), std::string(80, 'p'));
    EXPECT_EQ(e.row(23), "ab");
    EXPECT_EQ(e.console.screen.row, 24);
}

TEST(LineEntry, BreakWritesAfterTheTypedTextAndEnds) {
    Entry e{"abc", "\x1b[H", "\x03xyz", "more"};
    EXPECT_THROW(enter_number(e.console, "N:"), BreakEnd);
    // Home had put the cursor under the a, yet the break text goes after the c and overwrites
    // nothing.
    EXPECT_EQ(e.row(1), "N:abc*Break*");
    EXPECT_EQ(e.row(2), "");
    EXPECT_EQ(e.console.screen.row, 1);
    // "N:abc" takes 5 columns and "*Break*" 7, so the cursor is in column 13 of the same row.
    EXPECT_EQ(e.console.screen.column, 13);
    // the keys typed after Ctrl+C are gone
    EXPECT_TRUE(e.console.keys.waiting.empty());
    // Even "more", which would have come with a later read, has been taken from the device.
    EXPECT_TRUE(e.device.pieces.empty());
}

TEST(LineEntry, RedirectedInputTakesWholeLines) {
    Entry e{"12\r\n", "x\r", "\n7\n", "a\bb\x03\r\n", std::string(300, 'L') + "\n"};
    e.device.redirected_input = true;
    EXPECT_EQ(enter_number(e.console, "N:"), 12.0F);
    // The x is refused first. The LF that opens the next read belongs to the CR before it; taken
    // as a line end of its own, it would give an empty line and so the number 0.
    EXPECT_EQ(enter_number(e.console, "N:"), 7.0F);  // CR, then LF in the next read: one end
    EXPECT_EQ(e.row(1), "N:");                       // no echo
    EXPECT_EQ(e.row(3), "");
    EXPECT_EQ(e.row(4), "Redo from start");
    EXPECT_EQ(e.row(5), "N:");
    EXPECT_EQ(enter_text(e.console, "T:"),
              "a\x08"
              "b\x03");  // no editing, no break
    // Of the 300 characters, the first 255 are returned.
    EXPECT_EQ(enter_text(e.console, "T:"), std::string(255, 'L'));
    // With no input left, the entry raises an error instead of returning 0 as for an empty line.
    EXPECT_EQ(error_of([&] { enter_number(e.console, "N:"); }), error::input_past_end);
}

TEST(LineEntry, RedirectedInputEndingInsideALine) {
    Entry e{"12"};
    e.device.redirected_input = true;
    // Digits without a line end do not count as a line, so the 12 is not returned.
    EXPECT_EQ(error_of([&] { enter_number(e.console, "N:"); }), error::input_past_end);
}

TEST(PollKey, ReturnsAtOnceAndKeepsTheOrderTyped) {
    Entry e{};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(poll_key(e.console), "");
    // The first read brings three keys, but each poll returns one, so the others have to be kept
    // for the next polls. The second read ends inside a key, which comes out only when "D"
    // completes it.
    e.device.pieces = {"ab\x1b[A", "\x1b[1;5"};
    EXPECT_EQ(poll_key(e.console), "a");
    EXPECT_EQ(poll_key(e.console), "b");
    EXPECT_EQ(poll_key(e.console), scan_key(72));
    EXPECT_EQ(poll_key(e.console), "");  // half a key: the rest is still to come
    e.device.pieces = {"D"};
    EXPECT_EQ(poll_key(e.console), scan_key(115));
    // Polling must not block, even with half a key pending.
    EXPECT_EQ(e.device.waits, 0);
}

TEST(PollKey, LoneEscComesAfterItsWait) {
    Entry e{"\x1b"};
    // The Esc may be the start of a longer key, so polls give nothing until its wait is over.
    EXPECT_EQ(poll_key(e.console), "");
    EXPECT_EQ(poll_key(e.console), "");
    wait_for_input(e.console);  // waits only the rest of the Esc wait
    EXPECT_EQ(poll_key(e.console), "\x1b");
    EXPECT_EQ(poll_key(e.console), "");
}

TEST(PollKey, RedirectedBytesAndTheirEnd) {
    Entry e{"a\x1b[A"};
    e.device.redirected_input = true;
    std::string keys;
    // Redirected bytes are not decoded into keys: the four bytes need four polls, and the sequence
    // for the Up key comes out as Esc, "[" and "A".
    for (int i = 0; i < 4; ++i) keys += poll_key(e.console);
    EXPECT_EQ(keys, "a\x1b[A");
    // Polling past the end of redirected input ends the program with status 0, where line entry
    // raises an error.
    EXPECT_EQ(end_status_of([&] { poll_key(e.console); }), 0);
}

TEST(PollKey, EndSignalEndsAWaitingLoop) {
    Entry e{};
    const EndSignalWatch watch;
    // The signal is noted before the loop starts and no keys will come, so the note is what has to
    // end it.
    note_end_signal(15);
    const auto waiting_loop = [&] {
        while (poll_key(e.console).empty()) wait_for_input(e.console);
    };
    EXPECT_EQ(end_status_of(waiting_loop), 128 + 15);
    // Takes the note back, so that later tests do not start with a signal pending.
    clear_end_notes();
}

TEST(PollKey, TerminalThatHungUpEndsTheWaitInsteadOfSpinning) {
    // No hang-up signal comes when the terminal is not the controlling one.
    for (const bool entry : {false, true}) {
        // The Esc leaves a wait of its own pending, so the hang-up is met with a key half decided.
        Entry e{"a\x1b"};
        e.device.hung_up = true;
        const int status = end_status_of([&] {
            if (entry) {
                enter_text(e.console, "T:");
            } else {
                // The loop has no exit of its own; only the exception that end_status_of turns
                // into a status gets out of it.
                for (;;) {
                    poll_key(e.console);
                    wait_for_input(e.console);
                }
            }
        });
        EXPECT_EQ(status, 128 + hangup_signal) << (entry ? "line entry" : "key loop");
    }
}

}  // namespace
}  // namespace tick
