#pragma once
// The summary for a person (standard output, UTF-8): the parameters by their names on the
// parameter screen, the store, the counts, and the graphics rows of this run as LEDs.

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/ticksim/controller.h"

namespace tick {

// No k's name as the parameter screen shows it, k from 1 to 18.
std::string_view parameter_name(std::size_t number);

// At most this many graphics rows are shown; the rest are counted.
inline constexpr std::size_t summary_row_limit = 256;

std::string summary_text(const ControllerState& controller, double seconds_since_start);

}  // namespace tick
