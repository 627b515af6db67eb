#pragma once
// The end signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT, or a console window closed) as every layer
// sees them. Their handlers
// only note which one came and wake the waits; whoever waits (for a key, for room on the serial
// line, for its queue to drain) polls the wake descriptor beside its own and looks at the note
// between its steps, so an end signal is never lost between a look and a wait.

#include <chrono>

#include "native_handle.h"

namespace tick {

// A device that takes no more bytes (a stuck adapter, a terminal whose reader is paused) keeps
// no signalled program alive: once an end signal is pending, what is left is given this much
// time beyond what its sending takes, then given up.
inline constexpr auto end_grace = std::chrono::seconds(2);

// The end signal of a terminal that went away (its window closed): the program ends with
// status 128 + this, on every system.
inline constexpr int hangup_signal = 1;

// The wake pipe and the note of one run, cleared at both ends: held by whoever installs the
// handlers, for as long as they are installed. Without one the note still works; only the wake
// is missing.
class EndSignalWatch {
  public:
    EndSignalWatch();
    ~EndSignalWatch();
    EndSignalWatch(const EndSignalWatch&) = delete;
    EndSignalWatch& operator=(const EndSignalWatch&) = delete;
};

// Forgets the end signal: for whoever holds the watch, at its start and end.
void clear_end_notes() noexcept;

// The end signal that asked the program to end, or 0.
int pending_end_signal() noexcept;

// Becomes ready (readable, or signalled) when an end signal (or another wake) comes, until
// take_wakes; no_handle while no watch is held.
NativeHandle end_signal_wake() noexcept;

// For the signal handlers (async-signal-safe) and the console's control handler: notes the
// end signal and wakes the waits.
void note_end_signal(int signal_number) noexcept;

// For the signal handlers (async-signal-safe): wakes the waits without an end signal, so that
// they look at a flag of their own (a window resize).
void wake_waits() noexcept;

// Empties the wake pipe once the waiter has looked at what woke it.
void take_wakes() noexcept;

}  // namespace tick
