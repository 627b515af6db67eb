#pragma once
// How long the bytes in hand and the drain may still wait for a serial device once the run is
// asked to end (an end signal, or the break): a device that takes no more bytes (a stuck
// adapter) keeps no signalled or broken run alive.
//
//   line_time(bytes)  the time the bytes take on the controller's line.
//   EndBound          the bound of the waits for one frame or one drain.

#include <cstddef>

#include "deadline.h"
#include "end_signal.h"

namespace tick {

// The time `bytes` take on the controller's line: ten bits a byte (start, eight data, stop) at
// 9600 bit/s.
Deadline::Clock::duration line_time(std::size_t bytes);

// The bound on the waits for the device: none until an end is asked for (an end signal comes,
// or the owner tells of the break), then the line time of what has to leave at that moment,
// `bytes_left()`, plus the grace.
class EndBound {
  public:
    // The run was asked to end other than by a signal: the bound starts at the next look.
    void ask() { asked_ = true; }
    bool asked() const { return asked_ || pending_end_signal() != 0; }

    template <typename Count>
    bool passed(Count bytes_left) {
        if (!deadline_.bounded() && asked()) {
            deadline_ = Deadline::after(line_time(bytes_left()) + end_grace);
        }
        return deadline_.passed();
    }
    // The sooner of the bound and a wait of `wait`.
    Deadline capped(Deadline::Clock::duration wait) const;
    const Deadline& deadline() const { return deadline_; }

  private:
    Deadline deadline_;
    bool asked_ = false;
};

}  // namespace tick
