#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "common/console/cell_runs.h"
#include "common/console/console_key.h"
#include "common/console/terminal.h"
#include "common/system/end_signal.h"
#include "common/system/key_source.h"
#include "common/system/waiter.h"
#include "common/text/codepage.h"
#include "common/text/utf8.h"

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
            // The break: read_input gives it as Ctrl+C's key text. (With processed input off,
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

// The console's attribute of a cell: the DOS colour numbers as they are. The console shows no
// blinking (its bit 7 is a bright background), so a blinking colour shows steady.
WORD attribute_of(const Cell& cell) {
    return static_cast<WORD>((cell.foreground & 15) | ((cell.background & 7) << 4));
}

// UTF-8 as the console's UTF-16; a broken sequence shows as the replacement character.
std::wstring utf16_from_utf8(std::string_view bytes) {
    std::u16string out;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto c = read_utf8(bytes, at);
        const bool whole = c.length != 0 && c.complete;
        append_utf16(out, whole ? c.code : U'\xFFFD');
        at += whole ? c.length : 1;
    }
    return {out.begin(), out.end()};
}

// Redirected keys come from a file or a pipe, which a wait cannot watch beside the wake: a
// thread of its own reads them, one bounded piece at a time, and signals each piece.
class InputReader {
  public:
    explicit InputReader(HANDLE input) : shared_(std::make_shared<Shared>()) {
        std::thread([shared = shared_, input] { read_pieces(*shared, input); }).detach();
    }
    ~InputReader() {
        // A read that waits on a pipe cannot be stopped: the thread ends at its next piece, or
        // with the process, and holds what it shares until then.
        shared_->stop = true;
        ::SetEvent(shared_->taken);
    }
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // Signalled while a piece, or the end of the input, waits to be taken.
    HANDLE ready() const { return shared_->ready; }

    // The piece that came (empty: none yet), std::nullopt at the end of the input.
    std::optional<std::string> take() {
        if (::WaitForSingleObject(shared_->ready, 0) != WAIT_OBJECT_0) return std::string();
        if (shared_->ended) return std::nullopt;
        ::ResetEvent(shared_->ready);
        // Left empty: a piece is taken once.
        std::string piece = std::exchange(shared_->piece, {});
        ::SetEvent(shared_->taken);
        return piece;
    }

  private:
    struct Shared {
        HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE taken = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        std::string piece;
        std::atomic<bool> ended{false};  // set before `ready` is set, read after it is seen
        std::atomic<bool> stop{false};

        Shared() = default;
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;
        ~Shared() {
            ::CloseHandle(ready);
            ::CloseHandle(taken);
        }
    };

    static void read_pieces(Shared& shared, HANDLE input) {
        char bytes[4096];
        while (!shared.stop) {
            DWORD got = 0;
            // A pipe whose writer closed fails (ERROR_BROKEN_PIPE); a file ends with 0 bytes.
            if (!::ReadFile(input, bytes, sizeof bytes, &got, nullptr) || got == 0) {
                shared.ended = true;
                ::SetEvent(shared.ready);
                return;
            }
            shared.piece.assign(bytes, got);
            ::SetEvent(shared.ready);
            ::WaitForSingleObject(shared.taken, INFINITE);
        }
    }

    std::shared_ptr<Shared> shared_;
};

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
    // The keys that a wait for the serial line watches: the console's, not redirected ones.
    KeySource key_source{input_redirected ? no_handle : reinterpret_cast<NativeHandle>(input)};
    bool resized = false;
    CONSOLE_CURSOR_INFO saved_cursor{underline_size, TRUE};
    WORD normal_attribute = 7;
    // Where the screen is drawn: the console window's top-left and size at the last full paint.
    SMALL_RECT window{};
    std::optional<COORD> cursor_shown;
    std::unique_ptr<InputReader> reader;  // redirected keys

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // Takes every record waiting in the console input: the key texts of the key presses;
    // `resize_seen` tells of a resize among them.
    std::string take_records(bool& resize_seen);
    void write_cells(const CellRun& run) const;
    void erase_window() const;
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

std::string Terminal::State::take_records(bool& resize_seen) {
    std::string keys;
    for (;;) {
        DWORD waiting = 0;
        if (!::GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) return keys;
        INPUT_RECORD records[64];
        DWORD count = 0;
        if (!::ReadConsoleInputW(input, records, static_cast<DWORD>(std::size(records)), &count) ||
            count == 0) {
            return keys;
        }
        for (DWORD i = 0; i < count; ++i) {
            const auto& record = records[i];
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) resized = resize_seen = true;
            // Key releases, focus, menu and mouse records are no keys. (Wine reports the Home
            // and End of a terminal as presses without a key code or a character: no key.)
            if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
            const auto& key = record.Event.KeyEvent;
            const std::string text =
                console_key_text({key.wVirtualKeyCode, key.dwControlKeyState,
                                  static_cast<char16_t>(key.uChar.UnicodeChar)});
            for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) keys += text;
        }
    }
}

void Terminal::write(std::string_view bytes) {
    auto& s = *state_;
    if (s.output_redirected) {
        // The bytes as they are, without line-end changes; a failed write is ignored.
        while (!bytes.empty()) {
            DWORD written = 0;
            const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 16));
            if (!::WriteFile(s.output, bytes.data(), size, &written, nullptr) || written == 0) {
                return;
            }
            bytes.remove_prefix(written);
        }
        return;
    }
    const std::wstring text = utf16_from_utf8(bytes);
    std::wstring_view rest = text;
    while (!rest.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 14));
        if (!::WriteConsoleW(s.output, rest.data(), size, &written, nullptr) || written == 0) {
            return;
        }
        rest.remove_prefix(written);
    }
}

std::optional<std::string> Terminal::read_input(int timeout_ms) {
    return read_input_until(Deadline::after_ms(timeout_ms));
}

std::optional<std::string> Terminal::read_input_until(const Deadline& deadline) {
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
            bool resize_seen = false;
            std::string keys = s.take_records(resize_seen);
            if (break_pending.exchange(false)) {
                // After the keys typed before it; its wake is taken with it (an end signal's
                // is looked at above).
                take_wakes();
                return keys + "\x03";
            }
            // A resize goes back to the caller, which repaints.
            if (!keys.empty() || resize_seen) return keys;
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

void Terminal::sleep_until(const Deadline& deadline) {
    auto& s = *state_;
    while (tick::pending_end_signal() == 0 && !deadline.passed()) {
        if (!deadline.bounded() && end_signal_wake() == no_handle) return;
        if (wait_for({.device = {}, .wake = true, .until = deadline}) == Fired::wake) {
            // An end signal ends the loop. The break is left for the next read of the keys,
            // and while keys come from a file it is none.
            take_wakes();
            if (s.input_redirected) break_pending = false;
        }
    }
}

bool Terminal::input_redirected() const {
    return state_->input_redirected;
}

bool Terminal::output_redirected() const {
    return state_->output_redirected;
}

void Terminal::State::write_cells(const CellRun& run) const {
    std::vector<CHAR_INFO> cells(run.cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Every glyph of the code page is in the first plane: one UTF-16 unit.
        cells[i].Char.UnicodeChar = static_cast<WCHAR>(glyph_of(run.cells[i].character));
        cells[i].Attributes = attribute_of(run.cells[i]);
    }
    SMALL_RECT place{};
    place.Left = static_cast<SHORT>(window.Left + run.column - 1);
    place.Top = static_cast<SHORT>(window.Top + run.row - 1);
    place.Right = static_cast<SHORT>(place.Left + static_cast<SHORT>(cells.size()) - 1);
    place.Bottom = place.Top;
    ::WriteConsoleOutputW(output, cells.data(), {static_cast<SHORT>(cells.size()), 1}, {0, 0},
                          &place);
}

// The first paint and the one after a resize erase the whole window in the normal colours, so
// that nothing from before stays beside or below the screen.
void Terminal::State::erase_window() const {
    const SHORT columns = static_cast<SHORT>(window.Right - window.Left + 1);
    const SHORT rows = static_cast<SHORT>(window.Bottom - window.Top + 1);
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = normal_attribute;
    // Wine's console takes the terminal's cursor to be at its top-left until it has written at
    // a place of its own choosing: a single cell at the window's far corner first puts the
    // terminal and its picture of it in step. On Windows it is one more cell erased.
    SMALL_RECT corner{window.Right, window.Bottom, window.Right, window.Bottom};
    ::WriteConsoleOutputW(output, &blank, {1, 1}, {0, 0}, &corner);
    const std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rows) * columns, blank);
    SMALL_RECT all = window;
    ::WriteConsoleOutputW(output, cells.data(), {columns, rows}, {0, 0}, &all);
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
        s.erase_window();
        s.cursor_shown.reset();
    }
    for (const auto& run : changed_runs(screen, state)) s.write_cells(run);
    // Column 81 stays on the row's last cell.
    const COORD cursor{
        static_cast<SHORT>(s.window.Left +
                           std::min({screen.column, screen_columns, state.terminal_columns}) - 1),
        static_cast<SHORT>(s.window.Top + std::min(screen.row, state.terminal_rows) - 1)};
    if (!s.cursor_shown || s.cursor_shown->X != cursor.X || s.cursor_shown->Y != cursor.Y) {
        ::SetConsoleCursorPosition(s.output, cursor);
        s.cursor_shown = cursor;
    }
    if (!state.shape_known || screen.cursor_shape != state.shown.cursor_shape) {
        CONSOLE_CURSOR_INFO shape{s.saved_cursor.dwSize, FALSE};
        if (screen.cursor_shape == CursorShape::underline) shape = {underline_size, TRUE};
        if (screen.cursor_shape == CursorShape::block) shape = {block_size, TRUE};
        // Wine's console shows the cursor or hides it, but shows no size.
        ::SetConsoleCursorInfo(s.output, &shape);
        state.shape_known = true;
    }
    // The console sounds the bell character (Wine's keeps it silent).
    for (; state.bells_sent < screen.bells; ++state.bells_sent) {
        DWORD written = 0;
        ::WriteConsoleW(s.output, L"\a", 1, &written, nullptr);
    }
    state.shown = screen;
    state.painted = true;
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

KeyInput Terminal::key_input() const {
    return state_->input_redirected ? KeyInput::terminal_bytes : KeyInput::key_texts;
}

int Terminal::pending_end_signal() const {
    return tick::pending_end_signal();
}

bool Terminal::take_resize() {
    const bool was = state_->resized;
    state_->resized = false;
    return was;
}

TerminalSize Terminal::terminal_size() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (state_->output_redirected || !::GetConsoleScreenBufferInfo(state_->output, &info)) {
        return {};
    }
    const auto& window = info.srWindow;
    return {window.Bottom - window.Top + 1, window.Right - window.Left + 1};
}

}  // namespace tick
