#pragma once
// For the Windows implementations: a handle that crossed the system-neutral layers as a
// NativeHandle turns back into the HANDLE (a pointer) that it is, in this one place.

#include "native_handle.h"

namespace tick {

inline void* windows_handle(NativeHandle handle) {
    return reinterpret_cast<void*>(handle);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace tick
