// Draws a known screen through the console and waits for a key: the terminal tests compare
// the pane with it. With the argument "fail" a run-time error follows the screen.

#include <string_view>

#include "codepage.h"
#include "console.h"
#include "deadline.h"
#include "end_signal.h"
#include "program_end.h"
#include "run_program.h"
#include "run_time_error.h"
#include "terminal.h"

namespace {

// A true last argument ends the row, so the texts fill rows 1 to 5 before the cursor jumps to row
// 24.
void draw(tick::Console& console) {
    using tick::cp866_from_utf8;
    tick::clear_screen(console);
    tick::set_colour(console, 12);
    tick::put_text(console, cp866_from_utf8("Порт: COM"));
    tick::put_number(console, 1, true);
    tick::set_colour(console, 10);
    tick::put_text(console, cp866_from_utf8("Нажми Enter для загрузки"), true);
    tick::set_colour(console, 15);
    tick::put_text(console, "white");
    tick::tab_to(console, 30);
    tick::set_colour(console, 11);
    tick::put_text(console, cp866_from_utf8("ёЁ №"), true);
    tick::set_colour(console, 1);
    tick::put_text(console, "blue", true);
    tick::set_colour(console, 7);
    // Bytes below 32 and byte 127 must appear as their code page pictures, not act as control
    // codes.
    tick::put_text(console, std::string_view("\x01\x03\x18\x7f\xb0", 5), true);
    tick::move_cursor(console, 24, 1);
    tick::put_text(console, "bottom row of the area");
}

// Returns on a key or when the input has ended; an empty read goes round again. The flush comes
// first so that the screen is visible during the wait.
void wait_key(tick::Console& console) {
    for (;;) {
        tick::flush(console);
        const auto input = console.device.read_keys(tick::Deadline());
        if (const int signal = tick::pending_end_signal()) {
            // The usual shell status for a signal: SIGTERM, 15, gives 143.
            throw tick::ProgramEnd{128 + signal};
        }
        if (!input || !input->empty()) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool fail = argc > 1 && std::string_view(argv[1]) == "fail";
    tick::Terminal terminal;
    tick::Console console(terminal);
    return tick::run_program(console, "CONSDEMO", [&] {
        draw(console);
        // Raised before wait_key, so the failing run needs no key.
        if (fail) tick::raise_error(tick::error::device_unavailable);
        wait_key(console);
        // Leaves the cursor below the five upper rows instead of behind the bottom text.
        tick::move_cursor(console, 7, 1);
        return tick::RunEnd::done;
    });
}
