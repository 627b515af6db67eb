#pragma once
// The simulated controller's end of the serial line: a pty whose slave a program opens through
// a symbolic link, LINK, as it would open a serial device. The simulator keeps its own
// descriptor of the slave for its whole life, so a program's close never hangs the line up and
// a frame left incomplete by one open is completed by the next.

#include <string>

namespace tick {

// Refuses a `link` that exists and is not a symbolic link into /dev/pts or one that points at
// nothing (a link left by a simulator that ended), before anything else is made: any other
// file there is someone's, and is left alone.
void check_link_place(const std::string& link);

class PtyLink {
  public:
    // Opens the pty, sets the slave raw and offers it at `link`, replacing what
    // check_link_place allows there. A failure is a SimulatorFailure.
    explicit PtyLink(const std::string& link);
    // Removes the link if it still points at this slave.
    ~PtyLink();
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    // The master, non-blocking: what programs write to the slave is read here.
    int master() const { return master_; }
    const std::string& slave_path() const { return slave_path_; }
    const std::string& link() const { return link_; }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string slave_path_;
    std::string link_;
    bool linked_ = false;
};

}  // namespace tick
