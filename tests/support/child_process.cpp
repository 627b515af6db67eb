/*
 * Runs test code in a forked child and brings back its report through a pipe and its end through
 * the wait status, so changes to the process, such as lost root rights, stay in the child.
 */
#include "child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace tick {

ChildEnd run_in_child(const std::function<int(std::string& report)>& body) {
    std::array<int, 2> pipe_ends{};
    if (::pipe(pipe_ends.data()) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        std::string report;
        int status = 0;
        try {
            status = body(report);
        } catch (...) {
            // An exception must not leave the child's branch, or the child would go on running the
            // parent's tests.
            status = 255;
        }
        for (std::size_t done = 0; done < report.size();) {
            const ssize_t count = ::write(pipe_ends[1], report.data() + done, report.size() - done);
            if (count <= 0) break;
            done += static_cast<std::size_t>(count);
        }
        ::_exit(status);
    }
    ::close(pipe_ends[1]);
    ChildEnd end;
    std::array<char, 4096> chunk{};
    // The report is read before the wait: a child with more than the pipe holds would otherwise
    // block in write and never exit.
    for (ssize_t count; (count = ::read(pipe_ends[0], chunk.data(), chunk.size())) > 0;) {
        end.report.append(chunk.data(), static_cast<std::size_t>(count));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    end.exited = WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : 0;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

bool drop_root() {
    if (::geteuid() != 0) return true;
    constexpr uid_t nobody = 65534;
    // Groups go first, as setuid gives up the right to change them.
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0 &&
           ::geteuid() != 0;
}

}  // namespace tick
