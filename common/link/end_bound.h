#pragma once
// How long a write or a drain may still wait for a serial device once the program is asked to
// end: a device that takes no more bytes (a stuck adapter) keeps no signalled or broken run
// alive.
//
//   line_time(bytes)  the time the bytes take on the controller's line.
//   EndBound          the bound of the waits for one write or one drain.
//   end_as_asked()    throws the end that was asked for, once the bound has passed: the end
//                     signal's ProgramEnd, else the break's BreakEnd (its report still to come).

#include <cstddef>

#include "deadline.h"
#include "end_signal.h"

namespace tick {

// The time `bytes` take on the controller's line: ten bits a byte (start, eight data, stop) at
// 9600 bit/s.
Deadline::Clock::duration line_time(std::size_t bytes);

// The bound on one wait for the device: none until an end signal or the break is seen, then
// the line time of what has to leave at that moment, `bytes_left()`, plus the grace.
class EndBound {
  public:
    template <typename Count>
    bool passed(Count bytes_left) {
        if (!deadline_.bounded() && end_requested()) {
            deadline_ = Deadline::after(line_time(bytes_left()) + end_grace);
        }
        return deadline_.passed();
    }
    // The sooner of the bound and a wait of `wait`.
    Deadline capped(Deadline::Clock::duration wait) const;
    const Deadline& deadline() const { return deadline_; }

  private:
    Deadline deadline_;
};

[[noreturn]] void end_as_asked();

}  // namespace tick
