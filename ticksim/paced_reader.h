#pragma once
// The reader loop: takes the bytes that programs write to the pty, at the line's pace or as
// fast as they come, tells when the line goes idle, and acts on the signals.

#include <chrono>
#include <cstdint>

#include "simulator_signals.h"

namespace tick {

// No byte for this long and nothing unread in the pty: the line is idle.
inline constexpr std::chrono::milliseconds idle_after{100};

class ReaderEvents {
  public:
    using Clock = std::chrono::steady_clock;
    virtual ~ReaderEvents() = default;
    // One byte, with the time the wire finished carrying it.
    virtual void take_byte(std::uint8_t byte, Clock::time_point at) = 0;
    // The line went idle while no end signal has come; after one, idle ends the reading.
    virtual void went_idle() = 0;
    virtual void summary_asked() = 0;
};

struct ReaderEnd {
    bool idle = false;  // false when a second end signal stopped the reading at once
};

// Reads until an end signal and then on until the line is idle (a second end signal stops at
// once). A failure of the pty is a SimulatorFailure.
ReaderEnd run_reader(int master, const SimulatorSignals& signals, bool fast, ReaderEvents& events);

}  // namespace tick
