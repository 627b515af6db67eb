#include <unistd.h>

#include "program_streams.h"

namespace tick {

std::vector<std::string> program_arguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

// POSIX streams are binary already.
void use_binary_stream(std::FILE* /*stream*/) {}

bool is_terminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) != 0;
}

}  // namespace tick
