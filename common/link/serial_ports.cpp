#include "serial_ports.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>
#include <tuple>

namespace tick {

namespace fs = std::filesystem;

namespace {

// A name split where its number starts, so that ttyS2 sorts before ttyS10 and COM2 before
// COM10.
std::tuple<std::string, unsigned long, std::string> counting_order(std::string_view name) {
    const auto digit = std::find_if(name.begin(), name.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    const auto last = std::find_if(
        digit, name.end(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); });
    const std::string digits(digit, last);
    const unsigned long number = digits.empty() || digits.size() > 9 ? 0 : std::stoul(digits);
    return {std::string(name.begin(), digit), number, std::string(name)};
}

void sort_for_people(std::vector<ListedPort>& ports) {
    std::sort(ports.begin(), ports.end(), [](const ListedPort& a, const ListedPort& b) {
        return counting_order(a.device) < counting_order(b.device);
    });
}

bool starts_with_number(std::string_view name, std::string_view prefix) {
    return name.size() > prefix.size() && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The first line of a small sysfs file, without its line end; empty where there is none.
std::string first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

// The name of the USB device that a tty hangs on: its manufacturer and product strings, or its
// vendor and product numbers, from the first folder up its device path that holds idVendor.
// Other devices (a UART on the main board) have none.
std::string usb_name(const fs::path& sys, const fs::path& tty) {
    std::error_code failed;
    fs::path device = fs::canonical(tty / "device", failed);
    if (failed) return {};
    // A USB serial port sits two or three folders below its USB device.
    for (int level = 0; level < 4 && device.string().starts_with(sys.string()); ++level) {
        if (fs::exists(device / "idVendor", failed)) {
            std::string name = first_line(device / "manufacturer");
            const std::string product = first_line(device / "product");
            // Many adapters repeat the maker's name in the product's.
            if (name.empty() || product.starts_with(name)) {
                name = product;
            } else if (!product.empty()) {
                name += " ";
                name += product;
            }
            if (!name.empty()) return name;
            name = "USB ";
            name += first_line(device / "idVendor");
            name += ":";
            name += first_line(device / "idProduct");
            return name;
        }
        device = device.parent_path();
    }
    return {};
}

// What a tty of /sys/class/tty is, or nothing when it is no serial port: a ttyS only counts
// with a UART behind it (the kernel makes ttyS0 to ttyS31 whether or not one is there).
std::string tty_kind(const fs::path& tty, std::string_view name) {
    if (starts_with_number(name, "ttyUSB")) return "USB serial adapter";
    if (starts_with_number(name, "ttyACM")) return "USB serial device (modem class)";
    if (starts_with_number(name, "ttyS")) {
        const std::string type = first_line(tty / "type");
        if (!type.empty() && type != "0") return "serial port (UART)";
    }
    return {};
}

}  // namespace

std::vector<ListedPort> serial_ports_below(const fs::path& root) {
    std::error_code failed;
    const fs::path sys = fs::weakly_canonical(root / "sys", failed);
    const fs::path ttys = root / "sys" / "class" / "tty";
    std::map<std::string, ListedPort> found;  // by device path
    for (fs::directory_iterator it(ttys, failed), end; !failed && it != end; it.increment(failed)) {
        const std::string name = it->path().filename().string();
        std::string kind = tty_kind(it->path(), name);
        if (kind.empty()) continue;
        const std::string device = "/dev/" + name;
        found[device] = {device, std::move(kind), usb_name(sys, it->path()), {}};
    }
    // The links of /dev/serial/by-id name USB serial devices after their maker, product and
    // serial number, and stay the same whichever ttyUSB number the device gets.
    const fs::path by_id("/dev/serial/by-id");
    failed.clear();
    for (fs::directory_iterator it(root / "dev" / "serial" / "by-id", failed), end;
         !failed && it != end; it.increment(failed)) {
        std::error_code unread;
        const fs::path target = fs::read_symlink(it->path(), unread);
        if (unread) continue;
        const std::string device = (by_id / target).lexically_normal().generic_string();
        auto [entry, added] = found.try_emplace(device);
        if (added) {
            const fs::path tty = ttys / fs::path(device).filename();
            entry->second = {device, "USB serial device", usb_name(sys, tty), {}};
        }
        entry->second.aliases.push_back((by_id / it->path().filename()).generic_string());
    }
    std::vector<ListedPort> ports;
    for (auto& [device, port] : found) {
        std::sort(port.aliases.begin(), port.aliases.end());
        ports.push_back(std::move(port));
    }
    sort_for_people(ports);
    return ports;
}

std::vector<ListedPort> serial_ports_of(std::span<const RegistryValue> values) {
    std::vector<ListedPort> ports;
    for (const auto& value : values) {
        if (!value.data.empty()) ports.push_back({value.data, value.name, {}, {}});
    }
    sort_for_people(ports);
    return ports;
}

}  // namespace tick
