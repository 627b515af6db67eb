#pragma once
// What the console needs of the machine: the terminal, or the redirected standard streams.
// The real one is the terminal layer; tests give the console a device of their own. Every rule
// above these primitives (what a key is, what changed on the screen, the break) is the shared
// console code's. None of the calls fails: a lost terminal is written to and read as empty.
//
//   redirected                 whether a standard stream is not the terminal
//   write, draw, draw_finish   output: bytes, the changed screen, the end's look
//   read_keys                  input: key texts until a deadline
//   take_key_press, discard_keys  any key pressed; the keys that came dropped
//   key_handle                 what becomes ready when keys come, for a run's wait
//   look_at_window             the window's size and whether it changed
//
// The end signal that asked the program to end is the shared one (end_signal.h).

#include <optional>
#include <string>
#include <string_view>

#include "deadline.h"
#include "native_handle.h"
#include "renderer.h"
#include "screen.h"

namespace tick {

struct TerminalSize {
    int rows = 25;
    int columns = 80;
};

// Which standard streams are not the terminal: the keys (input) or the screen (output).
struct Redirection {
    bool input = false;
    bool output = false;
};

// The terminal's window as a flush finds it: its size (the screen is drawn at its top-left and
// clipped to it), and whether that changed since the last look (a window resize).
struct TerminalWindow {
    TerminalSize size;
    bool resized = false;
};

class ConsoleDevice {
  public:
    virtual ~ConsoleDevice() = default;

    virtual Redirection redirected() const = 0;

    // Raw bytes for the terminal (UTF-8 text and control sequences), or for standard output when
    // it is redirected. Cannot fail.
    virtual void write(std::string_view bytes) = 0;

    // Brings the terminal from what `state` says it shows to `screen`, sending only what
    // changed, and updates `state`. A terminal driven by control sequences gets the renderer's
    // bytes; a console with cells of its own (Windows') writes the changed cells itself.
    virtual void draw(const Screen& screen, RenderState& state) {
        const std::string bytes = render(screen, state);
        if (!bytes.empty()) write(bytes);
    }

    // Gives the terminal its normal colours and cursor back, at the program's end.
    virtual void draw_finish() { write(render_finish()); }

    // Waits at most until `deadline` (unbounded: without limit) for keys and returns the key
    // texts of the keys that came: a character's text is its one byte (never 0), a key without
    // a character is 0 and its code, and a typed character that code page 866 cannot hold is
    // 0, 0. Redirected input gives its bytes as they are, each a one-character key. The empty
    // text on a time-out, a window resize or an end signal (or while a key waits for the rest
    // of its bytes); std::nullopt once the input has ended.
    virtual std::optional<std::string> read_keys(const Deadline& deadline) = 0;

    // Whether a key was pressed since the last call or discard_keys: any key press that gives a
    // key, with a key text or without one (Ctrl+Up, Alt+Enter, keypad 5); a modifier or lock key
    // alone is none. read_keys returns when one comes, with the empty text for one without a
    // key text. Redirected input: false.
    virtual bool take_key_press() = 0;

    // Drops every key that came: one whose rest or Esc wait is still to come is dropped once it
    // is whole. Forgets the key presses that came.
    virtual void discard_keys() = 0;

    // What becomes ready when keys come, so that a run that waits for the serial line can
    // watch the keys beside it (waiter.h); no_handle where no key can come that way (redirected
    // keys, which belong to the menu; a terminal that hung up).
    virtual NativeHandle key_handle() const { return no_handle; }

    virtual TerminalWindow look_at_window() = 0;
};

}  // namespace tick
