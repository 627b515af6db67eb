#include "break_key.h"

#include "end_signal.h"
#include "key_decoder.h"
#include "key_polling.h"
#include "program_end.h"

namespace tick {

namespace {

// Whether the key texts that came hold Ctrl+C. They are walked key by key, since the code of a
// key without a character (Ctrl+2 is 0, 3) may be the same byte.
bool holds_break(std::string_view input) {
    for (std::string_view rest = input; !rest.empty();) {
        const auto key = decode_key_text(rest);
        if (!key.complete) return false;
        if (key.text == std::string_view(&ctrl_c, 1)) return true;
        rest.remove_prefix(key.length);
    }
    return false;
}

}  // namespace

void write_break_report(Console& console) {
    discard_waiting_keys(console);
    set_cursor_shape(console, CursorShape::hidden);
    write_characters(console, "*Break*");
    flush(console);
}

void end_with_break(Console& console) {
    // The link, closed after the report, gives a device that takes no bytes only a bounded wait.
    note_break();
    write_break_report(console);
    throw BreakEnd{};
}

void RunBreakWatch::take_input() {
    take(console_.device.read_keys(Deadline::after_ms(0)));
}

void RunBreakWatch::take(const std::optional<std::string>& input) {
    // Only what arrives during the run is looked at: a Ctrl+C typed before it was a key of the
    // menu, which ignores it.
    if (input && holds_break(*input)) {
        broken_ = true;
        note_break();
        return;
    }
    tick::take_input(console_, input);
}

void RunBreakWatch::wait_until(const Deadline& deadline) {
    auto& keys = console_.keys;
    for (;;) {
        check_end_signal(console_);
        if (broken_) end_with_break(console_);
        if (console_.device.input_redirected() || keys.input_ended) {
            console_.device.sleep_until(deadline);
            check_end_signal(console_);
            if (deadline.passed()) return;
            flush(console_);  // woken early by a window resize
            continue;
        }
        take(console_.device.read_keys(deadline));
        if (broken_ || keys.input_ended) continue;
        if (deadline.passed()) {
            check_end_signal(console_);
            return;
        }
        // Woken early by a window resize (or a key): the screen is repainted at once.
        flush(console_);
    }
}

}  // namespace tick
