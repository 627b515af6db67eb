// tickset: keeps the display controller's parameters in TICKSET.INI and uploads them.

#include <string>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "parameter_screen.h"
#include "program_streams.h"
#include "run_program.h"
#include "terminal.h"

namespace {

constexpr tick::ProgramAbout about{
    "tickset",
    "Usage: tickset [--help | --version | --ports]\n"
    "Sets up an LED running-line display: keeps its controller's eighteen parameters,\n"
    "shows them on one screen of keys and uploads them over a serial port.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "      --ports    list the serial ports of this system and the device that port 1\n"
    "                 and port 2 would open now, and exit\n"
    "\n"
    "Settings: TICKSET.INI in the current folder: the port number (1 or 2), then\n"
    "          parameters 1 to 18, one number per line. It is required and is\n"
    "          rewritten when you leave with Esc.\n",
    // The ports' paragraph comes here: it names this system's own devices.
    "\n"
    "Exit status:\n"
    "  0      a normal end (Esc), or the end of redirected keys\n"
    "  2      an unknown argument\n"
    "  5-76   a run-time error: its number (53 File not found, 68 Device unavailable)\n"
    "  130    Ctrl+C during a value entry\n"
    // The system's own ends and where to read more follow.
};

}  // namespace

int main(int argc, char* argv[]) {
    // Before the terminal is built: an answer leaves its modes, the files and the ports alone.
    const std::vector<std::string> arguments = tick::program_arguments(argc, argv);
    if (const auto status = tick::answer_arguments(arguments, about)) return *status;
    tick::Terminal terminal;
    tick::Console console(terminal);
    return tick::run_program(console, "TICKSET2",
                             [&] { return tick::run_parameter_tool(console); });
}
