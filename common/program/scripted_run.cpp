/*
 * Runs a scripted form without a screen: reads its line, runs the body, reports on standard error
 * and gives the exit status. run_script owns the progress line and the signal handling for the
 * body's whole life. The body and its helpers fill the ScriptReport as they go, and a RunTimeError
 * that unwinds to run_script is printed with the subject and detail found there. Opening a port
 * and ending a run both go through RunLoop, so an end signal is noticed while they wait.
 */
#include "scripted_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>
#include <variant>

#include "end_signal.h"
#include "number_text.h"
#include "open_resources.h"
#include "program_end.h"
#include "program_streams.h"
#include "run_loop.h"
#include "run_time_error.h"
#include "script_signals.h"
#include "serial_port.h"

namespace tick {

namespace {

// The progress line reaches the terminal at most this often while the frames go out.
constexpr auto progress_interval = std::chrono::milliseconds(100);

// How often a port held by another program is tried again while --wait lasts.
constexpr auto port_retry = std::chrono::milliseconds(200);

std::string signal_name(int signal_number) {
    switch (signal_number) {
        case 1:
            return "SIGHUP";
        case interrupt_signal:
            return "SIGINT (Ctrl+C)";
        case 3:
            return "SIGQUIT";
        case 15:
            return "SIGTERM";
        default:
            return "signal " + std::to_string(signal_number);
    }
}

std::string_view refusal_text(PortRefusal refusal) {
    switch (refusal) {
        case PortRefusal::absent:
            return " (absent)";
        case PortRefusal::not_serial:
            return " (not a serial device)";
        case PortRefusal::held:
            return " (held by another program)";
        case PortRefusal::other:
            break;
    }
    return " (it cannot be opened)";
}

}  // namespace

// Ends a progress line first, or the message would follow it on the same row.
void ScriptReport::say(std::string_view text) const {
    if (progress != nullptr) progress->end_line();
    std::string line = program;
    line += ": ";
    line += text;
    line += "\n";
    write_message(stderr, line);
}

int run_script(std::string_view program, bool quiet,
               const std::function<int(ScriptReport& report)>& body) {
    // It outlives the body, whose failure line ends it.
    ScriptProgress progress(is_terminal(stderr) && !quiet);
    ScriptReport report;
    report.program = program;
    report.progress = &progress;
    // Lives until the return, so it also covers the closing of resources after the report.
    const ScriptSignals signals;
    int status = 0;
    try {
        status = body(report);
    } catch (const RunTimeError& failure) {
        // The line first, then the link delivers what it accepted, as after a fatal report.
        std::string text = report.subject.empty() ? std::string() : report.subject + ": ";
        // The line reads subject, error message, detail; an empty subject or detail leaves no
        // trace in it.
        text += error_message(failure.number());
        text += report.detail;
        report.say(text);
        status = failure.number();
    } catch (const std::bad_alloc&) {
        report.say(std::string(error_message(error::out_of_memory)));
        status = error::out_of_memory;
    }
    close_open_resources();
    return status;
}

int script_usage_error(std::string_view program, std::string_view message) {
    std::string text(program);
    text += ": ";
    text += message;
    text += "\nTry '";
    text += program;
    text += " --help'.\n";
    write_message(stderr, text);
    return 2;
}

int run_script_line(std::span<const std::string> arguments, std::string_view program,
                    ScriptedProgram form, const std::function<int(const ScriptLine& line)>& run) {
    // The views point into the caller's strings, which outlive the reading; read_script_line
    // copies what it keeps.
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    const auto line = read_script_line(views, form);
    if (const auto* wrong = std::get_if<ScriptUsageError>(&line)) {
        return script_usage_error(program, wrong->message);
    }
    return run(std::get<ScriptLine>(line));
}

// A line that comes before the interval is over is dropped, not kept for later; finish writes the
// last state whatever the time.
void ScriptProgress::show(const std::string& line) {
    if (!shown_ || !next_.passed()) return;
    write(line);
    next_ = Deadline::after(progress_interval);
}

void ScriptProgress::finish(const std::string& line) {
    if (!shown_) return;
    write(line);
    end_line();
}

// Does nothing when no progress is on the row, so say can call it before each message. The width
// goes back to 0 because the new row has nothing to cover.
void ScriptProgress::end_line() {
    if (!on_screen_) return;
    write_message(stderr, "\n");
    on_screen_ = false;
    width_ = 0;
}

// The width counts the bytes that do not continue a UTF-8 character, so a two-byte letter counts
// as one column.
void ScriptProgress::write(const std::string& line) {
    // Blanks over what is left of a longer line before it: no terminal sequence is needed, so a
    // Windows console shows it alike.
    const std::size_t width = static_cast<std::size_t>(
        std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    std::string text = "\r" + line;
    if (width < width_) text += std::string(width_ - width, ' ');
    write_message(stderr, text);
    width_ = width;
    on_screen_ = true;
}

// A device given by name passes here; of the numbers just 1 and 2 do, so 3 or 1.5 does not.
bool ScriptPort::opens() const {
    return !number || *number == 1.0F || *number == 2.0F;
}

std::string ScriptPort::label() const {
    if (!number) return device;
    std::string text = "port " + format_plain(*number);
    // The path is added for ports 1 and 2 alone, as another number has none: 3 gives "port 3".
    if (opens()) text += " (" + serial_device_path(*number == 1.0F ? 1 : 2) + ")";
    return text;
}

ScriptPort script_port(const PortChoice& choice) {
    return {choice.number, choice.device};
}

// Call it from inside a catch handler: the bare throw passes on the exception being handled, and
// with none the program would terminate. The report is filled first, since run_script reads it
// once the stack is unwound.
void refuse_frame(ScriptReport& report, const RunTimeError& failure, const ScriptPort& port,
                  std::string what) {
    if (failure.number() == error::bad_file_name_or_number) {
        report.subject = port.label();
        report.detail = " (only ports 1 and 2 exist)";
    } else {
        report.subject = std::move(what);
    }
    throw;
}

// Gives no value once the link is open, or the end asked for while waiting; a refusal that waiting
// cannot cure is thrown. Check opens() first, because a number other than 1 is taken as port 2
// here.
std::optional<RunEnd> open_script_port(SerialLink& link, RunLoop& run, const ScriptPort& port,
                                       double wait_seconds, ScriptReport& report) {
    const std::string path =
        port.number ? serial_device_path(*port.number == 1.0F ? 1 : 2) : port.device;
    const auto give_up = Deadline::after(std::chrono::duration_cast<Deadline::Clock::duration>(
        std::chrono::duration<double>(wait_seconds)));
    for (;;) {
        if (const auto end = run.asked_end()) return end;
        try {
            link.open_device(path);
            return std::nullopt;
        } catch (const RunTimeError& failure) {
            if (failure.number() != error::device_unavailable) throw;
            const PortRefusal refusal = why_port_refused(path);
            // The time is checked after a failed try, so a wait of 0 still makes one attempt.
            if (refusal != PortRefusal::held || give_up.passed()) {
                report.detail = std::string(refusal_text(refusal));
                throw;
            }
        }
        const auto next = Deadline::after(port_retry);
        // Sleeps to the sooner of the two: with 50 ms left it pauses 50 ms, not 200, and then
        // tries a last time.
        if (const auto end = run.pause_until(next.left() < give_up.left() ? next : give_up)) {
            return end;
        }
    }
}

// A finished run gives 0 unless an end signal came while the link drained; then it is reported and
// ended like an interrupted one.
int finish_script_run(RunLoop& run, const ScriptReport& report, RunEnd end) {
    if (end == RunEnd::done) {
        run.finish(end);
        // An end signal that came during the last drain still ends the run as it asked.
        const auto late = run.asked_end();
        if (!late) return 0;
        end = *late;
    }
    // Without a console Ctrl+C is SIGINT: a run here is never broken by a key.
    const int signal = pending_end_signal() != 0 ? pending_end_signal() : interrupt_signal;
    std::string text = "ended by " + signal_name(signal);
    if (!report.done_so_far.empty()) text += " after " + report.done_so_far;
    // Said before finish, which may take a while to close the link.
    report.say(text);
    run.finish(end);
    return signal_status(signal);
}

// Two upper-case digits with a leading zero: 10 gives "0A".
std::string hex_byte(std::uint8_t byte) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

}  // namespace tick
