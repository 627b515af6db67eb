/*
 * Gives the POSIX help texts: two constants, and a manual-page line built from the program's name.
 */
#include "system_help.h"

namespace tick {

const std::string_view system_help_switch = {};

const std::string_view end_status_help = "  128+n  ended by signal n\n";

std::string manual_reference(std::string_view program) {
    return "See " + std::string(program) + "(1).\n";
}

}  // namespace tick
