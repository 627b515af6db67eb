/*
 * Builds the text that tells which device each of the two ports opens and which serial ports were
 * found. ports_report works only on its arguments, and system_ports_report feeds it from the
 * running system. Device names are matched in one comparable form, which decides both the
 * missing-device note and the port marks.
 */
#include "ports_report.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "serial_device.h"

namespace tick {

namespace {

// Windows opens a bare name (COM5) as \\.\COM5 and tells no case apart in it; a path with a
// slash is a POSIX one and is taken exactly.
std::string comparable(std::string_view device) {
    if (device.find('/') != std::string_view::npos) return std::string(device);
    // "\\.\com5" and "COM5" both end up as "COM5".
    if (device.starts_with("\\\\.\\")) device.remove_prefix(4);
    std::string upper(device);
    // The unsigned char parameter matters: std::toupper is undefined for a negative char.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// An alias counts as well as the device name, so a port set through another of its names still
// matches.
bool opens(const PortDevice& port, const ListedPort& listed) {
    const std::string path = comparable(port.path);
    if (path == comparable(listed.device)) return true;
    return std::any_of(listed.aliases.begin(), listed.aliases.end(),
                       [&](const std::string& alias) { return path == comparable(alias); });
}

std::string choice_line(int number, const PortDevice& port, bool missing) {
    std::string line = "Port " + std::to_string(number) + " opens " + port.path;
    line += port.named ? std::string(" (from ") + port.variable + ")"
                       : std::string(" (the default: ") + port.variable + " is not set)";
    // It would end the program with "Device unavailable": the variable most likely names
    // another port than the adapter's ("5" for "COM5").
    if (missing) line += ", but this system has no device " + port.path;
    return line + ".\n";
}

}  // namespace

std::string ports_report(std::span<const ListedPort> ports, const PortDevice& port1,
                         const PortDevice& port2, const DeviceCheck& device_exists) {
    const auto missing = [&](const PortDevice& port) {
        const bool listed = std::any_of(ports.begin(), ports.end(),
                                        [&](const ListedPort& p) { return opens(port, p); });
        // The check runs only for a path that matches no listed port.
        return !listed && !device_exists(port.path);
    };
    std::string text =
        choice_line(1, port1, missing(port1)) + choice_line(2, port2, missing(port2)) + "\n";
    // The two choice lines are already in the text, so they appear even when the list is empty.
    if (ports.empty()) return text + "No serial port found on this system.\n";
    text += "Serial ports of this system:\n";
    // The longest name sets the column: beside COM10, COM5 gets three spaces and COM10 two. No
    // subtraction below can go under zero.
    std::size_t width = 0;
    for (const auto& port : ports) width = std::max(width, port.device.size());
    for (const auto& port : ports) {
        std::string line = "  " + port.device + std::string(width - port.device.size() + 2, ' ');
        line += port.kind;
        if (!port.name.empty()) line += ": " + port.name;
        for (const auto& alias : port.aliases) line += ", " + alias;
        // Both marks land on one line when both ports open the same device.
        if (opens(port1, port)) line += "  <- port 1";
        if (opens(port2, port)) line += "  <- port 2";
        text += line + "\n";
    }
    return text;
}

std::string system_ports_report() {
    // Held in a local because the report takes only a span of it.
    const auto ports = system_serial_ports();
    return ports_report(ports, port_device(1), port_device(2), serial_device_exists);
}

std::string ports_help() {
    return std::string("Ports:    port 1 is the device in TICK_COM1, or else ") +
           default_serial_device(1) + ";\n          port 2 is the device in TICK_COM2, or else " +
           default_serial_device(2) + ".\n";
}

}  // namespace tick
