/*
 * Answers how long a wait may still last, in the forms that polling calls take; a deadline without
 * a bound never passes.
 */
#include "deadline.h"

#include <algorithm>
#include <limits>

namespace tick {

Deadline Deadline::after_ms(int milliseconds) {
    if (milliseconds < 0) return {};
    return after(std::chrono::milliseconds(milliseconds));
}

bool Deadline::passed() const {
    return bounded_ && Clock::now() >= at_;
}

Deadline::Clock::duration Deadline::left() const {
    if (!bounded_) return Clock::duration::max();
    return std::max(at_ - Clock::now(), Clock::duration::zero());
}

int Deadline::poll_timeout_ms() const {
    if (!bounded_) return -1;
    // Rounded up: 0.4 ms left gives 1, as 0 would make a waiting loop spin until the deadline.
    const auto left_ms = std::chrono::ceil<std::chrono::milliseconds>(left()).count();
    return static_cast<int>(std::min<long long>(left_ms, std::numeric_limits<int>::max()));
}

timespec Deadline::poll_timeout() const {
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(left());
    // Splits the wait into whole seconds and the rest: 1.5 s becomes 1 and 500000000.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    timespec out{};
    out.tv_sec = static_cast<time_t>(seconds.count());
    out.tv_nsec = static_cast<long>((wait - seconds).count());
    return out;
}

}  // namespace tick
