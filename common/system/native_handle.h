#pragma once
// What the operating system names an open file, device or waitable object by: a descriptor on
// POSIX, a HANDLE on Windows. Both fit one integer, and -1 is "none" on both (Windows' invalid
// handle value), so the layers above pass it on without knowing which system they run on.

#include <cstdint>

namespace tick {

using NativeHandle = std::intptr_t;
inline constexpr NativeHandle no_handle = -1;

}  // namespace tick
