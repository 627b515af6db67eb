#pragma once
// The ends of a run and of a program that are not run-time errors. A run (a bitmap load, an
// upload) and a key loop return how they ended; the program picks its exit status from it in
// one place (run_program.h).
//
//   signal_status(signal)  the exit status of an end by that signal: 128 + its number; also for
//                          a signal handler (constexpr, noexcept, async-signal-safe).

namespace tick {

// How a run or a key loop ended.
enum class RunEnd {
    done,       // the run finished; for a key loop: Esc saved, or the redirected keys ended
    broken,     // Ctrl+C: its report is written; the key wait and status 130 follow
    signalled,  // an end signal (pending_end_signal tells which): status 128 + its number
};

constexpr int signal_status(int signal_number) noexcept {
    return 128 + signal_number;
}

// The ends that the keys' deep calls (line entry, the key polls) still unwind with to the
// program's one reporting place, so that whatever is open is closed in the same order as after
// an error.

// A normal end (the end of redirected keys) or an end signal: no report.
struct ProgramEnd {
    int status = 0;
};

[[noreturn]] inline void end_by_signal(int signal_number) {
    throw ProgramEnd{signal_status(signal_number)};
}

// Ctrl+C during line entry: its report is written; then the same end as after a fatal error.
struct BreakEnd {};

}  // namespace tick
