#pragma once
// What the scripted forms of both programs share: how they tell a person what they do and how
// they end. They draw no screen, leave the terminal as it is and read no key.
//
//   ScriptReport     the program's name and what a failure names now (the file or the port)
//   run_script       runs the body under the end signals (script_signals.h) and turns each end
//                    into its exit status and at most one line on standard error
//   ScriptProgress   the progress line kept current on standard error, when that is a terminal
//   ScriptPort       the port that --port or the settings give: a port number or a device
//   open_script_port opens it, trying a port held by another program again for --wait seconds,
//                    waiting between the tries in the run's loop (run_loop.h)
//   finish_script_run ends the run as its loop tells (done, or an end signal) and gives the
//                    exit status
//   PlannedFrames    the frames that a run would send, formed by the run's own code without a
//                    port, so that a frame that would fail part-way is found before the first
//                    byte goes out
//
// The exit statuses: 0 done, 1 nothing to load, 2 a bad command line, the run-time error's
// number, 128 + n an end signal (130 Ctrl+C, on every system). A run has no console: its loop
// waits for room on the line, the end signal's wake and the pause's end, and tells how it ended.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "deadline.h"
#include "program_end.h"
#include "run_time_error.h"
#include "script_line.h"
#include "serial_link.h"

namespace tick {

inline constexpr int nothing_to_load_status = 1;

class RunLoop;
class ScriptProgress;

struct ScriptReport {
    std::string program;                 // "tickgfx"
    std::string subject;                 // "LOGO.bmp", "port 1 (/dev/ttyS0)": what a failure names
    std::string detail;                  // after the error's message: " (held by another program)"
    std::string done_so_far;             // for the line of an end signal: "37 of 120 rows sent"
    ScriptProgress* progress = nullptr;  // ended before a line is written; outlives the run

    // One line on standard error: "tickgfx: <text>".
    void say(std::string_view text) const;
};

// The body gives the status of an end that is not an error or a signal; it fills the report as
// it goes. The progress line is shown unless `quiet`.
int run_script(std::string_view program, bool quiet,
               const std::function<int(ScriptReport& report)>& body);

// The usage error's line and status 2.
int script_usage_error(std::string_view program, std::string_view message);

// The step of main for a scripted form: reads the line, and runs it or says what is wrong.
int run_script_line(std::span<const std::string> arguments, std::string_view program,
                    ScriptedProgram form, const std::function<int(const ScriptLine& line)>& run);

class ScriptProgress {
  public:
    // Shown only when `shown` (standard error is a terminal and --quiet was not given).
    explicit ScriptProgress(bool shown) : shown_(shown) {}
    ~ScriptProgress() { end_line(); }
    ScriptProgress(const ScriptProgress&) = delete;
    ScriptProgress& operator=(const ScriptProgress&) = delete;

    // The line as it stands now: sent at once when the last was sent 100 ms ago or more, else
    // kept for the next show or the end, so that fast rows do not flood the terminal.
    void show(const std::string& line);
    // The line of what was done, in place of the progress line.
    void finish(const std::string& line);
    // Leaves the progress line as it is and starts a new one, for a line that follows it.
    void end_line();

  private:
    void write(const std::string& line);

    bool shown_;
    bool on_screen_ = false;  // a progress line stands on the terminal's current line
    std::size_t width_ = 0;   // the characters of the line last sent
    Deadline next_ = Deadline::after(Deadline::Clock::duration::zero());
};

struct ScriptPort {
    std::optional<float> number;  // a port number: 1 and 2 are COM1 and COM2
    std::string device;           // else a device: "/dev/ttyUSB0", "COM5"

    // Whether it opens a link: a device, or port 1 or 2; any other number leaves the link
    // closed, and the first frame then fails as it would from the screen.
    bool opens() const;
    // "port 1 (/dev/ttyS0)", "port 3", "/dev/ttyUSB0".
    std::string label() const;
};

ScriptPort script_port(const PortChoice& choice);

// Within the handler of `failure`, the error of a frame that the run would end on: names the
// port for "Bad file name or number" (the link of a port number other than 1 or 2 is never
// open), else `what` (the row, the parameter), and raises the failure again.
[[noreturn]] void refuse_frame(ScriptReport& report, const RunTimeError& failure,
                               const ScriptPort& port, std::string what);

// Opens `link` on the port; a port held by another program is tried again until `wait_seconds`
// have passed, the run's loop pausing between the tries. A port that cannot be had is "Device
// unavailable", with its reason in the report. Tells the end that an end signal asked for
// meanwhile, if any.
std::optional<RunEnd> open_script_port(SerialLink& link, RunLoop& run, const ScriptPort& port,
                                       double wait_seconds, ScriptReport& report);

// Ends the run as `end` says and gives the exit status. Done: the link delivers what it
// accepted and closes, status 0 ("Device I/O error" when it cannot). An end signal (Ctrl+C
// comes as SIGINT): its line first, with what was sent by then, then the link closes within an
// end's bound, status 128 + its number; one that comes during the last drain ends the run so too.
int finish_script_run(RunLoop& run, const ScriptReport& report, RunEnd end);

class PlannedFrames final : public FrameSink {
  public:
    // `link_opens`: whether the run's link would be open (ScriptPort::opens).
    explicit PlannedFrames(bool link_opens) : link_opens_(link_opens) {}
    bool is_open() const override { return link_opens_; }
    void send_bytes(std::span<const std::uint8_t> bytes) override {
        frames.emplace_back(bytes.begin(), bytes.end());
    }

    std::vector<std::vector<std::uint8_t>> frames;

  private:
    bool link_opens_;
};

// A byte as two upper-case hexadecimal digits: "0B".
std::string hex_byte(std::uint8_t byte);

}  // namespace tick
