#pragma once
// The signals the simulator acts on, SIGTERM, SIGINT, SIGHUP (end) and SIGUSR1 (summary), as
// bytes on a pipe: the handlers only write the signal's number there, and the reader loop polls
// the pipe beside the pty, so no signal is lost between a look and a wait.

#include <vector>

namespace tick {

class SignalPipe {
  public:
    // Installs the handlers (and ignores SIGPIPE, so a closed standard output only loses the
    // summary); a failure is a SimulatorFailure. One pipe at a time.
    SignalPipe();
    // Restores the default handlers.
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Readable when a signal has come.
    int descriptor() const { return read_end_; }

    // The signals that came since the last call, in order.
    std::vector<int> take_signals() const;

  private:
    int read_end_ = -1;
};

bool is_end_signal(int signal_number);

}  // namespace tick
