#pragma once
// The real console device: the controlling terminal in raw mode, or the redirected standard
// streams. The only place that touches the terminal, its modes and the end signals.

#include <signal.h>
#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/console/console_device.h"
#include "common/system/end_signal.h"

namespace tick {

class Terminal : public ConsoleDevice {
  public:
    // Puts the terminal (if standard input or output is one) into raw mode and installs the
    // signal handlers. Without any terminal nothing fails.
    Terminal();
    // Gives the terminal back its modes and the signals their old handlers.
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool input_redirected() const override { return input_redirected_; }
    bool output_redirected() const override { return output_redirected_; }
    void write(std::string_view bytes) override;
    std::optional<std::string> read_input(int timeout_ms) override;
    std::optional<std::string> read_input_until(const Deadline& deadline) override;
    void sleep_until(const Deadline& deadline) override;
    int input_descriptor() const override;
    int pending_end_signal() const override;
    bool take_resize() override;
    TerminalSize terminal_size() const override;

  private:
    bool output_room();

    // Opened first: a closed standard stream is given /dev/null before anything else is opened.
    struct StandardStreams {
        StandardStreams();
    } standard_streams_;
    EndSignalWatch end_signal_watch_;  // before the handlers are installed, after they are gone
    bool input_redirected_;
    bool output_redirected_;
    bool input_ended_ = false;
    // Once an end signal is pending: when the output that the terminal does not take is dropped.
    Deadline output_bound_;
    int mode_fd_ = -1;  // the terminal whose modes were changed, or -1
    termios saved_modes_{};
    struct sigaction saved_actions_[6]{};
};

}  // namespace tick
