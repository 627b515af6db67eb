/*
 * Works out from the clock how many waiting bytes a serial line would have delivered, and when to
 * look again. Everything is counted from the pace's origin, not from the last call, so rounding
 * does not add up. bytes_due only moves the origin; the count taken must be advanced through
 * take_bytes.
 */
#include "line_pace.h"

#include <algorithm>

namespace tick {

namespace {

constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;

}  // namespace

LinePace::Clock::time_point carried_at(const LinePace& pace, std::uint64_t count) {
    // Rounded up, so that a byte is never taken before its last bit time has passed.
    const auto ns =
        (static_cast<std::int64_t>(count) * nanoseconds_per_second + bytes_per_second - 1) /
        bytes_per_second;
    return pace.origin + std::chrono::nanoseconds(ns);
}

std::size_t bytes_due(LinePace& pace, LinePace::Clock::time_point now, std::size_t unread) {
    if (unread == 0) {
        pace.line_empty = true;
        return 0;
    }
    if (pace.line_empty) {
        pace.line_empty = false;
        // If the wire is still busy with bytes already taken, the origin stays, and the new bytes
        // queue behind them.
        if (carried_at(pace, pace.taken) < now) {
            pace.origin = now;
            pace.taken = 0;
        }
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - pace.origin);
    if (elapsed.count() <= 0) return 0;
    // Rounded down: after 10 ms it is 9.6, so 9 bytes; with 4 taken, 5 are due.
    const auto carried =
        static_cast<std::uint64_t>(elapsed.count() * bytes_per_second / nanoseconds_per_second);
    if (carried <= pace.taken) return 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>(carried - pace.taken, unread));
}

LinePace::Clock::time_point next_look(const LinePace& pace, LinePace::Clock::time_point now,
                                      std::size_t unread) {
    const auto all_carried = carried_at(pace, pace.taken + unread);
    return std::max(next_due(pace), std::min(all_carried, now + look_interval));
}

}  // namespace tick
