/*
 * Runs small bodies under run_program and checks the exit status and the fatal report that follow
 * from how each body ends, by a returned RunEnd or by an exception. An error is reported through
 * the console, on the screen or as plain text when output is redirected, and then a key is waited
 * for unless input is redirected. FakeDevice supplies the scripted keys and collects the bytes
 * written, so its pieces have to stand in the order in which the pause and the key wait read them.
 */
#include "run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "console.h"
#include "fake_device.h"
#include "fatal_error.h"
#include "program_end.h"
#include "run_time_error.h"
#include "screen_text.h"
#include "terminal_keys.h"
#include "terminal_replay.h"

namespace tick {
namespace {

using namespace std::chrono_literals;
using test::FakeDevice;
using test::row_text;

TEST(FatalReport, OnTheScreenBelowTheProgramsOutputThenKeyWait) {
    FakeDevice device;
    device.pieces = {"typed ahead", "", "k"};  // the pause discards what was typed before it
    Console console(device);
    clear_screen(console);
    put_text(console, "shown", true);
    put_text(console, "half");
    // The cursor is parked far below, and the body then moves it back behind "half" in row 2. The
    // report goes by the cursor at the time of the error: it starts in row 3, leaves row 4 blank,
    // prompts in row 5 and ends at row 6, column 1.
    move_cursor(console, 25, 1);
    const int status = run_program(console, "TICKSET2", [&]() -> RunEnd {
        move_cursor(console, 2, 5);
        raise_error(error::file_not_found);
    });
    EXPECT_EQ(status, error::file_not_found);
    EXPECT_EQ(row_text(console.screen, 1), "shown");
    EXPECT_EQ(row_text(console.screen, 2), "half");
    // The first 38 characters end with the a of "address". The address itself varies, so the next
    // check covers just its length, nine characters.
    const std::string report = row_text(console.screen, 3);
    EXPECT_EQ(report.substr(0, 38), "File not found in module TICKSET2 at a");
    EXPECT_EQ(report.size(),
              std::string("File not found in module TICKSET2 at address ").size() + 9);
    EXPECT_EQ(row_text(console.screen, 4), "");
    EXPECT_EQ(row_text(console.screen, 5), "Hit any key to return to system");
    EXPECT_EQ(console.screen.row, 6);
    EXPECT_EQ(console.screen.column, 1);
    EXPECT_TRUE(device.pieces.empty());  // the key waited for was taken
    // The terminal got the screen and then the cursor back.
    test::TerminalReplay terminal;
    terminal.feed(device.written);
    EXPECT_TRUE(terminal.cursor_visible);
    EXPECT_EQ(terminal.row, 6);
    EXPECT_EQ(terminal.at(5, 1).character, U'H');
}

TEST(FatalReport, BeforeAnythingWasDrawnGoesAtTheTerminalsCursor) {
    FakeDevice device;
    device.pieces = {"", "x"};
    Console console(device);
    const int status = run_program(console, "TICKGFXR",
                                   []() -> RunEnd { raise_error(error::bad_file_name_or_number); });
    EXPECT_EQ(status, error::bad_file_name_or_number);
    // Position 0 shows that no clearing or cursor movement comes before the report: it opens with
    // a line end from wherever the terminal's cursor stands.
    ASSERT_EQ(device.written.rfind("\r\nBad file name or number in module TICKGFXR at address ", 0),
              0U);
    EXPECT_NE(device.written.find("\r\n\r\nHit any key to return to system\r\n"),
              std::string::npos);
    EXPECT_NE(device.written.find("\x1b[?25h"), std::string::npos);
}

// The report's wait ends on any key, one that gives no key text too, and after the pause, which
// discards every key typed during it.
TEST(FatalReport, AnyKeyEndsTheWait) {
    const std::string keys[] = {
        "\x1b[1;5A",     // Ctrl+Up
        "\x1b[1;5B",     // Ctrl+Down
        "\x1b[1;3A",     // Alt+Up
        "\x1b[1;3D",     // Alt+Left
        "\x1b[1;3H",     // Alt+Home
        "\x1b\r",        // Alt+Enter
        "\x1b\x7f",      // Alt+Backspace
        "\x1b,",         // Alt+comma
        "\x1b[2;5~",     // Ctrl+Ins
        "\x1b[3;5~",     // Ctrl+Del
        "\x1b[E",        // keypad 5
        "\x1b\t",        // Esc and Tab together: Alt+Tab
        "\x1b[27;5;9~",  // xterm's Ctrl+Tab
        "k",
    };
    for (const auto& key : keys) {
        FakeDevice device;
        device.pieces = {"", key};
        Console console(device);
        EXPECT_EQ(run_program(console, "TICKSET2",
                              []() -> RunEnd { raise_error(error::file_not_found); }),
                  error::file_not_found);
        // An empty script proves that the key was read; the status alone would be the same without
        // a wait.
        EXPECT_TRUE(device.pieces.empty()) << key;
    }
}

// A terminal on which an Esc is typed just before the report's pause ends, and then a key.
class LateEscDevice : public FakeDevice {
  public:
    // Set by the first read without a time limit, which is the report's key wait. Another such
    // read throws ScriptEnded, so a wait that misses the key fails instead of hanging.
    bool key_taken = false;

    // The bytes go through read_terminal_keys with the same keys_ on each call, so an Esc from one
    // call can still be pending at the next.
    std::optional<std::string> read_keys(const Deadline& deadline) override {
        const auto read_bytes = [this](const Deadline& until) -> std::optional<std::string> {
            if (!until.bounded()) {
                if (key_taken) throw test::ScriptEnded{};
                key_taken = true;
                return "k";
            }
            const auto left = until.left();
            if (!esc_typed) {
                esc_typed = true;
                // Wakes 40 ms before the limit: with 500 ms left it sleeps 460 and then hands over
                // a lone Esc, which may still be the start of a longer sequence when the pause
                // ends.
                std::this_thread::sleep_for(left > 40ms ? left - 40ms : left);
                return "\x1b";
            }
            std::this_thread::sleep_for(left);
            return "";
        };
        return read_terminal_keys(keys_, deadline, read_bytes);
    }
    bool take_key_press() override { return std::exchange(keys_.pressed, false); }
    void discard_keys() override { discard_begun(keys_); }

  private:
    TerminalKeys keys_;
    bool esc_typed = false;
};

TEST(FatalReport, ThePauseDiscardsAnEscStillInsideItsWait) {
    LateEscDevice device;
    Console console(device);
    EXPECT_EQ(
        run_program(console, "TICKSET2", []() -> RunEnd { raise_error(error::file_not_found); }),
        error::file_not_found);
    EXPECT_TRUE(device.key_taken);  // the Esc did not end the wait
}

TEST(FatalReport, RedirectedWritesTheReportAndDoesNotWait) {
    for (const bool input_only : {true, false}) {
        FakeDevice device;
        device.redirected_input = true;
        // Input is redirected in both rounds, output in the second alone. Neither round may read
        // the waiting "k".
        device.redirected_output = !input_only;
        device.pieces = {"k"};
        Console console(device);
        clear_screen(console);
        const int status = run_program(console, "TICKSET2", [&]() -> RunEnd {
            put_text(console, "partial");
            raise_error(error::input_past_end);
        });
        EXPECT_EQ(status, error::input_past_end);
        EXPECT_EQ(device.reads, 0);
        if (input_only) {
            EXPECT_EQ(row_text(console.screen, 2).substr(0, 22), "Input past end of file");
        } else {
            EXPECT_EQ(
                device.written.rfind("partial\r\nInput past end of file in module TICKSET2", 0),
                0U);
            EXPECT_EQ(device.written.find('\x1b'), std::string::npos);
            EXPECT_EQ(device.written.substr(device.written.size() - 2), "\r\n");
        }
    }
}

TEST(RunProgram, EndsAndTheirStatuses) {
    FakeDevice device;
    // The pairs serve BreakEnd, the returned `broken` and bad_alloc, in that order. The first two
    // runs read nothing, so a run that took a piece too many would leave a later one short.
    device.pieces = {"", "k", "", "k", "", "k"};  // each report that waits: its pause, a key
    Console console(device);
    EXPECT_EQ(run_program(console, "TICKSET2", [] { return RunEnd::done; }), 0);
    // 143 is 128 + 15, the status of an end by signal 15, and it passes through unchanged.
    EXPECT_EQ(run_program(console, "TICKSET2", []() -> RunEnd { throw ProgramEnd{143}; }), 143);
    EXPECT_EQ(device.reads, 0);
    clear_screen(console);
    put_text(console, "12*Break*");
    // The break's text is already on the screen, so the prompt follows in the next row with no
    // blank row between; 130 is 128 + 2.
    EXPECT_EQ(run_program(console, "TICKSET2", []() -> RunEnd { throw BreakEnd{}; }), 130);
    EXPECT_EQ(row_text(console.screen, 2), "Hit any key to return to system");
    // A run that the break ended returns so: its report is written, the key wait follows.
    EXPECT_EQ(run_program(console, "TICKSET2", [] { return RunEnd::broken; }), 130);
    EXPECT_EQ(run_program(console, "TICKSET2", []() -> RunEnd { throw std::bad_alloc(); }),
              error::out_of_memory);
}

}  // namespace
}  // namespace tick
