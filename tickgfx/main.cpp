// tickgfx: streams an 8-pixel-wide black-and-white bitmap into the display controller's
// graphics memory, with its settings in TICKGFX.INI.

#include "command_line.h"
#include "console.h"
#include "loader_screen.h"
#include "run_program.h"
#include "terminal.h"

namespace {

constexpr tick::ProgramAbout about{
    "tickgfx",
    "Usage: tickgfx [--help | --version | --ports]\n"
    "Loads an 8-pixel-wide black-and-white BMP into the graphics memory of an LED\n"
    "running-line display's controller over a serial port, one pixel row per frame.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "      --ports    list the serial ports of this system and the device that port 1\n"
    "                 and port 2 would open now, and exit\n"
    "\n"
    "Settings: TICKGFX.INI in the current folder: the bitmap's name in double quotes\n"
    "          (without .bmp), the port number (1 or 2), the pause factor and the\n"
    "          load offset, one per line. It is required and is rewritten when you\n"
    "          leave with Esc.\n",
    // The ports' paragraph comes here: it names this system's own devices.
    "\n"
    "Exit status:\n"
    "  0      a normal end (Esc), or the end of redirected keys\n"
    "  2      an unknown argument\n"
    "  5-76   a run-time error: its number (53 File not found, 68 Device unavailable)\n"
    "  130    Ctrl+C during a value entry or a bitmap load\n"
    // The system's own ends and where to read more follow.
};

}  // namespace

int main(int argc, char* argv[]) {
    // Before the terminal is built: an answer leaves its modes, the files and the ports alone.
    if (const auto status = tick::answer_arguments(argc, argv, about)) return *status;
    tick::Terminal terminal;
    tick::Console console(terminal);
    return tick::run_program(console, "TICKGFXR",
                             [&] { return tick::run_graphics_loader(console); });
}
