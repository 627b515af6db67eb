#pragma once
// One wait on a set of sources, written once for each system: poll(2) on POSIX,
// WaitForMultipleObjects with a high-resolution waitable timer on Windows. Every wait of the
// programs goes through it: the keys, the pause, the report's pause, room on the serial line and
// its drain, room on a terminal that takes output slowly.
//
//   wait_for(sources)  sleeps until one source is ready and tells which (Fired); it never fails:
//                      a wait the system refuses ends as its deadline would.

#include "deadline.h"
#include "native_handle.h"

namespace tick {

// The source that ended a wait. When several are ready at once, the first of this order is
// told: the wake, the keys, the device, the deadline; the others are still ready at the next
// wait.
enum class Fired {
    device,    // the device is ready (or failed: its next call will not wait)
    keys,      // keys came to the key source the wait was given
    wake,      // the end signal's wake, or a signal handler ran (POSIX)
    deadline,  // the deadline passed, or the system refused the wait
};

// A device that a wait watches: a descriptor to read or to write (POSIX), or a handle that is
// signalled (Windows, where both directions are the same).
struct WaitDevice {
    NativeHandle handle = no_handle;  // none: nothing to watch
    bool for_output = false;
};

struct WaitSources {
    WaitDevice device;
    NativeHandle keys = no_handle;  // the terminal's keys (none: not watched)
    bool wake = false;              // the end signal's wake, while a watch is held (end_signal.h)
    Deadline until;                 // without an end: only a source ends the wait
};

// A wait with nothing to watch and no deadline ends only when a signal handler runs (POSIX);
// on Windows, where nothing could end it, it ends at once.
Fired wait_for(const WaitSources& sources) noexcept;

}  // namespace tick
