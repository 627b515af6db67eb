#pragma once
// The Windows console's key records as key texts. Internal to the Windows terminal; a failed
// read is no key.
//
//   take_key_records  every record waiting in the console input, the key presses as key texts

#include <windows.h>

#include <string>

namespace tick {

// What the records read held.
struct KeyRecords {
    std::string keys;          // the key texts of the key presses (console_key.h)
    bool pressed = false;      // a key press that gives a key, one without a key text included
    bool resize_seen = false;  // a resize is among them
};

// Takes every record waiting in `input`.
KeyRecords take_key_records(HANDLE input);

}  // namespace tick
