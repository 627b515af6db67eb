#include "console.h"

#include <gtest/gtest.h>

#include <limits>

#include "codepage.h"
#include "fake_device.h"
#include "program_end.h"
#include "run_time_error.h"
#include "screen_text.h"
#include "terminal_replay.h"

namespace tick {
namespace {

using test::FakeDevice;
using test::row_text;

TEST(Console, NothingIsDrawnBeforeTheFirstClearScreen) {
    FakeDevice device;
    Console console(device);
    put_text(console, "before", true);
    flush(console);
    EXPECT_EQ(device.written, "");
    clear_screen(console);
    put_text(console, "after");
    flush(console);
    test::TerminalReplay terminal;
    terminal.feed(device.written);
    EXPECT_EQ(terminal.at(1, 1).character, U'a');
    device.written.clear();
    flush(console);
    EXPECT_EQ(device.written, "");
    device.resized = true;
    flush(console);
    EXPECT_GT(device.written.size(), 2000U);  // a resize repaints every cell
}

TEST(Console, RedirectedOutputWritesPlainTextWithTheColumnRules) {
    FakeDevice device;
    device.redirected_output = true;
    Console console(device);
    clear_screen(console);
    set_colour(console, 12);
    move_cursor(console, 5, 5);
    put_text(console, cp866_from_utf8("Порт: COM"));
    put_number(console, 1, true);
    put_text(console, "ab");
    tab_to(console, 30);
    put_text(console, std::string(34, 'r'));
    put_number(console, 65535);
    put_text(console, std::string(10, 'q'));  // ends in column 80
    put_number(console, 2);                   // past the row end: a new line first
    tab_to(console, 5);
    end_line(console);
    flush(console);
    EXPECT_EQ(device.written,
              "\x8F\xAE\xE0\xE2: COM 1 \r\n"
              "ab" +
                  std::string(27, ' ') + std::string(34, 'r') + " 65535 " + std::string(10, 'q') +
                  "\r\n 2  \r\n");
    // The screen only took the operations that act on it.
    EXPECT_EQ(console.screen.row, 5);
    EXPECT_EQ(console.screen.foreground, 12);
    EXPECT_EQ(row_text(console.screen, 1), "");
}

TEST(Console, RedirectedOutputTabToFromPastTheTarget) {
    FakeDevice device;
    device.redirected_output = true;
    Console console(device);
    put_text(console, std::string(31, 'a'));
    tab_to(console, 30);
    put_text(console, "b");
    flush(console);
    EXPECT_EQ(device.written, std::string(31, 'a') + "\r\n" + std::string(29, ' ') + "b");
    tab_to(console, std::numeric_limits<int>::min());  // the target is column 1
    flush(console);
    EXPECT_EQ(device.written.substr(device.written.size() - 2), "\r\n");
}

TEST(Console, RedirectedOutputGoesOutInOneWriteAtEachFlush) {
    FakeDevice device;
    device.redirected_output = true;
    Console console(device);
    clear_screen(console);
    std::string expected;
    for (int row = 1; row <= 24; ++row) {
        put_text(console, "No");
        put_number(console, static_cast<float>(row));
        tab_to(console, 20);
        write_characters(console, "\tvalue");
        end_line(console);
        // The tab stop at column 20, then the tab on to column 25.
        std::string text = "No " + std::to_string(row) + " ";
        expected += text + std::string(24 - text.size(), ' ') + "value\r\n";
    }
    EXPECT_EQ(device.writes, 0);
    flush(console);
    EXPECT_EQ(device.writes, 1);
    EXPECT_EQ(device.written, expected);
    flush(console);  // nothing held: nothing written
    EXPECT_EQ(device.writes, 1);

    // Output that goes on without a flush is not held without bound, and keeps its order.
    const std::string line(79, 'x');
    for (int n = 0; n < 1000; ++n) put_text(console, line, true);
    EXPECT_GE(device.writes, 2);
    EXPECT_LE(device.writes, 3);
    // The program's end sends the rest.
    finish_console(console);
    std::string lines;
    for (int n = 0; n < 1000; ++n) lines += line + "\r\n";
    EXPECT_EQ(device.written, expected + lines);
}

}  // namespace
}  // namespace tick
