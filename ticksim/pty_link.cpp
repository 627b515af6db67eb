#include "pty_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "failure.h"
#include "file_io.h"
#include "retry.h"

namespace tick {

namespace {

// Where the link points; empty when it is not a symbolic link.
std::string link_target(const std::string& link) {
    std::string target(4096, '\0');
    const auto n = ::readlink(link.c_str(), target.data(), target.size());
    if (n < 0) return {};
    target.resize(static_cast<std::size_t>(n));
    return target;
}

// Puts a symbolic link to `target` at `link`: made under a temporary name beside it, then
// renamed over it, so a program never finds the name missing or half made.
void offer_link(const std::string& target, const std::string& link) {
    check_link_place(link);
    const std::string temporary =
        folder_of(link) + "/." + name_of(link) + ".link-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0) {
        fail_with_errno("cannot make a link beside " + link, errno);
    }
    if (::rename(temporary.c_str(), link.c_str()) != 0) {
        const int failed = errno;
        ::unlink(temporary.c_str());
        fail_with_errno("cannot put the link at " + link, failed);
    }
}

}  // namespace

void check_link_place(const std::string& link) {
    struct stat found {};
    if (::lstat(link.c_str(), &found) != 0) {
        if (errno != ENOENT) fail_with_errno("cannot look at " + link, errno);
        return;
    }
    if (!S_ISLNK(found.st_mode)) {
        throw SimulatorFailure(link + " exists and is not a symbolic link: refused");
    }
    struct stat target {};
    if (::stat(link.c_str(), &target) != 0 && errno == ENOENT) return;  // points at nothing
    char resolved[PATH_MAX];
    const std::string_view pts = "/dev/pts/";
    if (::realpath(link.c_str(), resolved) != nullptr &&
        std::string_view(resolved).starts_with(pts)) {
        return;
    }
    throw SimulatorFailure(link + " is a symbolic link to " + link_target(link) +
                           ", not into /dev/pts: left alone");
}

PtyLink::PtyLink(const std::string& link) : link_(link) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0) fail_with_errno("cannot open a pty", errno);
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        const int failed = errno;
        ::close(master_);
        fail_with_errno("cannot unlock the pty", failed);
    }
    const char* name = ::ptsname(master_);
    if (name == nullptr) {
        const int failed = errno;
        ::close(master_);
        fail_with_errno("cannot name the pty", failed);
    }
    slave_path_ = name;
    slave_ = retry_interrupted(
        [&] { return ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC); });
    termios line{};
    bool usable = slave_ >= 0 && ::tcgetattr(slave_, &line) == 0;
    if (usable) {
        // Raw: every byte a program writes arrives as it is, without line ends added or echoed.
        ::cfmakeraw(&line);
        usable = ::tcsetattr(slave_, TCSANOW, &line) == 0;
    }
    if (!usable) {
        const int failed = errno;
        ::close(master_);
        if (slave_ >= 0) ::close(slave_);
        fail_with_errno("cannot set up the pty's slave " + slave_path_, failed);
    }
    try {
        offer_link(slave_path_, link_);
    } catch (...) {
        ::close(slave_);
        ::close(master_);
        throw;
    }
    linked_ = true;
}

PtyLink::~PtyLink() {
    // Another simulator may have taken the name over since; its link stays.
    if (linked_ && link_target(link_) == slave_path_) ::unlink(link_.c_str());
    ::close(slave_);
    ::close(master_);
}

}  // namespace tick
