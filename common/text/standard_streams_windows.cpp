#include <algorithm>
#include <array>
#include <string>

#include "console_text_windows.h"
#include "standard_streams.h"
#include "utf8.h"

namespace tick {

void write_console_text(HANDLE console, std::string_view text) {
    const std::u16string wide = utf16_from_utf8(text);
    std::u16string_view rest = wide;
    while (!rest.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 14));
        if (!::WriteConsoleW(console, rest.data(), size, &written, nullptr) || written == 0) {
            return;
        }
        rest.remove_prefix(written);
    }
}

void write_bytes(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 16));
        if (!::WriteFile(handle, bytes.data(), size, &written, nullptr) || written == 0) return;
        bytes.remove_prefix(written);
    }
}

namespace {

// Text in a Windows file ends its lines with CR LF, as the C library's text streams write it.
std::string with_crlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

void write_standard_text(StandardStream stream, std::string_view text) {
    const HANDLE handle =
        ::GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        write_console_text(handle, text);
    } else {
        write_bytes(handle, with_crlf(text));
    }
}

void wait_for_any_key() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input == nullptr || input == INVALID_HANDLE_VALUE || !::GetConsoleMode(input, &mode)) {
        return;
    }
    // A key pressed before the question is no answer to it.
    ::FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record{};
        DWORD count = 0;
        if (!::ReadConsoleInputW(input, &record, 1, &count) || count == 0) return;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        // Shift, Ctrl, Alt and the lock keys alone are no key press.
        switch (record.Event.KeyEvent.wVirtualKeyCode) {
            case VK_SHIFT:
            case VK_CONTROL:
            case VK_MENU:
            case VK_CAPITAL:
            case VK_NUMLOCK:
            case VK_SCROLL:
            case VK_LWIN:
            case VK_RWIN:
                continue;
            default:
                return;
        }
    }
}

bool console_of_its_own() {
    // Two slots: a console shared with a Command Prompt lists at least two processes.
    std::array<DWORD, 2> processes{};
    return ::GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
}

}  // namespace tick
