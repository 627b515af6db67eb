// tickgfx: streams an 8-pixel-wide black-and-white bitmap into the display controller's
// graphics memory, with its settings in TICKGFX.INI.

#include <string_view>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "loader_screen.h"
#include "program_streams.h"
#include "run_program.h"
#include "scripted_load.h"
#include "scripted_run.h"
#include "terminal.h"

namespace {

// Passed along in the record below, so that answer_arguments knows this form; it has to give no
// status for --load, or main would return before the scripted load starts.
constexpr std::string_view scripted_forms[] = {"--load"};

// Adjacent literals join into one string, so only the commas after a closing quote separate the
// fields: the name, the help down to the settings, the help from the exit statuses on, and the
// scripted forms. A stray comma between two lines would shift the fields after it. The wording is
// plain text, so a changed option, limit or status has to be changed here by hand as well.
constexpr tick::ProgramAbout about{
    "tickgfx",
    "Usage: tickgfx [--help | --version | --ports]\n"
    "       tickgfx --load [BITMAP] [--port P] [--offset A] [--pause F]\n"
    "               [--settings FILE] [--wait SECONDS] [--dry-run] [--quiet]\n"
    "Loads an 8-pixel-wide black-and-white BMP into the graphics memory of an LED\n"
    "running-line display's controller over a serial port, one pixel row per frame.\n"
    "Without arguments it shows its menu.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "      --ports    list the serial ports of this system and the device that port 1\n"
    "                 and port 2 would open now, and exit\n"
    "\n"
    "  --load [BITMAP]    load without the menu, as Enter does, and exit; BITMAP is a\n"
    "                     file as named, or - for standard input; without it, the\n"
    "                     bitmap that the settings name\n"
    "  --port P           1 or 2, or a serial device by name (--ports lists them)\n"
    "  --offset A         the load offset, up to 65536\n"
    "  --pause F          the pause factor (about F ms after each row)\n"
    "  --settings FILE    take what the options leave out from FILE, not TICKGFX.INI;\n"
    "                     it is read only then, and never written\n"
    "  --wait SECONDS     try a port that another program holds again until then\n"
    "  --dry-run          open no port: print each row's frame, the time and the line\n"
    "  -q, --quiet        no progress line on a terminal\n"
    "\n"
    "Settings: TICKGFX.INI in the current folder: the bitmap's name in double quotes\n"
    "          (without .bmp), the port number (1 or 2), the pause factor and the\n"
    "          load offset, one per line. The menu needs it and rewrites it when you\n"
    "          leave with Esc.\n",
    // The ports' paragraph comes here: it names this system's own devices.
    "\n"
    "Exit status:\n"
    "  0      a normal end (Esc), the end of redirected keys, or a load done\n"
    "  1      --load: nothing to load (the bitmap has no row); fix the bitmap\n"
    "  2      a bad command line, or an option missing with no settings file; fix it\n"
    "  5, 6   --load: a row's frame would fail (Illegal function call, Overflow);\n"
    "         nothing was sent: change the offset or the bitmap\n"
    "  52     --load: port number other than 1 or 2; nothing was sent\n"
    "  53     File not found: the bitmap or the settings file named\n"
    "  57     Device I/O error: the adapter went away during the load; load again\n"
    "  68     Device unavailable: the port is absent, not a serial device, or held by\n"
    "         another program (then --wait, or try again later)\n"
    "  5-76   another run-time error: its number\n"
    "  130    Ctrl+C (SIGINT; on Windows also Ctrl+Break); earlier rows are sent\n",
    // The system's own ends and where to read more follow.
    scripted_forms};

}  // namespace

// Tries three ways in turn, and the first that applies gives the exit status: a command line
// answered at once, a scripted load, then the menu. With --help the first returns; --load with a
// bitmap's name passes it and takes the second; no arguments at all lead to the menu. The answer
// is tested for presence, not for its number, so a status of 0 ends the program too.
int main(int argc, char* argv[]) {
    // The program's own name cannot be among these, since an empty list is what leads to the menu.
    const std::vector<std::string> arguments = tick::program_arguments(argc, argv);
    // Before the terminal is built: an answer leaves its modes, the files and the ports alone.
    if (const auto status = tick::answer_arguments(arguments, about)) return *status;
    // The scripted load leaves the terminal as it is.
    if (!arguments.empty()) {
        return tick::run_script_line(arguments, about.name, tick::ScriptedProgram::loader,
                                     tick::run_scripted_load);
    }
    // Declared before the console that is built on it, and so destroyed after it.
    tick::Terminal terminal;
    tick::Console console(terminal);
    // The lambda puts off reading the settings and the key loop until run_program calls it, so an
    // exception from them passes through run_program first; main itself catches nothing.
    return tick::run_program(console, "TICKGFXR",
                             [&] { return tick::run_graphics_loader(console); });
}
