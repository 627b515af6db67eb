#pragma once
// Typing a new value for one parameter, within its upper limit.

#include "parameter_set.h"

namespace tick {

class Console;

// Asks for No k (1 to 18) until a value not above its limit is entered.
void edit_parameter(Console& console, ParameterSet& set, int number);

}  // namespace tick
