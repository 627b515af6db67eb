#include "serial_link.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <utility>

#include "open_resources.h"
#include "run_time_error.h"
#include "serial_device.h"
#include "serial_port.h"

namespace tick {

namespace {

// An open device that an unwinding error took over; it drains and closes after the report.
class EndingLink final : public OpenResource {
  public:
    explicit EndingLink(std::unique_ptr<SerialDevice> device) : device_(std::move(device)) {}
    void close_at_end() noexcept override { device_->close(); }

  private:
    std::unique_ptr<SerialDevice> device_;
};

}  // namespace

PortDevice port_device(int port_number) {
    const char* variable = port_number == 1 ? "TICK_COM1" : "TICK_COM2";
    const char* named = std::getenv(variable);
    if (named != nullptr && *named != '\0') return {named, variable, true};
    return {default_serial_device(port_number), variable, false};
}

std::string serial_device_path(int port_number) {
    return port_device(port_number).path;
}

SerialLink::SerialLink() = default;

SerialLink::SerialLink(std::unique_ptr<SerialPort> port)
    : device_(std::make_unique<SerialDevice>(std::move(port))),
      uncaught_at_open_(std::uncaught_exceptions()) {}

SerialLink::~SerialLink() {
    if (!device_) return;
    if (!unwinding_since(uncaught_at_open_)) {
        device_->close();
        return;
    }
    try {
        adopt_open_resource(std::make_unique<EndingLink>(std::move(device_)));
    } catch (const std::bad_alloc&) {
        // Without room to hand it over the device is closed on the spot as it is released.
    }
}

void SerialLink::open(int port_number) {
    if (device_) raise_error(error::file_already_open);
    // Only COM1 and COM2 exist for the programs; any other port is absent.
    if (port_number != 1 && port_number != 2) raise_error(error::device_unavailable);
    open_device(serial_device_path(port_number));
}

void SerialLink::open_device(const std::string& path) {
    if (device_) raise_error(error::file_already_open);
    device_ = std::make_unique<SerialDevice>(path);
    uncaught_at_open_ = std::uncaught_exceptions();
}

bool SerialLink::is_open() const {
    return device_ != nullptr;
}

void SerialLink::send_byte(int value) {
    if (!device_) raise_error(error::bad_file_name_or_number);
    if (value < 0 || value > 255) raise_error(error::illegal_function_call);
    const std::uint8_t byte = static_cast<std::uint8_t>(value);
    device_->queue({&byte, 1});
}

void SerialLink::send_bytes(std::span<const std::uint8_t> bytes) {
    if (!device_) raise_error(error::bad_file_name_or_number);
    device_->queue(bytes);
}

std::size_t SerialLink::held() const {
    return device_ ? device_->held() : 0;
}

void SerialLink::push() {
    if (device_) device_->push();
}

WaitDevice SerialLink::room() const {
    return device_ ? device_->room() : WaitDevice{};
}

std::size_t SerialLink::bytes_ahead() {
    return device_ ? device_->bytes_ahead() : 0;
}

void SerialLink::give_up() {
    if (device_) device_->give_up();
}

void SerialLink::close() {
    if (!device_) return;
    const Drain drained = device_->close();
    device_.reset();
    // Bytes that could not leave the wire (the adapter was unplugged) are a failed write. What
    // an end signal discarded is none: the program ends at its next look at the signal.
    if (drained == Drain::failed) raise_error(error::device_io_error);
}

void SerialLink::close_after_end() noexcept {
    if (!device_) return;
    device_->close(true);
    device_.reset();
}

void open_port_by_number(SerialLink& link, float port_number) {
    if (port_number == 1.0F) link.open(1);
    if (port_number == 2.0F) link.open(2);
}

}  // namespace tick
