/*
 * The report is built whole, then written straight to the standard output descriptor, before the
 * open resources are closed.
 */
#include "common/console/fatal_error.h"

#include <unistd.h>

#include <string>

#include "common/errors/open_resources.h"

namespace tick {

namespace {

void write_out(std::string_view text) {
    while (!text.empty()) {
        // A write may take only part of the text: the rest goes round again, and a call
        // interrupted by a signal is repeated.
        const auto n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // writing to the console cannot fail
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

int fatal_error(const RunTimeError& failure, std::string_view program_name) {
    std::string report = "\r\n";
    report += error_message(failure.number());
    report += " in module ";
    report += program_name;
    report += " at address ";
    report += format_address(failure.place());
    report += "\r\n";
    write_out(report);
    close_open_resources();
    return failure.number();
}

}  // namespace tick
