#pragma once
// The two actions that talk to the controller: upload all parameters, and store them. Each is
// a run's loop with room on the line and the end signal as its sources: it reads no key and
// shows nothing while it goes on (the key loop has cleared the screen).

#include "parameter_set.h"
#include "program_end.h"

namespace tick {

// Enter: sends the eighteen parameter frames on the chosen port; tells how the run ended.
RunEnd upload_parameters(const ParameterSet& set);

// 's': sends the store frame on the chosen port; tells how the run ended.
RunEnd store_parameters(const ParameterSet& set);

}  // namespace tick
