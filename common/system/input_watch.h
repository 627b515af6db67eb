#pragma once
// Keys that a wait on the serial line watches beside the device while a bitmap run can be
// broken off from the keyboard: a stuck device must not keep Ctrl+C from acting.

#include "common/system/native_handle.h"

namespace tick {

class InputWatch {
  public:
    virtual ~InputWatch() = default;
    // Ready when keys have come; no_handle when there is nothing to watch (redirected keys).
    virtual NativeHandle handle() const = 0;
    // Takes the keys that came; a Ctrl+C among them is noted as the break (note_break).
    virtual void take_input() = 0;
};

}  // namespace tick
