#include "end_bound.h"

#include <chrono>

#include "program_end.h"

namespace tick {

Deadline::Clock::duration line_time(std::size_t bytes) {
    return std::chrono::microseconds(bytes * 10 * 1'000'000 / 9600);
}

Deadline EndBound::capped(Deadline::Clock::duration wait) const {
    if (deadline_.bounded() && deadline_.left() < wait) return deadline_;
    return Deadline::after(wait);
}

void end_as_asked() {
    if (const int signal = pending_end_signal()) end_by_signal(signal);
    // The frame that the stuck device would not take cut the break short of its report.
    throw BreakEnd{false};
}

}  // namespace tick
