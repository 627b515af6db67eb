#pragma once
// The answer to `--ports`: which device port 1 and port 2 would open right now, and the
// serial ports that this system has, one a line, so that a person can point TICK_COM1 at the
// right one. It opens no port and touches no settings file.

#include <functional>
#include <span>
#include <string>

#include "serial_link.h"
#include "serial_ports.h"

namespace tick {

// Whether the system has a device of the given name (serial_device_exists).
using DeviceCheck = std::function<bool(const std::string&)>;

// The text for the given ports and devices; a listed port that port 1 or 2 opens is marked,
// and a port whose device is neither listed nor there is said to have none.
std::string ports_report(std::span<const ListedPort> ports, const PortDevice& port1,
                         const PortDevice& port2, const DeviceCheck& device_exists);

// The text for this system as it is now.
std::string system_ports_report();

// The paragraph of a program's help that tells which device port 1 and port 2 stand for: the
// variables, or else this system's own devices.
std::string ports_help();

}  // namespace tick
