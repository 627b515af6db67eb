/*
 * Gets the running program's folder by cutting the target of /proc/self/exe after its last slash;
 * empty on failure.
 */
#include <unistd.h>

#include <climits>

#include "program_edge.h"

namespace tick {

std::string program_folder() {
    std::string path(PATH_MAX, '\0');
    const auto n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return {};
    path.resize(static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace tick
