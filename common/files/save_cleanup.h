#pragma once
// A file saved by a program that leaves the end signals to the system (the bitmap tool): ended
// there while it writes, it would leave the save's temporary file behind, full-size, beside the
// file it saves. The old file stays whole in any case; this removes the temporary one.
//
//   SaveCleanup      while it lives, an end signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT; Ctrl+C,
//                    Ctrl+Break or a closed console window) first removes the temporary file
//                    that is held, then ends the program as the signal asks, status 128 + n
//   SaveStepHold     while it lives, no end signal acts: the save makes its temporary file and
//                    holds it, or puts it in place and forgets it, with nothing between
//   hold_temporary   the temporary file that an end signal removes, once it is made
//   forget_temporary it is in place or gone; a name that is not the one held is passed by
//
// None of them fails; without a SaveCleanup, holding and forgetting only note the name, and
// programs with end signal handlers of their own end as they always do.

#include <string_view>

namespace tick {

class SaveCleanup {
  public:
    SaveCleanup();
    ~SaveCleanup();
    SaveCleanup(const SaveCleanup&) = delete;
    SaveCleanup& operator=(const SaveCleanup&) = delete;
};

class SaveStepHold {
  public:
    SaveStepHold();
    ~SaveStepHold();
    SaveStepHold(const SaveStepHold&) = delete;
    SaveStepHold& operator=(const SaveStepHold&) = delete;
};

void hold_temporary(std::string_view path) noexcept;
void forget_temporary(std::string_view path) noexcept;

}  // namespace tick
