#pragma once
// The ends of a program that are not run-time errors. They unwind to the program's one
// reporting place, so that whatever is open is closed in the same order as after an error.
//
//   signal_status(signal)  the exit status of an end by that signal: 128 + its number; also for
//                          a signal handler (constexpr, noexcept, async-signal-safe).
//   end_by_signal(signal)  throws the ProgramEnd of that signal.

namespace tick {

// A normal end (Esc after saving, the end of redirected keys) or an end signal: no report.
struct ProgramEnd {
    int status = 0;
};

constexpr int signal_status(int signal_number) noexcept {
    return 128 + signal_number;
}

[[noreturn]] inline void end_by_signal(int signal_number) {
    throw ProgramEnd{signal_status(signal_number)};
}

// Ctrl+C during line entry or a bitmap run: the break report, then the same end as after a
// fatal error. `reported` is false when "*Break*" is still to be written (the break cut a
// frame that a stuck device would not take).
struct BreakEnd {
    bool reported = true;
};

}  // namespace tick
