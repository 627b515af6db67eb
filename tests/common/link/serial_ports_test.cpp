#include "serial_ports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ports_report.h"

namespace tick {
namespace {

namespace fs = std::filesystem;

// A made-up system root: the parts of /sys and /dev that the listing reads, laid out as the
// kernel lays them out (each /sys/class/tty entry a link into /sys/devices, its `device` link
// to the device the tty hangs on).
class SystemTree : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef _WIN32
        // Nor can it make the tree: names with colons, links that MinGW cannot make.
        GTEST_SKIP() << "Windows has no /sys: its ports come from the registry";
#endif
        std::random_device random;
        root_ = fs::temp_directory_path() / ("tick-ports-" + std::to_string(random()));
        ASSERT_TRUE(fs::create_directories(root_ / "sys/class/tty"));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    void file(const std::string& path, const std::string& line) const {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << line << "\n";
    }

    // A tty below the device folder `device` (of /sys/devices), as /sys/class/tty lists it.
    void tty(const std::string& name, const std::string& device) const {
        const std::string folder = "sys/devices/" + device + "/tty/" + name;
        fs::create_directories(root_ / folder);
        fs::create_directory_symlink("../../devices/" + device + "/tty/" + name,
                                     root_ / "sys/class/tty" / name);
        fs::create_directory_symlink("../..", root_ / folder / "device");
    }

    // A USB device with the strings it gives (an empty one left out).
    void usb(const std::string& device, const std::string& ids, const std::string& maker,
             const std::string& product) const {
        file("sys/devices/" + device + "/idVendor", ids.substr(0, 4));
        file("sys/devices/" + device + "/idProduct", ids.substr(5));
        if (!maker.empty()) file("sys/devices/" + device + "/manufacturer", maker);
        if (!product.empty()) file("sys/devices/" + device + "/product", product);
    }

    void by_id(const std::string& name, const std::string& target) const {
        fs::create_directories(root_ / "dev/serial/by-id");
        fs::create_symlink(target, root_ / "dev/serial/by-id" / name);
    }

    fs::path root_;
};

std::vector<std::string> lines_of(const std::vector<ListedPort>& ports) {
    std::vector<std::string> lines;
    for (const auto& port : ports) {
        std::string line = port.device + " | " + port.kind + " | " + port.name;
        for (const auto& alias : port.aliases) line += " | " + alias;
        lines.push_back(line);
    }
    return lines;
}

TEST_F(SystemTree, FindsTheUartsAndUsbDevicesWithTheirNames) {
    // UARTs: only those whose type is not 0 (the kernel makes ttyS ports without one).
    tty("ttyS0", "pnp0/00:05");
    file("sys/class/tty/ttyS0/type", "4");
    tty("ttyS1", "platform/serial8250");
    file("sys/class/tty/ttyS1/type", "0");
    tty("ttyS10", "pci0000:00/0000:00:1e.0");
    file("sys/class/tty/ttyS10/type", "4");
    tty("ttyS2", "platform/serial8250");  // no type: nothing says a UART is there
    // An FTDI adapter with its strings, two levels up from its port; a board of the modem
    // class that gives only its numbers; a product that repeats its maker's name.
    const std::string hub = "pci0000:00/0000:00:14.0/usb1";
    usb(hub + "/1-2", "0403:6001", "FTDI", "FT232R USB UART");
    tty("ttyUSB0", hub + "/1-2/1-2:1.0/ttyUSB0");
    usb(hub + "/1-3", "2341:0043", "", "");
    tty("ttyACM0", hub + "/1-3/1-3:1.0");
    usb(hub + "/1-4", "10c4:ea60", "Silicon Labs", "Silicon Labs CP2102");
    tty("ttyUSB1", hub + "/1-4/1-4:1.0/ttyUSB1");
    // Not serial ports.
    tty("tty1", "virtual/tty");
    tty("console", "virtual/tty");
    tty("ttyUSBx", "virtual/tty");
    // by-id: relative and absolute links, two to one device, one to a device of a driver with
    // names of its own.
    by_id("usb-FTDI_FT232R_USB_UART_A9XYZ-if00-port0", "../../ttyUSB0");
    by_id("usb-FTDI_other-if00-port0", "/dev/ttyUSB0");
    by_id("usb-1a86_USB_Single_Serial_54D2-if00", "../../ttyCH343USB0");

    EXPECT_EQ(lines_of(serial_ports_below(root_)),
              (std::vector<std::string>{
                  "/dev/ttyACM0 | USB serial device (modem class) | USB 2341:0043",
                  ("/dev/ttyCH343USB0 | USB serial device |  | "
                   "/dev/serial/by-id/usb-1a86_USB_Single_Serial_54D2-if00"),
                  "/dev/ttyS0 | serial port (UART) | ",
                  "/dev/ttyS10 | serial port (UART) | ",
                  ("/dev/ttyUSB0 | USB serial adapter | FTDI FT232R USB UART | "
                   "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A9XYZ-if00-port0 | "
                   "/dev/serial/by-id/usb-FTDI_other-if00-port0"),
                  "/dev/ttyUSB1 | USB serial adapter | Silicon Labs CP2102",
              }));
}

TEST_F(SystemTree, ASystemWithoutTheFoldersHasNoPorts) {
    EXPECT_TRUE(serial_ports_below(root_).empty());
    EXPECT_TRUE(serial_ports_below(root_ / "missing").empty());
}

TEST(SerialPorts, RegistryValuesInCountingOrder) {
    const RegistryValue values[] = {
        {"\\Device\\VCP0", "COM10"},
        {"\\Device\\Serial0", "COM1"},
        {"\\Device\\USBSER000", "COM3"},
        {"\\Device\\Gone", ""},
    };
    EXPECT_EQ(
        lines_of(serial_ports_of(values)),
        (std::vector<std::string>{"COM1 | \\Device\\Serial0 | ", "COM3 | \\Device\\USBSER000 | ",
                                  "COM10 | \\Device\\VCP0 | "}));
    EXPECT_TRUE(serial_ports_of({}).empty());
}

TEST(PortsReport, NamesTheDevicesOfBothPortsAndMarksTheListedOnes) {
    const auto no_device = [](const std::string&) { return false; };
    const auto any_device = [](const std::string&) { return true; };
    const std::vector<ListedPort> linux_ports = {
        {"/dev/ttyS0", "serial port (UART)", "", {}},
        {"/dev/ttyUSB0",
         "USB serial adapter",
         "FTDI FT232R USB UART",
         {"/dev/serial/by-id/usb-FTDI-if00-port0"}},
    };
    // Port 1 reached through its by-id link; port 2 a default that is not there.
    EXPECT_EQ(
        ports_report(linux_ports, {"/dev/serial/by-id/usb-FTDI-if00-port0", "TICK_COM1", true},
                     {"/dev/ttyS1", "TICK_COM2", false}, no_device),
        "Port 1 opens /dev/serial/by-id/usb-FTDI-if00-port0 (from TICK_COM1).\n"
        "Port 2 opens /dev/ttyS1 (the default: TICK_COM2 is not set), but this system has no "
        "device /dev/ttyS1.\n"
        "\n"
        "Serial ports of this system:\n"
        "  /dev/ttyS0    serial port (UART)\n"
        "  /dev/ttyUSB0  USB serial adapter: FTDI FT232R USB UART, "
        "/dev/serial/by-id/usb-FTDI-if00-port0  <- port 1\n");

    // Windows names: any letter case, with or without \\.\, and both ports on one.
    const std::vector<ListedPort> windows_ports = {{"COM1", "\\Device\\Serial0", "", {}},
                                                   {"COM12", "\\Device\\VCP0", "", {}}};
    EXPECT_EQ(ports_report(windows_ports, {"\\\\.\\com12", "TICK_COM1", true},
                           {"Com12", "TICK_COM2", true}, no_device),
              "Port 1 opens \\\\.\\com12 (from TICK_COM1).\n"
              "Port 2 opens Com12 (from TICK_COM2).\n"
              "\n"
              "Serial ports of this system:\n"
              "  COM1   \\Device\\Serial0\n"
              "  COM12  \\Device\\VCP0  <- port 1  <- port 2\n");

    // A POSIX path is one exact name.
    EXPECT_EQ(ports_report(linux_ports, {"/dev/ttys0", "TICK_COM1", true},
                           {"/dev/ttyS0/", "TICK_COM2", true}, any_device)
                  .find("<-"),
              std::string::npos);

    // A device that is there without being listed (a pty, a port the listing missed) is no
    // missing one; the variable that names a number instead of a port is.
    const auto com2_only = [](const std::string& path) { return path == "COM2"; };
    EXPECT_EQ(ports_report({}, {"5", "TICK_COM1", true}, {"COM2", "TICK_COM2", false}, com2_only),
              "Port 1 opens 5 (from TICK_COM1), but this system has no device 5.\n"
              "Port 2 opens COM2 (the default: TICK_COM2 is not set).\n"
              "\n"
              "No serial port found on this system.\n");
}

}  // namespace
}  // namespace tick
