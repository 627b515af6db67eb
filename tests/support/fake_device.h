#pragma once
// A console device that plays a script of input pieces, one piece per read, and keeps what the
// program wrote. The pieces are a terminal's bytes, which it turns into key texts as a terminal
// does (redirected input: the bytes as they are). An empty piece is a pause: a read that may wait
// finds nothing until its time-out. A std::nullopt piece is a read that finds the input ended.

#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "console_device.h"
#include "deadline.h"
#include "terminal_keys.h"

namespace tick::test {

// The script ran out while the program still waited for a key.
struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the script of keys ran out") {}
};

class FakeDevice : public ConsoleDevice {
  public:
    std::deque<std::optional<std::string>> pieces;
    bool redirected_input = false;
    bool redirected_output = false;
    bool hung_up = false;  // the terminal is gone once the script has run out
    bool resized = false;  // the next look for a resize finds one
    std::string written;
    int writes = 0;  // every write of output
    int reads = 0;   // every read of input
    int waits = 0;   // reads that were allowed to wait
    mutable int looks_after_hang_up = 0;

    Redirection redirected() const override { return {redirected_input, redirected_output}; }
    void write(std::string_view bytes) override {
        written += bytes;
        ++writes;
    }
    std::optional<std::string> read_keys(const Deadline& deadline) override {
        const auto read_bytes = [this](const Deadline& until) {
            return read_piece(until.bounded() ? until.poll_timeout_ms() : -1);
        };
        // The script holds the terminal's bytes, turned into key texts as the terminal does;
        // redirected bytes are keys as they are.
        if (redirected_input) return read_bytes(deadline);
        return read_terminal_keys(terminal_keys_, deadline, read_bytes);
    }
    bool take_key_press() override { return std::exchange(terminal_keys_.pressed, false); }
    void discard_keys() override { discard_begun(terminal_keys_); }
    TerminalWindow look_at_window() override { return {{}, std::exchange(resized, false)}; }

  private:
    TerminalKeys terminal_keys_;

    std::optional<std::string> read_piece(int timeout_ms) {
        // A program that keeps looking at a terminal that is gone spins: stop it.
        if (hung_up && pieces.empty() && ++looks_after_hang_up > 100000) throw ScriptEnded{};
        ++reads;
        if (timeout_ms != 0) ++waits;
        if (!pieces.empty() && pieces.front() && pieces.front()->empty()) {
            // a look without waiting sees the pause; a wait sits it out
            if (timeout_ms == 0) return std::string{};
            pieces.pop_front();
            if (timeout_ms > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
                return std::string{};
            }
        }
        if (!pieces.empty()) {
            auto piece = pieces.front();
            pieces.pop_front();
            return piece;
        }
        if (redirected_input || hung_up) return std::nullopt;
        if (timeout_ms < 0) throw ScriptEnded{};
        std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
        return std::string{};
    }
};

}  // namespace tick::test
