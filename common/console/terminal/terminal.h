#pragma once
// The real console device: the terminal (a POSIX terminal in raw mode, or a Windows console),
// or the redirected standard streams. The only place that touches the terminal, its modes and
// the end signals; each system has its own implementation behind this one class.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console_device.h"

namespace tick {

class Terminal : public ConsoleDevice {
  public:
    // Puts the terminal (if standard input or output is one) into raw mode and installs the
    // handlers of the end signals. Without any terminal nothing fails.
    Terminal();
    // Gives the terminal back its modes and the signals their old handlers.
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    Redirection redirected() const override;
    void write(std::string_view bytes) override;
    void draw(const Screen& screen, RenderState& state) override;
    void draw_finish() override;
    std::optional<std::string> read_keys(const Deadline& deadline) override;
    bool take_key_press() override;
    void discard_keys() override;
    NativeHandle key_handle() const override;
    TerminalWindow look_at_window() override;

    // The system's handles and saved modes, known only to the implementation.
    struct State;

  private:
    std::unique_ptr<State> state_;
};

}  // namespace tick
