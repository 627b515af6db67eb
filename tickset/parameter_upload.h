#pragma once
// The two actions that talk to the controller: upload all parameters, and store them.

#include "parameter_set.h"

namespace tick {

class Console;

// Enter: clears the screen and sends the eighteen parameter frames on the chosen port.
void upload_parameters(Console& console, const ParameterSet& set);

// 's': sends the store frame on the chosen port (the key loop has cleared the screen).
void store_parameters(Console& console, const ParameterSet& set);

}  // namespace tick
