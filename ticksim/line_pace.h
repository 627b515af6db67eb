#pragma once
// The pace of a 9600 bit/s line: a byte is 10 bit times (start, 8 data, stop), 1/960 s. The
// pace keeps the time at which the wire has carried the bytes taken so far, counted from when
// the line last started after standing idle, so a late wake-up takes the bytes that came in
// the meantime at once and the line keeps its speed without drift.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tick {

inline constexpr std::int64_t bytes_per_second = 960;

// While bytes wait, the reader looks at the pty this often, and once the wire has carried the
// last of those it saw: only then can a byte that comes later find the line idle, so the
// times the pace gives do not depend on how often it looks.
inline constexpr std::chrono::milliseconds look_interval{10};

struct LinePace {
    using Clock = std::chrono::steady_clock;
    Clock::time_point origin{};  // when the first byte since the line stood idle began
    std::uint64_t taken = 0;     // bytes taken since then
    bool line_empty = true;      // nothing was unread at the last look
};

// When the wire has carried the `count`-th byte since the origin.
LinePace::Clock::time_point carried_at(const LinePace& pace, std::uint64_t count);

// How many of `unread` bytes the wire has carried by `now`. Bytes that find the line standing
// idle start the wire at `now`.
std::size_t bytes_due(LinePace& pace, LinePace::Clock::time_point now, std::size_t unread);

// Takes `count` bytes, `left` of them still unread: a take that leaves nothing unread leaves
// the line empty, so that the next byte to arrive finds it idle once the wire has carried these.
inline void take_bytes(LinePace& pace, std::size_t count, std::size_t left) {
    pace.taken += count;
    if (left == 0) pace.line_empty = true;
}

// When the next byte will have been carried.
inline LinePace::Clock::time_point next_due(const LinePace& pace) {
    return carried_at(pace, pace.taken + 1);
}

// When to look again with `unread` bytes (at least one) waiting at `now`: when the wire has
// carried them all, or a look interval on, whichever is sooner, but not before the next is due.
LinePace::Clock::time_point next_look(const LinePace& pace, LinePace::Clock::time_point now,
                                      std::size_t unread);

}  // namespace tick
