#include <unistd.h>

#include <climits>
#include <cstdio>

#include "program_edge.h"

namespace tick {

std::vector<std::string> program_arguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

// A terminal takes UTF-8 as it is; what is written is still flushed before the end, as on
// Windows.
Utf8Output::Utf8Output() = default;

Utf8Output::~Utf8Output() {
    std::fflush(stdout);
    std::fflush(stderr);
}

std::string program_folder() {
    std::string path(PATH_MAX, '\0');
    const auto n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return {};
    path.resize(static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace tick
