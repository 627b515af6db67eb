// tickset: keeps the display controller's parameters in TICKSET.INI and uploads them.

#include <unistd.h>

#include <cerrno>

#include "common/console/console.h"
#include "common/console/run_program.h"
#include "common/console/terminal.h"
#include "tickset/parameter_set.h"

namespace {

// Until the keyboard exists: the bytes of standard input stand for keys, and Esc saves.
void run_until_escape(tick::ParameterSet& set) {
    for (;;) {
        char key = 0;
        const auto n = ::read(STDIN_FILENO, &key, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        if (key == 27) tick::save_parameter_set_and_end(set);
    }
}

}  // namespace

int main() {
    tick::Terminal terminal;
    tick::Console console(terminal);
    return tick::run_program(console, "TICKSET2", [] {
        auto set = tick::load_parameter_set();
        run_until_escape(set);
    });
}
