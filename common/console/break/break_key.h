#pragma once
// Ctrl+C, the break key: it ends line entry, and a bitmap run between two frames, with the
// break report ("*Break*", then the key wait; status 130).

#include <string_view>

#include "console.h"

namespace tick {

// "*Break*" at the cursor, then the end of the program as after a fatal error, without saving.
[[noreturn]] void end_with_break(Console& console);

// The report alone: for a run that the break ended, before its link closes.
void write_break_report(Console& console);

// Whether the key texts that came hold Ctrl+C.
bool holds_break(std::string_view input);

// The keys that came during a bitmap run, which reads none: whether Ctrl+C was among them (the
// break); every other key waits in order for the menu. Only what arrives during the run is
// looked at: a Ctrl+C typed before it was a key of the menu, which ignores it.
bool take_run_keys(Console& console);

}  // namespace tick
