#include "command_line.h"

namespace tick {

// A POSIX shell passes "/?" as a path: it asks for nothing.
const std::string_view system_help_switch = {};

}  // namespace tick
