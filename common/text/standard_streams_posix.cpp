#include <unistd.h>

#include <cerrno>

#include "standard_streams.h"

namespace tick {

void write_standard_text(StandardStream stream, std::string_view text) {
    const int descriptor = stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO;
    while (!text.empty()) {
        const auto written = ::write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A terminal stays open when the program ends: there is nothing to wait for.
void wait_for_any_key() {}

bool console_of_its_own() {
    return false;
}

}  // namespace tick
