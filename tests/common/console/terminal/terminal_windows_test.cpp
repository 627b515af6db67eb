// The Windows console layer against a real console (Wine's, on a pty): keys written into the
// console's input come back as key texts, the screen lands in the console's cells, the modes
// come back at the end, the waits end when they should, and redirected streams carry bytes.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "codepage.h"
#include "console_key.h"
#include "deadline.h"
#include "end_signal.h"
#include "key_decoder.h"
#include "terminal.h"
#include "waiter.h"

namespace tick {
namespace {

using namespace std::string_literals;
using Clock = std::chrono::steady_clock;
namespace vk = console_vk;

// Lets the tables below compute codes as int without a cast at each use.
std::string scan(int code) {
    return scan_key(static_cast<unsigned char>(code));
}

HANDLE console_input() {
    return ::GetStdHandle(STD_INPUT_HANDLE);
}

HANDLE console_output() {
    return ::GetStdHandle(STD_OUTPUT_HANDLE);
}

// Fields not set here stay zero, the hardware scan code among them, so a key has to be recognised
// from its key code, modifier state and character.
INPUT_RECORD key_record(const ConsoleKeyPress& press, bool down, WORD repeat = 1) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = repeat;
    record.Event.KeyEvent.wVirtualKeyCode = static_cast<WORD>(press.key_code);
    record.Event.KeyEvent.dwControlKeyState = press.control_state;
    record.Event.KeyEvent.uChar.UnicodeChar = static_cast<WCHAR>(press.character);
    return record;
}

// ASSERT_TRUE needs a function that returns void. On failure it leaves only feed: the test is
// marked as failed, but its body goes on.
void feed(const std::vector<INPUT_RECORD>& records) {
    DWORD written = 0;
    ASSERT_TRUE(::WriteConsoleInputW(console_input(), records.data(),
                                     static_cast<DWORD>(records.size()), &written));
}

// The keys of the records written so far: a wait for the first, then whatever else waits.
std::string keys_read(Terminal& terminal) {
    // Waits up to two seconds for the first text. An ended input gives no value and is taken as no
    // keys.
    std::string keys = terminal.read_keys(Deadline::after_ms(2000)).value_or("");
    for (;;) {
        // A deadline of zero only polls, so the loop stops at the first read that finds nothing.
        // The empty text means nothing is waiting, and no value means the input has ended.
        const auto more = terminal.read_keys(Deadline::after_ms(0));
        if (!more || more->empty()) return keys;
        keys += *more;
    }
}

// Gives each test a real console with an empty input queue, or skips it.
class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DWORD mode = 0;
        // GetConsoleMode fails on a handle that is no console, such as a pipe or a file, so these
        // tests are skipped rather than failed there. The flush after it drops records left by an
        // earlier test, which would otherwise be read as this test's keys.
        if (!::GetConsoleMode(console_input(), &mode)) GTEST_SKIP() << "no console";
        ::FlushConsoleInputBuffer(console_input());
    }
};

// The expected text is a std::string because it can hold zero bytes.
struct KeyCase {
    ConsoleKeyPress press;
    std::string key;
};

// The whole list of the PC keyboard's codes, through the console's input and the terminal.
TEST_F(ConsoleTest, KeysWrittenIntoTheConsoleComeBackAsTheirKeyTexts) {
    constexpr unsigned shift = console_state::shift;
    constexpr unsigned ctrl = console_state::left_ctrl;
    constexpr unsigned alt = console_state::left_alt;
    std::vector<KeyCase> cases;
    for (int n = 1; n <= 12; ++n) {
        const unsigned key = vk::f1 + static_cast<unsigned>(n - 1);
        // F11 and F12 do not continue the runs of F1 to F10, hence the second formula in each
        // line. Plain F10 gives 58 + 10 = 68, while plain F11 gives 122 + 11 = 133; with Alt they
        // give 113 and 139.
        const int plain = n <= 10 ? 58 + n : 122 + n;
        const int shifted = n <= 10 ? 83 + n : 124 + n;
        const int with_ctrl = n <= 10 ? 93 + n : 126 + n;
        const int with_alt = n <= 10 ? 103 + n : 128 + n;
        cases.push_back({{key, 0, 0}, scan(plain)});
        cases.push_back({{key, shift, 0}, scan(shifted)});
        cases.push_back({{key, ctrl, 0}, scan(with_ctrl)});
        cases.push_back({{key, alt, 0}, scan(with_alt)});
    }
    // Entries with key code 0 carry a character alone, which is turned into its code page byte;
    // the euro sign has none there and gives two zero bytes. Escape is the reverse, known by its
    // key code with no character. Shift+Tab and Alt with minus or equals do carry a character, yet
    // must give the scan code.
    const KeyCase named[] = {
        {{vk::home, 0, 0}, scan(71)},        {{vk::up, 0, 0}, scan(72)},
        {{vk::page_up, 0, 0}, scan(73)},     {{vk::left, 0, 0}, scan(75)},
        {{vk::right, 0, 0}, scan(77)},       {{vk::end, 0, 0}, scan(79)},
        {{vk::down, 0, 0}, scan(80)},        {{vk::page_down, 0, 0}, scan(81)},
        {{vk::insert, 0, 0}, scan(82)},      {{vk::del, 0, 0}, scan(83)},
        {{vk::tab, shift, u'\t'}, scan(15)}, {{vk::print_screen, ctrl, 0}, scan(114)},
        {{vk::left, ctrl, 0}, scan(115)},    {{vk::right, ctrl, 0}, scan(116)},
        {{vk::end, ctrl, 0}, scan(117)},     {{vk::page_down, ctrl, 0}, scan(118)},
        {{vk::home, ctrl, 0}, scan(119)},    {{vk::page_up, ctrl, 0}, scan(132)},
        {{vk::minus, alt, u'-'}, scan(130)}, {{vk::equals, alt, u'='}, scan(131)},
        {{vk::escape, 0, 0}, "\x1b"},        {{vk::enter, 0, u'\r'}, "\r"},
        {{vk::backspace, 0, u'\b'}, "\x08"}, {{vk::tab, 0, u'\t'}, "\t"},
        {{0x43, ctrl, u'\x03'}, "\x03"},     {{0x32, ctrl | shift, 0}, scan(3)},
        {{0, 0, u'\x416'}, "\x86"},          {{0, 0, u'\x451'}, "\xf1"},
        {{0, 0, u'\x20ac'}, "\0\0"s},        {{0x41, 0, u'a'}, "a"},
    };
    cases.insert(cases.end(), std::begin(named), std::end(named));
    const std::string alt_letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
    // Paired with alt_letters by index. The codes follow the three letter rows of the keyboard
    // with gaps between them: Q to P are 16 to 25, A to L are 30 to 38, Z to M are 44 to 50.
    const int alt_codes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                             33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    for (std::size_t i = 0; i < alt_letters.size(); ++i) {
        const unsigned key = static_cast<unsigned char>(alt_letters[i]);
        // A letter's virtual key code is its capital in ASCII, while the character with Alt held
        // is the small letter. Alt+Q is thus sent as key 'Q' with character 'q', and must give
        // scan code 16, not "q".
        cases.push_back({{key, alt, static_cast<char16_t>(key - 'A' + 'a')}, scan(alt_codes[i])});
    }
    for (int d = 0; d <= 9; ++d) {
        // Zero comes after 9 on the keyboard row, so Alt+1 to Alt+9 give 120 to 128 and Alt+0
        // gives 129.
        cases.push_back(
            {{vk::digit_0 + static_cast<unsigned>(d), alt, static_cast<char16_t>('0' + d)},
             scan(d == 0 ? 129 : 119 + d)});
    }

    Terminal terminal;
    ASSERT_FALSE(terminal.redirected().input);
    for (const auto& c : cases) {
        // A modifier key of its own goes down before the key and up after it, as Wine's and
        // Windows' consoles both report it.
        feed({key_record({0x10, console_state::shift, 0}, true), key_record(c.press, true),
              key_record(c.press, false), key_record({0x10, 0, 0}, false)});
        // The texts must be equal, so the Shift records and the key's release may add nothing. The
        // Shift record also precedes presses whose own state has no Shift, and these must still
        // give the plain key: the state counts from the press's own record.
        EXPECT_EQ(keys_read(terminal), c.key)
            << "key code " << c.press.key_code << " state " << c.press.control_state;
    }
}

TEST_F(ConsoleTest, RecordsThatAreNoKeyPressesAreReadAndDropped) {
    Terminal terminal;
    INPUT_RECORD focus{};
    focus.EventType = FOCUS_EVENT;
    INPUT_RECORD mouse{};
    mouse.EventType = MOUSE_EVENT;
    INPUT_RECORD menu{};
    menu.EventType = MENU_EVENT;
    feed({focus, mouse, menu, key_record({0x41, 0, u'a'}, false),
          key_record({0, 0, 0}, true) /* Home and End under Wine */});
    // An empty text is expected, not a missing value, which would mean that the input has ended.
    EXPECT_EQ(terminal.read_keys(Deadline::after_ms(0)), std::string());
    DWORD left = 1;
    // The records must also have left the console's queue. The input handle stays signalled while
    // unread records remain, so one left behind would end later waits at once.
    ASSERT_TRUE(::GetNumberOfConsoleInputEvents(console_input(), &left));
    EXPECT_EQ(left, 0U);
    // Several keys in one read, and a key held down that repeats.
    feed({key_record({0x41, 0, u'a'}, true), key_record({0x42, 0, u'b'}, true, 3),
          key_record({vk::right, 0, 0}, true)});
    // The repeat count of 3 in a single record becomes three letters.
    EXPECT_EQ(keys_read(terminal), "abbb" + scan(77));
}

// The report's wait ends on any key press, one that gives no key text too: the read returns for
// it, and the press is noted. A modifier or lock key alone is none; a discard forgets a press.
TEST_F(ConsoleTest, AKeyPressWithoutAKeyTextIsNotedAndAModifierAloneIsNot) {
    Terminal terminal;
    feed({key_record({vk::shift, console_state::shift, 0}, true),
          key_record({vk::caps_lock, 0, 0}, true), key_record({vk::shift, 0, 0}, false)});
    // The releases and lone modifiers give no text, so the result is empty; the next check tells
    // this apart from a press without a text, which also reads as empty.
    EXPECT_EQ(terminal.read_keys(Deadline::after_ms(200)), std::string());
    EXPECT_FALSE(terminal.take_key_press());
    constexpr unsigned ctrl = console_state::left_ctrl;
    // Ctrl+Up has no key text, so the press shows only in the early return and in the note.
    feed({key_record({vk::control, ctrl, 0}, true), key_record({vk::up, ctrl, 0}, true),
          key_record({vk::up, ctrl, 0}, false), key_record({vk::control, 0, 0}, false)});
    const auto start = Clock::now();
    EXPECT_EQ(terminal.read_keys(Deadline::after_ms(5000)), std::string());
    // The limit lies below the read's own five seconds, so a read that merely ran out of time
    // fails here.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
    EXPECT_TRUE(terminal.take_key_press());
    // Taking the press also clears it, so a single press is reported once.
    EXPECT_FALSE(terminal.take_key_press());
    feed({key_record({vk::enter, console_state::left_alt, u'\r'}, true)});
    // Alt+Enter gives no text either. The discard comes before any read, so it has to empty the
    // console's queue as well; otherwise the next read would find the press and note it.
    terminal.discard_keys();
    EXPECT_EQ(terminal.read_keys(Deadline::after_ms(0)), std::string());
    EXPECT_FALSE(terminal.take_key_press());
}

TEST_F(ConsoleTest, AResizeEndsTheWaitWithTheEmptyTextOnce) {
    Terminal terminal;
    EXPECT_FALSE(terminal.look_at_window().resized);
    INPUT_RECORD resize{};
    // Only the record is written and the window keeps its size, so the resize must be noticed from
    // the event and not by comparing sizes.
    resize.EventType = WINDOW_BUFFER_SIZE_EVENT;
    resize.Event.WindowBufferSizeEvent.dwSize = {100, 30};
    feed({resize});
    const auto start = Clock::now();
    // This deadline never passes, so the resize record itself has to end the read.
    EXPECT_EQ(terminal.read_keys(Deadline()), std::string());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(terminal.look_at_window().resized);
    // Looking at the window takes the resize, so one event leads to one repaint and not to one at
    // each later look.
    EXPECT_FALSE(terminal.look_at_window().resized);
}

TEST_F(ConsoleTest, TheBreakIsCtrlCAndWakesAWaitOnTheKeys) {
    Terminal terminal;
    for (const DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
        feed({key_record({0x41, 0, u'a'}, true)});
        // Group 0 stands for the processes that share this console, this test included. The
        // default handling of either event ends the process, so a handler must be in place before
        // this call.
        if (!::GenerateConsoleCtrlEvent(event, 0)) {
            // Wine sends no Ctrl+Break to a process group of 0; Windows does.
            EXPECT_EQ(event, DWORD{CTRL_BREAK_EVENT});
            ::FlushConsoleInputBuffer(console_input());
            // The letter fed above has been flushed, so it cannot show up in a later read.
            continue;
        }
        // The serial line waits on the keys' handle and the wake: the break makes one ready.
        const HANDLE watched[] = {
            reinterpret_cast<HANDLE>(terminal.key_handle()),  // NOLINT(performance-no-int-to-ptr)
            reinterpret_cast<HANDLE>(end_signal_wake())};     // NOLINT(performance-no-int-to-ptr)
        // The result is WAIT_OBJECT_0 plus the index of the ready handle, so 0 or 1 is success. A
        // timeout and a failed wait both return larger values.
        EXPECT_LT(::WaitForMultipleObjects(2, watched, FALSE, 5000), WAIT_OBJECT_0 + 2) << event;
        // The key typed before it comes first.
        std::string got;
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        // The console reports the break on a thread of its own, so the letter and the break may
        // come in separate reads. The loop gathers both bytes, with a limit of its own so that a
        // lost break fails the test instead of hanging it.
        while (got.size() < 2 && Clock::now() < deadline)
            got += terminal.read_keys(Deadline::after_ms(100)).value();
        EXPECT_EQ(got, "a\x03") << event;
        // A break arrives as the key text of Ctrl+C and must not also count as a signal to end the
        // program.
        EXPECT_EQ(pending_end_signal(), 0);
    }
}

TEST_F(ConsoleTest, WaitsLastUntilTheirDeadlineOrAnEndSignal) {
    Terminal terminal;
    const auto start = Clock::now();
    EXPECT_EQ(terminal.read_keys(Deadline::after_ms(200)), std::string());
    // Only the lower limit is checked, since a busy machine may wake the thread late.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));
    // The pause of a run waits on the wake alone, as long as its deadline.
    const auto deadline = Deadline::after(std::chrono::milliseconds(100));
    // A wake can fire before the deadline and would stay ready, making the loop spin, so it is
    // taken before waiting again. The deadline is a fixed point in time, so further rounds do not
    // lengthen the pause.
    while (wait_for({.device = {}, .keys = no_handle, .wake = true, .until = deadline}) !=
           Fired::deadline) {
        take_wakes();
    }
    EXPECT_TRUE(deadline.passed());
    EXPECT_EQ(terminal.read_keys(Deadline::after(std::chrono::milliseconds(30))), std::string());

    // An end signal, from another thread as the console's control handler gives it, ends the
    // waits without an end at once.
    std::thread signal([] {
        // The delay gives the main thread time to enter its wait, so that the signal has to wake a
        // read already in progress.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        note_end_signal(hangup_signal);
    });
    const auto waited = Clock::now();
    EXPECT_EQ(terminal.read_keys(Deadline()), std::string());
    signal.join();
    // The read shows the signal only by returning an empty text. The signal itself stays pending
    // after it, so a caller must ask for it to tell it from an ordinary empty read.
    EXPECT_EQ(pending_end_signal(), hangup_signal);
    EXPECT_LT(Clock::now() - waited, std::chrono::seconds(5));
}

TEST_F(ConsoleTest, ModesAndTheCursorComeBackAtTheEnd) {
    DWORD input_before = 0;
    DWORD output_before = 0;
    CONSOLE_CURSOR_INFO cursor_before{};
    ASSERT_TRUE(::GetConsoleMode(console_input(), &input_before));
    ASSERT_TRUE(::GetConsoleMode(console_output(), &output_before));
    ASSERT_TRUE(::GetConsoleCursorInfo(console_output(), &cursor_before));
    {
        // The inner block ends the terminal's life before the second look at the console, since
        // its destructor is what puts the modes back.
        Terminal terminal;
        DWORD mode = 0;
        ASSERT_TRUE(::GetConsoleMode(console_input(), &mode));
        // With these modes off, the console does not turn Ctrl+C into an event, gather lines,
        // echo, select text with the mouse or send keys as escape sequences. Window input must be
        // on, or resize records would not arrive.
        EXPECT_EQ(mode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                          ENABLE_QUICK_EDIT_MODE | ENABLE_VIRTUAL_TERMINAL_INPUT),
                  0U);
        EXPECT_NE(mode & ENABLE_WINDOW_INPUT, 0U);
        Screen screen;
        // Hiding the cursor gives the destructor a change to undo; otherwise the cursor checks
        // below could pass without any restoring.
        screen.cursor_shape = CursorShape::hidden;
        RenderState state;
        terminal.draw(screen, state);
    }
    DWORD input_after = 0;
    DWORD output_after = 0;
    CONSOLE_CURSOR_INFO cursor_after{};
    ASSERT_TRUE(::GetConsoleMode(console_input(), &input_after));
    ASSERT_TRUE(::GetConsoleMode(console_output(), &output_after));
    ASSERT_TRUE(::GetConsoleCursorInfo(console_output(), &cursor_after));
    // Windows needs the extended flag to change quick edit mode, so it may be set afterwards
    // although the modes it governs are back. It is left out of the comparison on both sides.
    EXPECT_EQ(input_after & ~DWORD{ENABLE_EXTENDED_FLAGS},
              input_before & ~DWORD{ENABLE_EXTENDED_FLAGS});
    EXPECT_EQ(output_after, output_before);
    EXPECT_EQ(cursor_after.bVisible, cursor_before.bVisible);
    EXPECT_EQ(cursor_after.dwSize, cursor_before.dwSize);
}

// The console's cells of one row of the window, from its left.
std::vector<CHAR_INFO> shown_row(int row, int columns) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(::GetConsoleScreenBufferInfo(console_output(), &info));
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(columns));
    SMALL_RECT place{info.srWindow.Left, static_cast<SHORT>(info.srWindow.Top + row - 1),
                     static_cast<SHORT>(info.srWindow.Left + columns - 1),
                     static_cast<SHORT>(info.srWindow.Top + row - 1)};
    EXPECT_TRUE(::ReadConsoleOutputW(console_output(), cells.data(),
                                     {static_cast<SHORT>(columns), 1}, {0, 0}, &place));
    return cells;
}

TEST_F(ConsoleTest, TheScreenLandsInTheConsolesCells) {
    Terminal terminal;
    const auto size = terminal.look_at_window().size;
    // The cells checked below reach row 3 and column 9.
    ASSERT_GE(size.rows, 3);
    ASSERT_GE(size.columns, 10);
    Screen screen;
    const std::string text = "\x8f\xe0\xa8\xa2\xa5\xe2\x01\xdb";  // Privet, a smiley, a block
    for (std::size_t i = 0; i < text.size(); ++i) {
        cell_at(screen, 2, static_cast<int>(i) + 1) =
            Cell{static_cast<unsigned char>(text[i]), 14, 1};
    }
    cell_at(screen, 3, 1) = Cell{'B', 16 + 12, 2};  // blinking light red on green
    screen.row = 3;
    screen.column = 5;
    screen.cursor_shape = CursorShape::block;
    RenderState state;
    // Asks for a whole paint at the window's real size, so the result does not depend on what the
    // console showed before.
    force_repaint(state, size.rows, size.columns);
    terminal.draw(screen, state);

    // One column more than the text, to see that the cell after it is blank.
    const auto row = shown_row(2, static_cast<int>(text.size()) + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(static_cast<char32_t>(row[i].Char.UnicodeChar),
                  glyph_of(static_cast<unsigned char>(text[i])))
            << i;
        // A console attribute holds the foreground in its low four bits and the background in the
        // next four: 14 on 1 is 14 + 16 = 30.
        EXPECT_EQ(row[i].Attributes, 14 | (1 << 4)) << i;
    }
    EXPECT_EQ(row[text.size()].Char.UnicodeChar, L' ');
    const auto blinking = shown_row(3, 1);
    EXPECT_EQ(blinking[0].Char.UnicodeChar, L'B');
    // Colour 28 is 16 for blinking plus 12. Only the 12 reaches the attribute; a 16 let through
    // would fall into the background bits.
    EXPECT_EQ(blinking[0].Attributes, 12 | (2 << 4));
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(console_output(), &info));
    // The console counts the cursor from 0 within its buffer, so column 5 and row 3 become 4 and 2
    // from the window's corner.
    EXPECT_EQ(info.dwCursorPosition.X - info.srWindow.Left, 4);
    EXPECT_EQ(info.dwCursorPosition.Y - info.srWindow.Top, 2);
    CONSOLE_CURSOR_INFO cursor{};
    ASSERT_TRUE(::GetConsoleCursorInfo(console_output(), &cursor));
    EXPECT_TRUE(cursor.bVisible);
    // The size is the filled part of the cell in percent, so a block is 100.
    EXPECT_EQ(cursor.dwSize, 100U);

    // Only what changed is written; the rest stays as it was.
    cell_at(screen, 2, 1) = Cell{'X', 7, 0};
    screen.cursor_shape = CursorShape::hidden;
    terminal.draw(screen, state);
    const auto changed = shown_row(2, 2);
    EXPECT_EQ(changed[0].Char.UnicodeChar, L'X');
    EXPECT_EQ(changed[0].Attributes, 7);
    // The neighbour was not touched and must still show its letter from the first draw.
    EXPECT_EQ(static_cast<char32_t>(changed[1].Char.UnicodeChar), glyph_of(0xe0));
    ASSERT_TRUE(::GetConsoleCursorInfo(console_output(), &cursor));
    EXPECT_FALSE(cursor.bVisible);

    // The last draw hid the cursor; finishing must show it again while the terminal object still
    // lives.
    terminal.draw_finish();
    ASSERT_TRUE(::GetConsoleCursorInfo(console_output(), &cursor));
    EXPECT_TRUE(cursor.bVisible);
}

// Standard streams that are no console, swapped in for one test.
class RedirectedTest : public ::testing::Test {
  protected:
    // Runs even when an ASSERT has left the test early, so later tests do not inherit handles to
    // closed pipes.
    void TearDown() override {
        ::SetStdHandle(STD_INPUT_HANDLE, input_);
        ::SetStdHandle(STD_OUTPUT_HANDLE, output_);
    }

    // Member initialisers run when the fixture is built, before the test body swaps the streams,
    // so these are the original handles.
    HANDLE input_ = ::GetStdHandle(STD_INPUT_HANDLE);
    HANDLE output_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
};

TEST_F(RedirectedTest, KeysAndOutputAreBytesAsTheyAre) {
    // Holds bytes that text mode or key decoding would change: line ends of three kinds, 0x1a, a
    // zero byte, 0xff, the break's 3 and an arrow key's escape sequence. The s suffix keeps what
    // follows the zero byte.
    const std::string bytes = "A\r\nB\nC\rD\x1a\0E\xff\x03\x1b[A\n"s;
    HANDLE keys_read_end = nullptr;
    HANDLE keys_write_end = nullptr;
    HANDLE screen_read_end = nullptr;
    HANDLE screen_write_end = nullptr;
    ASSERT_TRUE(::CreatePipe(&keys_read_end, &keys_write_end, nullptr, 0));
    // The output is read only after the terminal is gone, so the pipe needs room for all of it, or
    // the write would block for good.
    ASSERT_TRUE(::CreatePipe(&screen_read_end, &screen_write_end, nullptr, 1 << 16));
    ::SetStdHandle(STD_INPUT_HANDLE, keys_read_end);
    ::SetStdHandle(STD_OUTPUT_HANDLE, screen_write_end);
    {
        // Built after the swap, so that it finds the pipes as its standard streams.
        Terminal terminal;
        EXPECT_TRUE(terminal.redirected().input);
        EXPECT_TRUE(terminal.redirected().output);
        // An anonymous pipe's handle cannot be waited on for arriving data, so there is none to
        // offer to a combined wait.
        EXPECT_EQ(terminal.key_handle(), no_handle);
        // Nothing has come yet: a bounded wait ends empty.
        EXPECT_EQ(terminal.read_keys(Deadline::after_ms(50)), std::string());
        // Writes after a pause, so the endless read below starts on an empty pipe. Closing the
        // write end afterwards is what ends that loop; without it the last read would never
        // return.
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            DWORD written = 0;
            ::WriteFile(keys_write_end, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                        nullptr);
            ::CloseHandle(keys_write_end);
        });
        std::string got;
        for (;;) {
            const auto piece = terminal.read_keys(Deadline());
            // No value marks the end of the input. An empty piece is not the end and just adds
            // nothing.
            if (!piece) break;
            got += *piece;
        }
        writer.join();
        EXPECT_EQ(got, bytes);
        // The end is lasting: a later read reports it again instead of an empty text.
        EXPECT_EQ(terminal.read_keys(Deadline::after_ms(0)), std::nullopt);

        // A lone line feed must gain no carriage return, and the two bytes of the UTF-8 letter
        // must pass unconverted.
        terminal.write("one\r\ntwo\n\xd0\x96");
    }
    ::CloseHandle(screen_write_end);
    char out[64];
    DWORD n = 0;
    // The 11 bytes are already in the pipe, so a single read gets them all. With the write end
    // closed it cannot block, even if nothing was written.
    ASSERT_TRUE(::ReadFile(screen_read_end, out, sizeof out, &n, nullptr));
    EXPECT_EQ(std::string(out, n), "one\r\ntwo\n\xd0\x96");
    ::CloseHandle(screen_read_end);
    ::CloseHandle(keys_read_end);
}

}  // namespace
}  // namespace tick
