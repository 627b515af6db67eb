#pragma once
// Ctrl+C, the break key: it ends line entry, and a bitmap run between two frames, with the
// break report ("*Break*", then the key wait; status 130).

#include "common/console/console.h"
#include "common/system/deadline.h"

namespace tick {

// "*Break*" at the cursor, then the end of the program as after a fatal error, without saving.
[[noreturn]] void end_with_break(Console& console);

// Waits until `deadline` (not at all once it has passed) while a run reads no key: Ctrl+C
// typed meanwhile is the break, every other key waits in order for the menu; an end signal
// ends the program. Redirected keys are not read at all: they belong to the menu.
void wait_watching_for_break(Console& console, const Deadline& deadline);

}  // namespace tick
