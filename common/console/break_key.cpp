#include "common/console/break_key.h"

#include "common/console/key_polling.h"
#include "common/errors/program_end.h"

namespace tick {

namespace {

constexpr char ctrl_c = '\x03';

}  // namespace

void end_with_break(Console& console) {
    discard_waiting_keys(console);
    set_cursor_shape(console, CursorShape::hidden);
    write_characters(console, "*Break*");
    flush(console);
    throw BreakEnd{};
}

void wait_watching_for_break(Console& console, const Deadline& deadline) {
    auto& keys = console.keys;
    for (;;) {
        check_end_signal(console);
        if (console.device.input_redirected() || keys.input_ended) {
            console.device.sleep_until(deadline);
            check_end_signal(console);
            return;
        }
        // Only what arrives during the run is looked at: a Ctrl+C typed before it was a key
        // of the menu, which ignores it.
        const auto input = console.device.read_input_until(deadline);
        if (!input) {
            keys.input_ended = true;
            continue;
        }
        if (!input->empty()) {
            if (input->find(ctrl_c) != std::string::npos) end_with_break(console);
            keys.waiting += *input;
            keys.last_arrival = std::chrono::steady_clock::now();
        }
        if (deadline.passed()) {
            check_end_signal(console);
            return;
        }
        // Woken early by a window resize (or a key): the screen is repainted at once.
        flush(console);
    }
}

}  // namespace tick
