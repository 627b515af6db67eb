// tickgfx: streams an 8-pixel-wide black-and-white bitmap into the display controller's
// graphics memory, with its settings in TICKGFX.INI.

#include "common/console/console.h"
#include "common/console/run_program.h"
#include "common/console/terminal.h"
#include "tickgfx/loader_screen.h"

int main() {
    tick::Terminal terminal;
    tick::Console console(terminal);
    return tick::run_program(console, "TICKGFXR", [&] { tick::run_graphics_loader(console); });
}
