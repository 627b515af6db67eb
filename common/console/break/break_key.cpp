#include "break_key.h"

#include "key_decoder.h"
#include "key_polling.h"
#include "program_end.h"

namespace tick {

// The key texts are walked key by key, since the code of a key without a character (Ctrl+2 is
// 0, 3) may be the same byte.
bool holds_break(std::string_view input) {
    for (std::string_view rest = input; !rest.empty();) {
        const auto key = decode_key_text(rest);
        if (!key.complete) return false;
        if (key.text == std::string_view(&ctrl_c, 1)) return true;
        rest.remove_prefix(key.length);
    }
    return false;
}

void write_break_report(Console& console) {
    discard_waiting_keys(console);
    set_cursor_shape(console, CursorShape::hidden);
    write_characters(console, "*Break*");
    flush(console);
}

void end_with_break(Console& console) {
    write_break_report(console);
    throw BreakEnd{};
}

bool take_run_keys(Console& console) {
    const auto input = console.device.read_keys(Deadline::after_ms(0));
    if (input && holds_break(*input)) return true;
    take_input(console, input);
    return false;
}

}  // namespace tick
