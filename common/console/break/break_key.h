#pragma once
// Ctrl+C, the break key: it ends line entry, and a bitmap run between two frames, with the
// break report ("*Break*", then the key wait; status 130).

#include <optional>
#include <string>

#include "console.h"
#include "deadline.h"
#include "input_watch.h"

namespace tick {

// "*Break*" at the cursor, then the end of the program as after a fatal error, without saving.
[[noreturn]] void end_with_break(Console& console);

// The report alone, for a break that ended the run before it could be written.
void write_break_report(Console& console);

// The keys of a bitmap run, which reads none: Ctrl+C typed meanwhile is the break, every other
// key waits in order for the menu. Redirected keys are not read at all: they belong to the
// menu. The serial link takes keys through it while a frame waits for room.
class RunBreakWatch final : public InputWatch {
  public:
    explicit RunBreakWatch(Console& console) : console_(console) {}

    void take_input() override;

    // Waits until `deadline` (not at all once it has passed). A break that came, now or while
    // a frame waited, ends the program; so does an end signal.
    void wait_until(const Deadline& deadline);

  private:
    void take(const std::optional<std::string>& input);

    Console& console_;
    bool broken_ = false;
};

}  // namespace tick
