#include "command_line.h"

namespace tick {

// What a Windows user types to ask a console program for help.
const std::string_view system_help_switch = "/?";

}  // namespace tick
