#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "cell_runs.h"
#include "console_output_windows.h"
#include "console_text_windows.h"
#include "end_signal.h"
#include "input_reader_windows.h"
#include "key_decoder.h"
#include "key_records_windows.h"
#include "terminal.h"
#include "waiter.h"

namespace tick {

namespace {

// The console's control handler runs on a thread of its own and reaches only this (and the
// end signal's note and wake): the break it noted.
std::atomic<bool> break_pending{false};

// Windows ends the process about 5 s after a closed window's event; the handler keeps it alive
// this long for the main thread to deliver whole frames, restore the console and end itself.
constexpr DWORD close_grace_ms = 4000;

// The size of the console's cursor while overwriting and while inserting, in percent of a cell.
constexpr DWORD underline_size = 25;
constexpr DWORD block_size = 100;

BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: {
            // The break: read_keys gives it as Ctrl+C's key text. (With processed input off,
            // Windows reports Ctrl+C as a key record and only Ctrl+Break comes here; Wine sends
            // Ctrl+C here too.) Every wait for keys watches the wake beside the keys.
            break_pending = true;
            wake_waits();
            return TRUE;
        }
        case CTRL_CLOSE_EVENT:
            // As a hang-up: the program ends between two frames with its own status. Returning
            // would end the process at once, so the handler only waits; the process's end ends
            // it.
            note_end_signal(hangup_signal);
            ::Sleep(close_grace_ms);
            return TRUE;
        default:
            return FALSE;
    }
}

bool is_console(HANDLE handle, DWORD& mode) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

}  // namespace

struct Terminal::State {
    EndSignalWatch end_signal_watch;  // before the handler is installed, after it is gone
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD saved_input_mode = 0;
    DWORD saved_output_mode = 0;
    bool input_redirected = !is_console(input, saved_input_mode);
    bool output_redirected = !is_console(output, saved_output_mode);
    bool input_ended = false;
    bool key_pressed = false;  // a key press came since take_key_press or discard_keys
    bool resized = false;
    CONSOLE_CURSOR_INFO saved_cursor{underline_size, TRUE};
    WORD normal_attribute = 7;
    // Where the screen is drawn: the console window's top-left and size at the last full paint.
    SMALL_RECT window{};
    std::unique_ptr<InputReader> reader;  // redirected keys

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

Terminal::Terminal() : state_(std::make_unique<State>()) {
    break_pending = false;
    auto& s = *state_;
    if (!s.input_redirected) {
        DWORD mode = s.saved_input_mode;
        // Keys as records, without the console's own line editing, echo or Ctrl+C handling;
        // the mouse may not select text; resizes come as records.
        mode &= ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                    ENABLE_QUICK_EDIT_MODE | ENABLE_MOUSE_INPUT |
                                    ENABLE_VIRTUAL_TERMINAL_INPUT);
        mode |= ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
        ::SetConsoleMode(s.input, mode);
    } else if (s.input != nullptr && s.input != INVALID_HANDLE_VALUE) {
        s.reader = std::make_unique<InputReader>(s.input);
    } else {
        s.input_ended = true;  // no standard input at all
    }
    if (!s.output_redirected) {
        // The bell and the line ends of plain text are the console's to act on.
        ::SetConsoleMode(s.output, s.saved_output_mode | ENABLE_PROCESSED_OUTPUT);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (::GetConsoleScreenBufferInfo(s.output, &info)) s.normal_attribute = info.wAttributes;
        ::GetConsoleCursorInfo(s.output, &s.saved_cursor);
    }
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

Terminal::~Terminal() {
    auto& s = *state_;
    ::SetConsoleCtrlHandler(on_console_event, FALSE);
    // With the extended flags, so that quick edit comes back as it was too.
    if (!s.input_redirected) ::SetConsoleMode(s.input, s.saved_input_mode | ENABLE_EXTENDED_FLAGS);
    if (!s.output_redirected) {
        ::SetConsoleMode(s.output, s.saved_output_mode);
        ::SetConsoleCursorInfo(s.output, &s.saved_cursor);
    }
    break_pending = false;
}

void Terminal::write(std::string_view bytes) {
    auto& s = *state_;
    // Redirected: the bytes as they are, without line-end changes.
    if (s.output_redirected) {
        write_bytes(s.output, bytes);
    } else {
        write_console_text(s.output, bytes);
    }
}

// The console reports keys, not bytes: its records give key texts as they are read, and the
// Esc key comes at once.
std::optional<std::string> Terminal::read_keys(const Deadline& deadline) {
    auto& s = *state_;
    if (s.input_ended) return std::nullopt;
    for (;;) {
        if (tick::pending_end_signal() != 0) return std::string();
        WaitDevice input;
        if (s.input_redirected) {
            break_pending = false;  // a redirected key 3 is a key; the console's break is none
            auto piece = s.reader->take();
            if (!piece) {
                s.input_ended = true;
                return std::nullopt;
            }
            if (!piece->empty()) return piece;
            input.handle = reinterpret_cast<NativeHandle>(s.reader->ready());
        } else {
            const KeyRecords records = take_key_records(s.input);
            if (records.resize_seen) s.resized = true;
            if (records.pressed) s.key_pressed = true;
            if (break_pending.exchange(false)) {
                // After the keys typed before it; its wake is taken with it (an end signal's
                // is looked at above).
                take_wakes();
                return records.keys + ctrl_c;
            }
            // A resize goes back to the caller, which repaints; a key press without a key text
            // to the report's wait, which any key ends.
            if (!records.keys.empty() || records.resize_seen || records.pressed) {
                return records.keys;
            }
            input.handle = reinterpret_cast<NativeHandle>(s.input);
        }
        // The waiter waits out a timer that fires early.
        const Fired fired = wait_for({.device = input, .wake = true, .until = deadline});
        if (fired == Fired::deadline) return std::string();
        if (fired == Fired::wake) {
            take_wakes();
            // An end signal goes back to the caller; the break is looked at above.
            if (!break_pending) return std::string();
        }
    }
}

bool Terminal::take_key_press() {
    return std::exchange(state_->key_pressed, false);
}

// The records come whole: those waiting are read and dropped, and a break noted meanwhile goes
// with them.
void Terminal::discard_keys() {
    auto& s = *state_;
    if (s.input_redirected) return;
    if (take_key_records(s.input).resize_seen) s.resized = true;
    s.key_pressed = false;
    break_pending = false;
}

Redirection Terminal::redirected() const {
    return {state_->input_redirected, state_->output_redirected};
}

void Terminal::draw(const Screen& screen, RenderState& state) {
    auto& s = *state_;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (s.output_redirected || !::GetConsoleScreenBufferInfo(s.output, &info)) return;
    const SMALL_RECT& window = info.srWindow;
    const int rows = window.Bottom - window.Top + 1;
    const int columns = window.Right - window.Left + 1;
    // A window that moved (scrolled back) or changed its size without telling is painted anew
    // where it is now.
    if (state.painted && (window.Left != s.window.Left || window.Top != s.window.Top ||
                          rows != state.terminal_rows || columns != state.terminal_columns)) {
        force_repaint(state, rows, columns);
    }
    if (!state.painted) {
        s.window = window;
        state.terminal_rows = std::max(rows, 1);
        state.terminal_columns = std::max(columns, 1);
    }
    const ScreenChanges changes = screen_changes(screen, state, CellMatch::exact);
    if (changes.erase_first) erase_window(s.output, s.window, s.normal_attribute);
    for (const auto& run : joined_runs(changes.runs, screen)) write_cells(s.output, s.window, run);
    if (changes.cursor_before != changes.cursor) {
        const COORD cursor{static_cast<SHORT>(s.window.Left + changes.cursor.column - 1),
                           static_cast<SHORT>(s.window.Top + changes.cursor.row - 1)};
        ::SetConsoleCursorPosition(s.output, cursor);
    }
    if (changes.shape) {
        CONSOLE_CURSOR_INFO shape{s.saved_cursor.dwSize, FALSE};
        if (*changes.shape == CursorShape::underline) shape = {underline_size, TRUE};
        if (*changes.shape == CursorShape::block) shape = {block_size, TRUE};
        // Wine's console shows the cursor or hides it, but shows no size.
        ::SetConsoleCursorInfo(s.output, &shape);
    }
    // The console sounds the bell character (Wine's keeps it silent).
    for (unsigned bell = 0; bell < changes.bells; ++bell) {
        DWORD written = 0;
        ::WriteConsoleW(s.output, L"\a", 1, &written, nullptr);
    }
}

void Terminal::draw_finish() {
    auto& s = *state_;
    if (s.output_redirected) return;
    // The shell's text goes on in the colours found at the start, with the cursor shown.
    ::SetConsoleTextAttribute(s.output, s.normal_attribute);
    CONSOLE_CURSOR_INFO shown = s.saved_cursor;
    shown.bVisible = TRUE;
    ::SetConsoleCursorInfo(s.output, &shown);
}

// The console's input handle is signalled while key records wait in it.
NativeHandle Terminal::key_handle() const {
    const auto& s = *state_;
    return s.input_redirected || s.input_ended ? no_handle
                                               : reinterpret_cast<NativeHandle>(s.input);
}

TerminalWindow Terminal::look_at_window() {
    TerminalWindow look;
    look.resized = state_->resized;
    state_->resized = false;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (state_->output_redirected || !::GetConsoleScreenBufferInfo(state_->output, &info)) {
        return look;
    }
    const auto& window = info.srWindow;
    look.size = {window.Bottom - window.Top + 1, window.Right - window.Left + 1};
    return look;
}

}  // namespace tick
