/*
 * Turns a byte count into line time and caps a single wait by the end's bound.
 */
#include "end_bound.h"

#include <chrono>

namespace tick {

Deadline::Clock::duration line_time(std::size_t bytes) {
    // The division comes last, so one byte gives 1041 microseconds, not zero.
    return std::chrono::microseconds(bytes * 10 * 1'000'000 / 9600);
}

Deadline EndBound::capped(Deadline::Clock::duration wait) const {
    if (deadline_.bounded() && deadline_.left() < wait) return deadline_;
    return Deadline::after(wait);
}

}  // namespace tick
