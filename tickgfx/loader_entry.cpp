#include "loader_entry.h"

#include "codepage.h"
#include "console.h"
#include "line_entry.h"

namespace tick {

namespace {

// The highest address the controller's graphics memory takes, plus one: an offset may still
// be 65536, and the run then fails at its first frame.
constexpr float highest_offset = 65536.0F;

}  // namespace

void enter_file_name(Console& console, LoaderSettings& settings) {
    end_line(console);
    settings.file_name = enter_text(console, cp866_from_utf8("Имя файла:"));
}

void enter_pause_factor(Console& console, LoaderSettings& settings) {
    end_line(console);
    settings.pause_factor = enter_number(console, cp866_from_utf8("Скорость:"));
}

void enter_load_offset(Console& console, LoaderSettings& settings) {
    // The entered value replaces the offset at once; only its limit asks again.
    do {
        end_line(console);
        settings.load_offset = enter_number(console, cp866_from_utf8("Смещение:"));
    } while (settings.load_offset > highest_offset);
}

}  // namespace tick
