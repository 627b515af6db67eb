/*
 * Lists this system's own ports by running the folder scan on the real root.
 */
#include "serial_ports.h"

namespace tick {

std::vector<ListedPort> system_serial_ports() {
    return serial_ports_below("/");
}

}  // namespace tick
