/*
 * Keeps a byte-addressed memory in a file that one process at a time may hold. The constructor
 * opens or creates the file, locks it, checks it and gives a new one its size; write then puts
 * single bytes straight into it. The lock lives with the open descriptor, which the destructor
 * closes.
 */
#include "graphics_memory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "failure.h"
#include "retry.h"

namespace tick {

namespace {

// Creates the file, unless another one got there first; then the existing file is taken.
int open_or_create(const std::string& path, bool& created) {
    created = false;
    // The file may appear between the two opens, which gives EEXIST, or vanish again before the
    // next try, so both are repeated. O_EXCL makes `created` true only for the caller that really
    // made the file.
    for (;;) {
        int fd = retry_interrupted([&] { return ::open(path.c_str(), O_RDWR | O_CLOEXEC); });
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = retry_interrupted(
            [&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644); });
        if (fd >= 0 || errno != EEXIST) {
            created = fd >= 0;
            return fd;
        }
    }
}

}  // namespace

GraphicsMemory::GraphicsMemory(const std::string& path) {
    bool created = false;
    fd_ = open_or_create(path, created);
    if (fd_ < 0) fail_with_errno("cannot open the graphics memory " + path, errno);
    // Taken before anything is checked or written, so the other simulator's file stays whole.
    if (retry_interrupted([&] { return ::flock(fd_, LOCK_EX | LOCK_NB); }) != 0) {
        // A constructor that throws gets no destructor call, so each failure from here on closes
        // the descriptor itself, after saving errno.
        const int failed = errno;
        ::close(fd_);
        if (failed == EWOULDBLOCK) {
            throw MemoryInUse("the graphics memory " + path + " is locked");
        }
        fail_with_errno("cannot lock the graphics memory " + path, failed);
    }
    struct stat file {};
    if (::fstat(fd_, &file) != 0) {
        const int failed = errno;
        ::close(fd_);
        fail_with_errno("cannot look at " + path, failed);
    }
    // A file just created is still empty, so its size is not compared.
    const bool usable = S_ISREG(file.st_mode) &&
                        (created || static_cast<std::size_t>(file.st_size) == graphics_memory_size);
    if (!usable) {
        ::close(fd_);
        throw SimulatorFailure(path + " is not a graphics memory of 65536 bytes");
    }
    // Growing a file this way fills it with zero bytes.
    if (created && ::ftruncate(fd_, graphics_memory_size) != 0) {
        const int failed = errno;
        ::close(fd_);
        ::unlink(path.c_str());
        fail_with_errno("cannot create the graphics memory " + path, failed);
    }
    char absolute[PATH_MAX];
    // When the path cannot be resolved, it is kept as it was given.
    path_ = ::realpath(path.c_str(), absolute) != nullptr ? absolute : path;
}

GraphicsMemory::~GraphicsMemory() {
    if (fd_ >= 0) ::close(fd_);
}

// A 16-bit address ends at 65535, so a write never makes the file longer. A result of 0 sets no
// errno, hence EIO.
void GraphicsMemory::write(std::uint16_t address, std::uint8_t data) {
    const auto n = retry_interrupted([&] { return ::pwrite(fd_, &data, 1, address); });
    if (n != 1) fail_with_errno("cannot write the graphics memory " + path_, n < 0 ? errno : EIO);
}

}  // namespace tick
