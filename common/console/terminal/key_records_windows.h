#pragma once
// The Windows console's key records as key texts. Internal to the Windows terminal; a failed
// read is no key.
//
//   take_key_records  every record waiting in the console input, the key presses as key texts

#include <windows.h>

#include <string>

namespace tick {

// Takes every record waiting in `input`: the key texts of the key presses (console_key.h);
// `resize_seen` is set when a resize is among them.
std::string take_key_records(HANDLE input, bool& resize_seen);

}  // namespace tick
