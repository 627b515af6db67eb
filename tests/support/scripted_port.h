#pragma once
// A stand-in serial port that follows a script: how much each write takes, whether it finds
// room, fails or is stuck, and what the queue tells; what it was asked is kept for the test.
// POSIX: the wait for room watches a pipe's write end, which is always ready.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "serial_port.h"

namespace tick::test {

using Bytes = std::vector<std::uint8_t>;

// What the stand-in port was asked and what it answers, shared with the test after the device
// has taken the port.
struct Script {
    std::size_t most_taken = SIZE_MAX;             // the most one write takes
    bool room_every_other = false;                 // every other write finds no room
    bool stuck = false;                            // no write takes anything
    bool fails = false;                            // writes fail
    std::deque<std::optional<std::size_t>> queue;  // queued() answers; the last one stays
    int writes_in_flight = 0;                      // look_at_write answers in_flight this often
    Bytes sent;
    int writes = 0;
    int looks_at_queue = 0;
    int cancels = 0;
    int flushes = 0;
    std::optional<Drain> released;
    bool released_asked_to_end = false;
};

class ScriptedPort final : public SerialPort {
  public:
    explicit ScriptedPort(Script& script) : script_(script) {
        // A pipe's write end is always ready: a wait for room ends at once.
        if (::pipe(ready_) != 0) ready_[0] = ready_[1] = -1;
    }
    ~ScriptedPort() override {
        for (const int fd : ready_) ::close(fd);
    }
    ScriptedPort(const ScriptedPort&) = delete;
    ScriptedPort& operator=(const ScriptedPort&) = delete;

    std::optional<std::size_t> write_some(std::span<const std::uint8_t> bytes) noexcept override {
        ++script_.writes;
        if (script_.fails) return std::nullopt;
        if (script_.stuck || (script_.room_every_other && script_.writes % 2 == 0)) return 0;
        const std::size_t taken = std::min(bytes.size(), script_.most_taken);
        script_.sent.insert(script_.sent.end(), bytes.begin(), bytes.begin() + taken);
        return taken;
    }
    WriteState look_at_write() noexcept override {
        if (script_.writes_in_flight == 0) return WriteState::idle;
        --script_.writes_in_flight;
        return WriteState::in_flight;
    }
    void cancel_write() noexcept override { ++script_.cancels; }
    std::optional<std::size_t> queued() noexcept override {
        ++script_.looks_at_queue;
        if (script_.queue.empty()) return 0;
        const auto answer = script_.queue.front();
        if (script_.queue.size() > 1) script_.queue.pop_front();
        return answer;
    }
    std::size_t bytes_ahead() noexcept override { return 0; }
    void flush() noexcept override { ++script_.flushes; }
    WaitDevice room() const noexcept override { return {ready_[1], true}; }
    Drain release(Drain drained, bool asked_to_end) noexcept override {
        script_.released = drained;
        script_.released_asked_to_end = asked_to_end;
        return drained;
    }

  private:
    Script& script_;
    int ready_[2] = {-1, -1};
};

}  // namespace tick::test
