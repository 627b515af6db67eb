// tickset: keeps the display controller's parameters in TICKSET.INI and uploads them.

#include "common/console/console.h"
#include "common/console/run_program.h"
#include "common/console/terminal.h"
#include "tickset/parameter_screen.h"

int main() {
    tick::Terminal terminal;
    tick::Console console(terminal);
    return tick::run_program(console, "TICKSET2", [&] { tick::run_parameter_tool(console); });
}
