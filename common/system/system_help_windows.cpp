#include "system_help.h"

namespace tick {

const std::string_view system_help_switch = "/?";

// Windows has no signals; closing the console window ends a program as a hang-up does.
const std::string_view end_status_help = "  129    the console window was closed\n";

std::string manual_reference(std::string_view /*program*/) {
    return "See README.txt beside the programs.\n";
}

}  // namespace tick
