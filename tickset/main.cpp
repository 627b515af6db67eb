// tickset: keeps the display controller's parameters in TICKSET.INI and uploads them.

#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "parameter_screen.h"
#include "program_streams.h"
#include "run_program.h"
#include "scripted_run.h"
#include "scripted_upload.h"
#include "terminal.h"

namespace {

// The options that choose a run without the screen, handed on through `about`. main() does not
// compare with them itself: whatever answer_arguments leaves unanswered goes to run_script_line.
constexpr std::string_view scripted_forms[] = {"--upload", "--store"};

// The fields are filled by position, so the name, the usage, the exit statuses and the scripted
// forms must keep this order. The text repeats in words what other code does: a change to a key,
// an option, the settings file's layout or the number of parameters must be made here as well.
constexpr tick::ProgramAbout about{
    "tickset",
    "Usage: tickset [--help | --version | --ports]\n"
    "       tickset --upload [--store] | --store  [--port P] [--settings FILE]\n"
    "               [--wait SECONDS] [--dry-run] [--quiet]\n"
    "Sets up an LED running-line display: keeps its controller's eighteen parameters,\n"
    "shows them on one screen of keys and uploads them over a serial port. Without\n"
    "arguments it shows that screen.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "      --ports    list the serial ports of this system and the device that port 1\n"
    "                 and port 2 would open now, and exit\n"
    "\n"
    "  --upload           send the eighteen parameters without the screen, as Enter\n"
    "                     does, and exit\n"
    "  --store            then (or alone) tell the controller to store them, as 'S'\n"
    "  --port P           1 or 2, or a serial device by name (--ports lists them);\n"
    "                     --store with --port needs no settings file\n"
    "  --settings FILE    the parameters from FILE, not TICKSET.INI; never written\n"
    "  --wait SECONDS     try a port that another program holds again until then\n"
    "  --dry-run          open no port: print each value, its name and its frame\n"
    "  -q, --quiet        no progress line on a terminal\n"
    "\n"
    "Settings: TICKSET.INI in the current folder: the port number (1 or 2), then\n"
    "          parameters 1 to 18, one number per line. The screen needs it and\n"
    "          rewrites it when you leave with Esc.\n",
    // The ports' paragraph comes here: it names this system's own devices.
    "\n"
    "Exit status:\n"
    "  0      a normal end (Esc), the end of redirected keys, or an upload done\n"
    "  2      a bad command line; fix it\n"
    "  5, 6   --upload: a value's frame would fail (Illegal function call,\n"
    "         Overflow); nothing was sent: change the value\n"
    "  52     --upload, --store: port number other than 1 or 2; nothing was sent\n"
    "  53     File not found: the settings file\n"
    "  57     Device I/O error: the adapter went away; upload again\n"
    "  68     Device unavailable: the port is absent, not a serial device, or held by\n"
    "         another program (then --wait, or try again later)\n"
    "  5-76   another run-time error: its number\n"
    "  130    Ctrl+C during a value entry, or (SIGINT; on Windows also Ctrl+Break)\n"
    "         during --upload; the frames before it were sent\n",
    // The system's own ends and where to read more follow.
    scripted_forms};

}  // namespace

// Three ways out, tried in this order: a direct answer, a scripted run, the screen. Only the last
// builds a Terminal, so the first two do not touch its modes.
int main(int argc, char* argv[]) {
    // The program's own name is not in the list, so an empty list means a start without arguments,
    // which leads to the screen.
    const std::vector<std::string> arguments = tick::program_arguments(argc, argv);
    // Before the terminal is built: an answer leaves its modes, the files and the ports alone.
    if (const auto status = tick::answer_arguments(arguments, about)) return *status;
    // The scripted forms leave the terminal as it is.
    if (!arguments.empty()) {
        // run_scripted_upload is passed as the function that does the work for the line, and the
        // status that comes back is the program's.
        return tick::run_script_line(arguments, about.name, tick::ScriptedProgram::parameter_tool,
                                     tick::run_scripted_upload);
    }
    // The console works on the terminal, so the terminal is made first and, by the order of
    // destruction, goes last. Both outlive run_program, whose function refers to the console.
    tick::Terminal terminal;
    tick::Console console(terminal);
    return tick::run_program(console, "TICKSET2",
                             [&] { return tick::run_parameter_tool(console); });
}
