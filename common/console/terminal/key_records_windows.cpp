#include "key_records_windows.h"

#include <algorithm>

#include "console_key.h"

namespace tick {

KeyRecords take_key_records(HANDLE input) {
    KeyRecords taken;
    for (;;) {
        DWORD waiting = 0;
        if (!::GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) return taken;
        INPUT_RECORD records[64];
        DWORD count = 0;
        if (!::ReadConsoleInputW(input, records, static_cast<DWORD>(std::size(records)), &count) ||
            count == 0) {
            return taken;
        }
        for (DWORD i = 0; i < count; ++i) {
            const auto& record = records[i];
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) taken.resize_seen = true;
            // Key releases, focus, menu and mouse records are no keys. (Wine reports the Home
            // and End of a terminal as presses without a key code or a character: no key.)
            if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
            const auto& key = record.Event.KeyEvent;
            const ConsoleKeyPress press{key.wVirtualKeyCode, key.dwControlKeyState,
                                        static_cast<char16_t>(key.uChar.UnicodeChar)};
            if (gives_key(press)) taken.pressed = true;
            const std::string text = console_key_text(press);
            for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) taken.keys += text;
        }
    }
}

}  // namespace tick
