#pragma once
// What a wait on the serial line watches beside the device while a bitmap run goes on: the keys,
// since a stuck device must not keep Ctrl+C from acting, and the progress line, which must
// reach the terminal while a frame waits for room as well as between frames. The keys are the
// ones the terminal registered (key_source.h); with none registered only the progress line is
// watched.

#include "deadline.h"

namespace tick {

class InputWatch {
  public:
    virtual ~InputWatch() = default;
    // Takes the keys that came; a Ctrl+C among them is noted as the break (note_break).
    virtual void take_input() = 0;
    // When what the run shows is due to be sent again; without an end while nothing is.
    virtual Deadline refresh_due() const { return {}; }
    // Sends it; a wait calls this once refresh_due has passed.
    virtual void refresh() {}
};

// The end of a wait that is bounded by `until` and watches `watch` (when not null).
inline Deadline wait_end(const InputWatch* watch, const Deadline& until) {
    if (watch == nullptr) return until;
    const Deadline due = watch->refresh_due();
    return due.left() < until.left() ? due : until;
}

// Sends what is due: after a wait that watched `watch` (when not null).
inline void refresh_if_due(InputWatch* watch) {
    if (watch != nullptr && watch->refresh_due().passed()) watch->refresh();
}

}  // namespace tick
