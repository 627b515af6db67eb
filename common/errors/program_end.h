#pragma once
// The ends of a program that are not run-time errors. They unwind to the program's one
// reporting place, so that whatever is open is closed in the same order as after an error.

namespace tick {

// A normal end (Esc after saving, the end of redirected keys) or an end signal: no report.
struct ProgramEnd {
    int status = 0;
};

// Ctrl+C during line entry or a bitmap run: the break report, then the same end as after a
// fatal error. `reported` is false when "*Break*" is still to be written (the break cut a
// frame that a stuck device would not take).
struct BreakEnd {
    bool reported = true;
};

}  // namespace tick
