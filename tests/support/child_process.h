#pragma once
// Test helpers: a save run in a child process, so that a limit, a lost privilege or a private
// mount stays with the child.

#include <functional>
#include <string>

namespace tick {

struct ChildEnd {
    bool exited = false;
    int status = 0;      // the exit status, when exited
    int signal = 0;      // the signal that ended it, otherwise
    std::string report;  // what the child put in its report
};

// Runs `body` in a forked child; its return value is the child's exit status.
ChildEnd run_in_child(const std::function<int(std::string& report)>& body);

// In a child: gives up root for the user nobody; true when the child is now unprivileged.
bool drop_root();

}  // namespace tick
