#pragma once
// The console of a program: the screen model, what the terminal shows of it, and the output
// operations the programs call. On a terminal the screen is drawn at each flush; with standard
// output redirected the written characters go to it as plain text instead, also at each flush.

#include <optional>
#include <string>
#include <string_view>

#include "console_device.h"
#include "key_decoder.h"
#include "renderer.h"
#include "screen.h"

namespace tick {

class Console {
  public:
    explicit Console(ConsoleDevice& device) : device(device) {}

    ConsoleDevice& device;
    Screen screen;
    RenderState render_state;
    // Nothing is drawn before the program's first clear_screen.
    bool drawing = false;
    // The column on redirected standard output, counted with the screen's rules.
    int output_column = 1;
    // Redirected standard output not sent yet: it goes at the next flush, in one write.
    std::string held_output;
    KeyState keys;  // the keyboard buffer of poll_key and line entry
};

void clear_screen(Console& console);
void set_colour(Console& console, int foreground);
void move_cursor(Console& console, std::optional<int> row, std::optional<int> column);
void put_text(Console& console, std::string_view text, bool end = false);
void put_number(Console& console, float value, bool end = false);
void tab_to(Console& console, int column);
void end_line(Console& console);

// Characters without the fitting check (line entry's prompt and echo).
void write_characters(Console& console, std::string_view text);

// The cursor's look; line entry shows it while a line is edited.
void set_cursor_shape(Console& console, CursorShape shape);

// Sends what changed on the screen to the terminal, or the text held for redirected standard
// output; called before every wait for input.
void flush(Console& console);

// Plain text on the console below what the program showed: on a terminal through the screen
// (or, before anything was drawn, at the terminal's own cursor), else on standard output.
// "\r\n" in it is one line end.
void write_plain(Console& console, std::string_view text);

// Leaves the terminal as the program's end leaves it: the bottom row blank, the cursor shown
// where the screen's cursor is, the normal colours.
void finish_console(Console& console);

}  // namespace tick
