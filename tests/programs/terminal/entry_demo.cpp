// Line entry and key polling on the real terminal, for the terminal tests.
//   entry_demo          enter_number in a loop, each value shown after "= "
//   entry_demo text     enter_text in a loop, each text shown between brackets
//   entry_demo keys     every key text's bytes in decimal, one key per row; Ctrl+C ends

#include <string>
#include <string_view>

#include "console.h"
#include "key_polling.h"
#include "line_entry.h"
#include "run_program.h"
#include "terminal.h"

namespace {

tick::RunEnd echo_keys(tick::Console& console) {
    tick::put_text(console, "keys", true);
    for (int count = 1;; ++count) {
        std::string key;
        // the key loops' shape: an empty poll leads straight to the next poll
        for (;;) {
            key = tick::poll_key(console);
            if (!key.empty()) break;
            tick::wait_for_input(console);
        }
        if (key == "\x03") return tick::RunEnd::done;
        std::string row = "#";
        row += std::to_string(count);
        row += ':';
        for (char c : key) {
            row += ' ';
            row += std::to_string(static_cast<unsigned char>(c));
        }
        tick::put_text(console, row, true);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "number";
    tick::Terminal terminal;
    tick::Console console(terminal);
    return tick::run_program(console, "ENTRDEMO", [&]() -> tick::RunEnd {
        tick::clear_screen(console);
        if (mode == "keys") return echo_keys(console);
        for (;;) {
            if (mode == "text") {
                const auto text = tick::enter_text(console, "Text:");
                tick::put_text(console, '[' + text + ']', true);
            } else {
                const float value = tick::enter_number(console, "Value:");
                tick::put_text(console, "=");
                tick::put_number(console, value, true);
            }
        }
    });
}
