#include "common/console/key_polling.h"

#include <algorithm>

#include "common/errors/program_end.h"
#include "common/system/deadline.h"
#include "common/system/end_signal.h"

namespace tick {

namespace {

using Clock = std::chrono::steady_clock;

// Reads whatever has come, without waiting.
void read_available(Console& console) {
    if (console.keys.input_ended) return;
    take_input(console, console.device.read_input(0));
}

// The first key of the waiting input, in the device's form.
DecodedKey first_key(const Console& console, bool settled) {
    if (console.device.key_input() == KeyInput::key_texts) {
        return decode_key_text(console.keys.waiting);
    }
    return decode_key(console.keys.waiting, settled);
}

bool settled(const KeyState& keys) {
    return Clock::now() - keys.last_arrival >= std::chrono::milliseconds(esc_wait_ms);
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
    } else if (!input->empty()) {
        keys.waiting += *input;
        keys.last_arrival = Clock::now();
    }
}

void check_end_signal(Console& console) {
    if (const int signal = console.device.pending_end_signal()) end_by_signal(signal);
}

KeyPress take_key(Console& console) {
    check_end_signal(console);
    auto& keys = console.keys;
    if (console.device.input_redirected()) {
        if (keys.waiting.empty()) read_available(console);
        if (const auto c = waiting_byte(keys)) return {std::string(1, *c), false};
        if (keys.input_ended) throw ProgramEnd{0};
        return {};
    }
    // An Esc whose wait is over stays the Esc key even when the next key has come meanwhile:
    // the bytes already waiting are judged by the time they came. No byte follows once the
    // terminal is gone.
    const bool waited_out = !keys.waiting.empty() && (settled(keys) || keys.input_ended);
    if (!waited_out) read_available(console);
    // A terminal that is gone gives no more keys and may send no hang-up signal (it need not
    // be the controlling one): end as that signal would, rather than poll it for ever.
    if (keys.waiting.empty() && keys.input_ended) end_by_signal(hangup_signal);
    const auto key = first_key(console, waited_out || settled(keys));
    if (!key.complete) return {};  // the rest of a key, or the Esc wait, is still to come
    keys.waiting.erase(0, key.length);
    return {key.text, key.unmapped};
}

std::string poll_key(Console& console) {
    return take_key(console).text;
}

void wait_for_input(Console& console, int timeout_ms) {
    flush(console);
    check_end_signal(console);
    auto& keys = console.keys;
    if (keys.input_ended) return;
    int wait = timeout_ms;
    if (!keys.waiting.empty()) {
        if (console.device.input_redirected() || first_key(console, false).complete) return;
        // Only the Esc wait (or the rest of a sequence) is pending: wait no longer than it.
        const Deadline esc_over(keys.last_arrival + std::chrono::milliseconds(esc_wait_ms));
        const int left = esc_over.poll_timeout_ms();
        wait = wait < 0 ? left : std::min(wait, left);
    }
    take_input(console, console.device.read_input(wait));
    check_end_signal(console);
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
    if (console.device.input_redirected()) return;
    auto& keys = console.keys;
    for (;;) {
        keys.waiting.clear();
        if (keys.input_ended) return;
        const auto input = console.device.read_input(0);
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
        check_end_signal(console);
        flush(console);  // also after a window resize, which ends the wait without a byte
        take_input(console, console.device.read_input(-1));
        check_end_signal(console);
    }
}

}  // namespace tick
