/*
 * Reads whole files and replaces them by way of a temporary file in the same folder. replace_file
 * builds a hidden temporary name from folder_of and name_of, fills the file with write_all and
 * renames it over the target, while a TemporaryFile holds the descriptor and the name on every way
 * out. A missing file is an ordinary answer in read_file.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "failure.h"
#include "retry.h"

namespace tick {

namespace {

// Closes the descriptor and removes the temporary name unless the rename took it.
struct TemporaryFile {
    int fd = -1;
    std::string path;
    bool renamed = false;

    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd >= 0) ::close(fd);
        if (!renamed && !path.empty()) ::unlink(path.c_str());
    }
};

// One write may take only part of the content, so the view shrinks by what was taken until it is
// empty. `path` only names the target in the message.
void write_all(int fd, std::string_view content, const std::string& path) {
    while (!content.empty()) {
        const auto n =
            retry_interrupted([&] { return ::write(fd, content.data(), content.size()); });
        if (n < 0) fail_with_errno("cannot write " + path, errno);
        content.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

// "a/b" gives "a", "/b" gives "/" and "b" gives ".", so a slash and a name can be added to the
// result.
std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> read_file(const std::string& path) {
    const int fd = retry_interrupted([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail_with_errno("cannot open " + path, errno);
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const auto n = retry_interrupted([&] { return ::read(fd, buffer, sizeof buffer); });
        if (n < 0) {
            // Kept before close, which may change errno.
            const int failed = errno;
            ::close(fd);
            fail_with_errno("cannot read " + path, failed);
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

void replace_file(const std::string& path, std::string_view content, bool durable) {
    TemporaryFile temporary;
    std::string pattern = folder_of(path) + "/." + name_of(path) + ".XXXXXX";
    // mkostemp writes the chosen name over the six X's, so it needs a writable buffer ending in a
    // null character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    temporary.fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (temporary.fd < 0) fail_with_errno("cannot create a file beside " + path, errno);
    // Set only once the file exists, so the destructor never unlinks a name that was not created.
    temporary.path = name.data();
    // mkostemp makes the file private; the reports and the state are for anyone to read.
    ::fchmod(temporary.fd, 0644);
    write_all(temporary.fd, content, path);
    // The content must reach the disk before the rename, or a power loss could leave the new name
    // on unwritten data.
    if (durable && ::fsync(temporary.fd) != 0) fail_with_errno("cannot flush " + path, errno);
    if (::rename(temporary.path.c_str(), path.c_str()) != 0) {
        fail_with_errno("cannot replace " + path, errno);
    }
    temporary.renamed = true;
    if (durable) {
        // The rename is an entry in the folder, which needs its own flush. The new file is already
        // in place, so a failure here is not reported.
        const int folder = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
}

}  // namespace tick
