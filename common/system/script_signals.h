#pragma once
// The end signals of a program that runs without its screen (a scripted load or upload): the
// terminal is left as it is, so Ctrl+C reaches the program as SIGINT (on Windows as the
// console's Ctrl+C or Ctrl+Break event) and is an end signal like SIGTERM. While a
// ScriptSignals lives, SIGTERM, SIGHUP, SIGINT and SIGQUIT only note the signal and wake the
// waits (end_signal.h); a second one ends the program at once with 128 + its number. SIGPIPE is
// ignored. On Windows Ctrl+C and Ctrl+Break note SIGINT's number, so that both systems end with
// 130, and a closed console window notes the hang-up.

#include <memory>

namespace tick {

class ScriptSignals {
  public:
    ScriptSignals();
    ~ScriptSignals();
    ScriptSignals(const ScriptSignals&) = delete;
    ScriptSignals& operator=(const ScriptSignals&) = delete;

  private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// The number that Ctrl+C notes: SIGINT's, 2, on every system.
inline constexpr int interrupt_signal = 2;

}  // namespace tick
