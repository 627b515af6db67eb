/*
 * Runs the port listing on the live file tree.
 */
#include <sys/stat.h>

#include "serial_ports.h"

namespace tick {

std::vector<ListedPort> system_serial_ports() {
    return serial_ports_below("/");
}

bool serial_device_exists(const std::string& path) {
    struct stat status {};
    // stat follows links, so a dangling one counts as absent.
    return ::stat(path.c_str(), &status) == 0;
}

}  // namespace tick
