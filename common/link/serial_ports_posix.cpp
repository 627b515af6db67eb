#include "serial_ports.h"

namespace tick {

std::vector<SerialPort> system_serial_ports() {
    return serial_ports_below("/");
}

}  // namespace tick
