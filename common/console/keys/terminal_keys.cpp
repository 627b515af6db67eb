#include "terminal_keys.h"

#include <algorithm>

#include "key_decoder.h"

namespace tick {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto esc_wait = std::chrono::milliseconds(esc_wait_ms);

// The whole keys at the front of what waits, as key texts.
std::string take_whole(TerminalKeys& keys, bool settled) {
    std::string texts;
    while (!keys.waiting.empty()) {
        const auto key = decode_key(keys.waiting, settled);
        if (!key.complete || key.length == 0) break;
        // A key that had begun to come when the keys were discarded goes with them.
        const bool discarded = keys.discarding > 0;
        keys.discarding -= std::min(keys.discarding, key.length);
        keys.waiting.erase(0, key.length);
        if (discarded) continue;
        keys.pressed = true;
        // A character that code page 866 cannot hold is 0, 0; a key the programs do not know
        // gives no text at all.
        texts += key.unmapped ? std::string(2, '\0') : key.text;
    }
    return texts;
}

bool settled(const TerminalKeys& keys, Clock::time_point now) {
    return now - keys.last_arrival >= esc_wait;
}

}  // namespace

std::string take_bytes(TerminalKeys& keys, std::string_view bytes, Clock::time_point now) {
    if (!bytes.empty()) {
        keys.waiting += bytes;
        keys.last_arrival = now;
    }
    return take_whole(keys, settled(keys, now));
}

std::string take_settled(TerminalKeys& keys, Clock::time_point now) {
    if (keys.waiting.empty() || !settled(keys, now)) return {};
    return take_whole(keys, true);
}

std::string take_rest(TerminalKeys& keys) {
    return take_whole(keys, true);
}

void discard_begun(TerminalKeys& keys) {
    keys.discarding = keys.waiting.size();
    keys.pressed = false;
}

std::optional<std::string> read_terminal_keys(TerminalKeys& keys, const Deadline& deadline,
                                              const ReadBytes& read_bytes) {
    if (keys.ended) {
        std::string rest = take_rest(keys);
        if (rest.empty()) return std::nullopt;
        return rest;
    }
    if (std::string texts = take_settled(keys, Clock::now()); !texts.empty()) return texts;
    Deadline until = deadline;
    if (!keys.waiting.empty()) {
        const Deadline esc_over(keys.last_arrival + esc_wait);
        if (!deadline.bounded() || esc_over.left() < deadline.left()) until = esc_over;
    }
    const auto bytes = read_bytes(until);
    if (!bytes) {
        keys.ended = true;
        return read_terminal_keys(keys, deadline, read_bytes);
    }
    return take_bytes(keys, *bytes, Clock::now());
}

}  // namespace tick
