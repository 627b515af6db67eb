#pragma once
// The serial ports that this system has, as `--ports` lists them: found from what the system
// tells of its devices, without opening any of them.
//
//   serial_ports_below(root)   Linux: from a folder standing for `/` (its sys/class/tty and
//                              dev/serial/by-id), so that a made-up tree stands for a system
//   serial_ports_of(values)    Windows: from the values of the registry's
//                              HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM
//   system_serial_ports()      this system's own ports: the one call that reads the system
//   serial_device_exists(path) whether the system has a device of that name now (a path on
//                              Linux, a DOS device name such as COM5 on Windows), unopened
//
// None of them fails: what cannot be read is left out, and a system without the folder or the
// key has no ports.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tick {

// A serial port as the system lists it (not an open one).
struct ListedPort {
    std::string device;                // what TICK_COM1 would name: "/dev/ttyUSB0", "COM5"
    std::string kind;                  // "USB serial adapter"; on Windows the driver's name
    std::string name;                  // the adapter's own name where the system keeps one
    std::vector<std::string> aliases;  // other paths to the same device (/dev/serial/by-id/...)
};

// One value of SERIALCOMM: the driver's device name ("\Device\Serial0") and the port ("COM1").
struct RegistryValue {
    std::string name;
    std::string data;
};

// Sorted by name, and by number within a name, as a person counts them: ttyS2 before ttyS10,
// COM2 before COM10.
std::vector<ListedPort> serial_ports_below(const std::filesystem::path& root);
std::vector<ListedPort> serial_ports_of(std::span<const RegistryValue> values);

std::vector<ListedPort> system_serial_ports();

bool serial_device_exists(const std::string& path);

}  // namespace tick
