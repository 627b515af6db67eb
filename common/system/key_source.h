#pragma once
// The terminal's keys as a source of the waits (waiter.h): the terminal registers what becomes
// ready when keys come, for as long as it reads them, so that a wait for the serial line can
// take a Ctrl+C typed meanwhile without the layers between knowing what a key handle is.
//
//   KeySource      registers the keys while it lives; end() when no more can come. Cannot fail.
//   registered_keys()  the keys a wait watches; no_handle while none is registered.

#include "native_handle.h"

namespace tick {

class KeySource {
  public:
    // `keys` is no_handle where there is nothing to watch (redirected keys): none registered.
    explicit KeySource(NativeHandle keys) noexcept;
    ~KeySource();
    KeySource(const KeySource&) = delete;
    KeySource& operator=(const KeySource&) = delete;

    // The keys ended (the terminal hung up): the waits no longer watch them.
    void end() noexcept;
};

NativeHandle registered_keys() noexcept;

}  // namespace tick
