#pragma once
// A point on the monotonic clock that a wait must not pass: the Esc wait, the key waits, the
// report's pause and the loader's pause after each frame. A clock set back or forward by the
// user does not move it.

#include <time.h>

#include <chrono>

namespace tick {

class Deadline {
  public:
    using Clock = std::chrono::steady_clock;

    // A wait without an end.
    Deadline() = default;
    explicit Deadline(Clock::time_point at) : at_(at), bounded_(true) {}

    static Deadline after(Clock::duration wait) { return Deadline(Clock::now() + wait); }
    static Deadline after_ms(int milliseconds);  // a negative count waits without an end

    bool bounded() const { return bounded_; }
    bool passed() const;
    Clock::duration left() const;  // zero once passed; the largest duration without an end

    // What poll(2) takes: milliseconds left, rounded up so that a wait never ends early; -1
    // without an end.
    int poll_timeout_ms() const;
    // What ppoll(2) takes: the time left, exact; meaningful only for a bounded deadline.
    timespec poll_timeout() const;

  private:
    Clock::time_point at_{};
    bool bounded_ = false;
};

}  // namespace tick
