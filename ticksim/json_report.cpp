/*
 * Builds the JSON text of a controller's state by appending piece by piece to one string.
 * json_report fixes the order of the keys and leaves lists to json_list, truth values to json_bool
 * and quoted text to json_string. It only reads the state, and it writes the commas and brackets
 * itself, so a new key needs its separator put in by hand.
 */
#include "json_report.h"

#include <cstdio>
#include <span>
#include <type_traits>

#include "store_file.h"

namespace tick {

namespace {

// Callers name Value themselves, because it cannot be deduced from an array that must first
// convert to a span. An empty span gives "[]".
template <typename Value>
std::string json_list(std::span<const Value> values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        // std::to_string would turn a bool into 1 or 0, which JSON reads as a number.
        if constexpr (std::is_same_v<Value, bool>) {
            text += values[i] ? "true" : "false";
        } else {
            text += std::to_string(values[i]);
        }
    }
    return text + "]";
}

const char* json_bool(bool value) {
    return value ? "true" : "false";
}

}  // namespace

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // A plain char may be signed; a byte from 0x80 up would then be negative and be taken for
        // a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string json_report(const ControllerState& controller, bool idle,
                        std::string_view memory_path) {
    const auto& stored = controller.stored;
    std::string text = "{\n";
    text += "  \"bytes\": " + std::to_string(controller.bytes) + ",\n";
    text += std::string("  \"idle\": ") + json_bool(idle) + ",\n";
    text += "  \"parameters\": " + json_list<std::uint16_t>(controller.parameters) + ",\n";
    text += "  \"received\": " + json_list<bool>(controller.received) + ",\n";
    text += "  \"stored\": {\"parameters\": ";
    // The values and the time come from the same optional, so they are null together.
    text += stored ? json_list<std::uint16_t>(stored->values) : "null";
    text += ", \"at\": ";
    text += stored ? json_string(utc_text(stored->at)) : "null";
    text += std::string(", \"this_run\": ") + json_bool(controller.stored_this_run) + "},\n";
    text += "  \"frames\": {\"parameter\": " + std::to_string(controller.frames.parameter) +
            ", \"store\": " + std::to_string(controller.frames.store) +
            ", \"graphics\": " + std::to_string(controller.frames.graphics) + "},\n";
    text +=
        "  \"odd\": {\"unknown_command_bytes\": " +
        std::to_string(controller.odd.unknown_command_bytes) +
        ", \"bad_store_frames\": " + std::to_string(controller.odd.bad_store_frames) +
        ", \"incomplete_frame\": " + json_list<std::uint8_t>(pending_bytes(controller.decoder)) +
        "},\n";
    text += "  \"graphics\": {\"memory\": " + json_string(memory_path) + ", \"written\": [";
    // Writes are listed as they arrived, so an address written twice appears twice and its last
    // entry is the newest.
    for (std::size_t i = 0; i < controller.written.size(); ++i) {
        const GraphicsWrite& write = controller.written[i];
        if (i > 0) text += ", ";
        text += '[';
        text += std::to_string(write.address);
        text += ", ";
        text += std::to_string(write.data);
        text += ']';
    }
    text += "]}\n}\n";
    return text;
}

}  // namespace tick
