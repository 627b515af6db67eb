#pragma once
// A run that talks to the controller (a bitmap load, an upload, a store) is one loop that owns
// its wait. At each step it asks the one waiter (waiter.h) for the sources it needs now: room in
// the port's queue while a frame is in hand, the keys for Ctrl+C, the end signal's wake, and
// the next deadline (the end of the pause, the screen's next flush, an end's bound); it acts on
// the one that fired (hands the port what it takes, sends the screen, takes the break, stops
// for an end signal) and tells how the run ended (program_end.h).
//
//   RunLoop(link, console)  a run on the link; with a console, the keys and the screen of an
//                           interactive run; without (null), a run with no key source and no
//                           screen, where Ctrl+C comes as SIGINT, an end signal
//   deliver                 waits until the frames queued on the link are with the port
//   pause_until             the pause after a frame
//   shown                   the screen changed: it is sent at once or when its next flush is due
//   finish                  ends the run: the break's report, then the link delivers and closes
//
// A run-time error (the port's, a frame's) is thrown where it starts and unwinds to the
// program's one reporting place; the link, unwound past, closes after the report.

#include <optional>

#include "deadline.h"
#include "program_end.h"

namespace tick {

class Console;
class SerialLink;

class RunLoop {
  public:
    RunLoop(SerialLink& link, Console* console) : link_(link), console_(console) {}

    // The end asked for so far: an end signal, or the break; none while the run goes on.
    std::optional<RunEnd> asked_end() const;

    // Waits until the bytes queued on the link are with the port's driver, taking the keys and
    // sending the screen meanwhile. Once an end is asked for, the frame in hand gets 2 s
    // beyond the line time of what is ahead of it; a frame that the device does not take by
    // then is given up. Tells the end asked for, if any.
    std::optional<RunEnd> deliver();

    // Waits until `end`, or until an end is asked for, and tells it.
    std::optional<RunEnd> pause_until(const Deadline& end);

    // What the run shows changed: it reaches the terminal at once if the last flush is 100 ms
    // old, else when that time has come.
    void shown();

    // Ends the run as `end` says and returns it. Done: the screen is sent, the link delivers
    // what it accepted and closes ("Device I/O error" when it cannot). The break: its report,
    // then the link closes within an end's bound. An end signal: the link closes within that
    // bound.
    RunEnd finish(RunEnd end);

  private:
    std::optional<RunEnd> wait(const Deadline& until, bool for_frame);
    bool watches_keys() const;
    void send_screen();

    SerialLink& link_;
    Console* console_;
    bool broken_ = false;
    bool shown_late_ = false;  // the screen changed since it was last sent
    Deadline next_flush_ = Deadline::after(Deadline::Clock::duration::zero());
};

}  // namespace tick
