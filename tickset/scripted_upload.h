#pragma once
// `tickset --upload [--store]` and `tickset --store`: Enter's upload and 's''s store without the
// screen, for scripts: the same frames on the same port. A parameter whose frame would fail is
// refused before the first byte.

#include "script_line.h"

namespace tick {

// The upload or store that the line asks for; gives the exit status (scripted_run.h).
int run_scripted_upload(const ScriptLine& line);

}  // namespace tick
