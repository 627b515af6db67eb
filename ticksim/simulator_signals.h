#pragma once
// The signals the simulator acts on: SIGTERM, SIGINT, SIGHUP end it as they end the programs,
// through the shared end signal (end_signal.h), and SIGUSR1 asks for the summary, as a wake of
// its own. The handlers only note the signal and wake the reader loop, which polls the wake
// beside the pty, so no signal is lost between a look and a wait.

#include "end_signal.h"
#include "native_handle.h"

namespace tick {

// What the signals asked for since the last look.
struct SignalsNoted {
    bool summary = false;     // SIGUSR1
    bool end = false;         // an end signal is pending (it stays so)
    bool second_end = false;  // a second end signal came: stop at once
};

class SimulatorSignals {
  public:
    // Installs the handlers (and ignores SIGPIPE, so a closed standard output only loses the
    // summary); a failure is a SimulatorFailure. One at a time.
    SimulatorSignals();
    // Restores the default handlers.
    ~SimulatorSignals();
    SimulatorSignals(const SimulatorSignals&) = delete;
    SimulatorSignals& operator=(const SimulatorSignals&) = delete;

    // Readable when a signal has come.
    NativeHandle wake() const;

    // Empties the wake and tells what came.
    SignalsNoted take() const;

  private:
    EndSignalWatch watch_;
};

}  // namespace tick
