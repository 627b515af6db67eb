#pragma once
// The ends of a program that are not run-time errors. They unwind to the program's one
// reporting place, so that whatever is open is closed in the same order as after an error.

namespace tick {

// A normal end (Esc after saving, the end of redirected keys) or an end signal: no report.
struct ProgramEnd {
    int status = 0;
};

// Ctrl+C during line entry: the break report, then the same end as after a fatal error.
struct BreakEnd {};

}  // namespace tick
