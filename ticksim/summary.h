#pragma once
// The summary for a person (standard output, UTF-8): the parameters by their names on the
// parameter screen and the store, when any arrived in this run or are stored; the counts; and
// the line written in this run as the board shows it, with the positions that the parameters
// name marked on its scale.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "controller.h"
#include "line_drawing.h"

namespace tick {

// No k's name as the parameter screen shows it, k from 1 to 18.
std::string_view parameter_name(std::size_t number);

// At most this many columns are drawn, from the lowest address written; the PNG has them all.
inline constexpr std::size_t summary_column_limit = 700;

// The delay positions (No1 to No10), the line's start (No11) and its end (No12), each read as
// an address along the line, for those that arrived in this run or are stored.
std::vector<LineMark> parameter_marks(const ControllerState& controller);

// `flip`: bit 7 is the top LED.
std::string summary_text(const ControllerState& controller, double seconds_since_start, bool flip);

}  // namespace tick
