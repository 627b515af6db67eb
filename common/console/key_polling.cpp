#include "key_polling.h"

#include "deadline.h"
#include "end_signal.h"
#include "program_end.h"

namespace tick {

namespace {

// Reads whatever has come, without waiting.
void read_available(Console& console) {
    if (console.keys.input_ended) return;
    take_input(console, console.device.read_keys(Deadline::after_ms(0)));
}

// The next waiting byte of redirected input, if one has come. The piece is let go once its
// last byte is taken, so an empty `waiting` still means that nothing is waiting.
std::optional<char> waiting_byte(KeyState& keys) {
    while (keys.taken < keys.waiting.size()) {
        const char c = keys.waiting[keys.taken++];
        if (keys.taken == keys.waiting.size()) {
            keys.waiting.clear();
            keys.taken = 0;
        }
        if (keys.skip_line_feed) {
            keys.skip_line_feed = false;
            if (c == '\n') continue;
        }
        return c;
    }
    return std::nullopt;
}

}  // namespace

void take_input(Console& console, const std::optional<std::string>& input) {
    auto& keys = console.keys;
    if (!input) {
        keys.input_ended = true;
    } else {
        keys.waiting += *input;
    }
}

void check_end_signal() {
    if (const int signal = pending_end_signal()) end_by_signal(signal);
}

KeyPress take_key(Console& console) {
    check_end_signal();
    auto& keys = console.keys;
    if (console.device.redirected().input) {
        if (keys.waiting.empty()) read_available(console);
        if (const auto c = waiting_byte(keys)) return {std::string(1, *c), false};
        if (keys.input_ended) throw ProgramEnd{0};
        return {};
    }
    if (keys.waiting.empty()) read_available(console);
    // A terminal that is gone gives no more keys and may send no hang-up signal (it need not
    // be the controlling one): end as that signal would, rather than poll it for ever.
    if (keys.waiting.empty() && keys.input_ended) end_by_signal(hangup_signal);
    const auto key = decode_key_text(keys.waiting);
    if (!key.complete) return {};  // no key has come
    keys.waiting.erase(0, key.length);
    return {key.text, key.unmapped};
}

std::string poll_key(Console& console) {
    return take_key(console).text;
}

void wait_for_input(Console& console, int timeout_ms) {
    flush(console);
    check_end_signal();
    auto& keys = console.keys;
    if (keys.input_ended) return;
    // The device bounds the wait by a waiting Esc's wait itself.
    if (!keys.waiting.empty()) return;
    take_input(console, console.device.read_keys(Deadline::after_ms(timeout_ms)));
    check_end_signal();
}

std::string wait_key(Console& console) {
    for (;;) {
        auto key = poll_key(console);
        if (!key.empty()) return key;
        wait_for_input(console);
    }
}

void discard_waiting_keys(Console& console) {
    // Redirected input holds no typed-ahead keys, only the rest of its file.
    if (console.device.redirected().input) return;
    auto& keys = console.keys;
    for (;;) {
        keys.waiting.clear();
        if (keys.input_ended) return;
        const auto input = console.device.read_keys(Deadline::after_ms(0));
        if (!input || input->empty()) {
            take_input(console, input);
            keys.waiting.clear();
            return;
        }
    }
}

std::optional<char> next_input_byte(Console& console) {
    auto& keys = console.keys;
    for (;;) {
        if (const auto c = waiting_byte(keys)) return c;
        if (keys.input_ended) return std::nullopt;
        check_end_signal();
        flush(console);  // also after a window resize, which ends the wait without a byte
        take_input(console, console.device.read_keys(Deadline()));
        check_end_signal();
    }
}

}  // namespace tick
