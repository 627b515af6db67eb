/*
 * Turns the arguments into a ScriptLine or the first usage error. One pass sorts them into flags,
 * options with a value and operands, gathering all of it in a Reading; the checks on operands and
 * on the missing action come after the pass. Numbers go through read_number, which
 * read_port_choice shares to tell a port number from a device.
 */
#include "script_line.h"

#include <vector>

#include "line_entry.h"

namespace tick {

namespace {

// A number as the screen's entry reads it; the empty text, which the entry takes as 0, is
// refused here, since an option given without its value is a slip.
std::optional<float> read_number(std::string_view text) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    const auto item = read_number_item(text);
    if (!item.accepted) return std::nullopt;
    return item.value;
}

struct Reading {
    ScriptLine line;
    std::vector<std::string_view> operands;
    std::optional<ScriptUsageError> error;

    // Keeps the first error alone: reading goes on after a mistake, and a later one must not
    // replace the message.
    void fail(std::string message) {
        if (!error) error = ScriptUsageError{std::move(message)};
    }
};

// Each assignment is also the returned true. A flag of the other program falls through to false
// and ends as an unknown option.
bool takes_flag(Reading& r, std::string_view name, ScriptedProgram program) {
    const bool loader = program == ScriptedProgram::loader;
    if (name == "--load" && loader) return r.line.load = true;
    if (name == "--upload" && !loader) return r.line.upload = true;
    if (name == "--store" && !loader) return r.line.store = true;
    if (name == "--dry-run") return r.line.dry_run = true;
    if (name == "--quiet" || name == "-q") return r.line.quiet = true;
    return false;
}

bool takes_value_named(std::string_view name, ScriptedProgram program) {
    if (name == "--port" || name == "--settings" || name == "--wait") return true;
    return program == ScriptedProgram::loader && (name == "--offset" || name == "--pause");
}

// The value of an option that takes_value_named.
void take_value(Reading& r, std::string_view name, std::string_view value) {
    const std::string quoted = " '" + std::string(value) + "'";
    if (name == "--port") {
        if (value.empty()) r.fail("--port needs a port number or a device");
        r.line.port = std::string(value);
        return;
    }
    if (name == "--settings") {
        if (value.empty()) r.fail("--settings needs a file");
        r.line.settings = std::string(value);
        return;
    }
    if (name == "--wait") {
        const auto seconds = read_number(value);
        // Both bounds are accepted: 0 and 86400 pass, -1 does not.
        if (!seconds || *seconds < 0.0F || *seconds > longest_port_wait) {
            r.fail("--wait needs a number of seconds from 0 to 86400, not" + quoted);
        } else {
            r.line.wait_seconds = *seconds;
        }
        return;
    }
    if (name == "--offset") {
        r.line.offset = read_number(value);
        // There is no lower bound, so a negative offset is accepted. A refused value may stay in
        // the line, but the error is returned in its place.
        if (!r.line.offset || *r.line.offset > highest_load_offset) {
            r.fail("--offset needs a number up to 65536, not" + quoted);
        }
        return;
    }
    // What is left is --pause. A name added to takes_value_named needs its own branch above, or
    // its value is read as the pause.
    r.line.pause = read_number(value);
    if (!r.line.pause) r.fail("--pause needs a number, not" + quoted);
}

}  // namespace

std::variant<ScriptLine, ScriptUsageError> read_script_line(
    std::span<const std::string_view> arguments, ScriptedProgram program) {
    Reading r;
    bool options_end = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!options_end && argument == "--") {
            options_end = true;
            continue;
        }
        // A lone "-" is standard input, an operand.
        if (options_end || !argument.starts_with("-") || argument == "-") {
            r.operands.push_back(argument);
            continue;
        }
        // The first '=' splits: "--settings=a=b" gives the name "--settings" and the value "a=b".
        // Without one, substr takes the whole argument as the name.
        const auto equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        // A flag written with '=' is not tried here, so "--quiet=1" is refused as unknown.
        if (equals == std::string_view::npos && takes_flag(r, name, program)) continue;
        if (!takes_value_named(name, program)) {
            r.fail("unknown option '" + std::string(argument) + "'");
            continue;
        }
        const bool attached = equals != std::string_view::npos;
        if (!attached && i + 1 >= arguments.size()) {
            r.fail(std::string(name) + " needs a value");
            continue;
        }
        // A separate value is taken whatever it starts with: "--offset -5" reads -5, and "--port
        // --quiet" takes "--quiet" as the port.
        take_value(r, name, attached ? argument.substr(equals + 1) : arguments[i + 1]);
        // Steps over the value so that it is not read again as an operand or option.
        if (!attached) ++i;
    }
    // An option's error wins over the operand and action checks below.
    if (r.error) return *r.error;
    if (program == ScriptedProgram::loader) {
        if (r.operands.size() > 1) return ScriptUsageError{"--load takes one BITMAP at most"};
        if (r.operands.size() == 1) {
            if (r.operands[0].empty()) return ScriptUsageError{"BITMAP is empty"};
            r.line.bitmap = std::string(r.operands[0]);
        }
    } else if (!r.operands.empty()) {
        return ScriptUsageError{"unexpected operand '" + std::string(r.operands[0]) + "'"};
    }
    if (!r.line.load && !r.line.upload && !r.line.store) {
        return ScriptUsageError{program == ScriptedProgram::loader
                                    ? "--load is missing"
                                    : "--upload or --store is missing"};
    }
    return r.line;
}

// Blank text is no number to read_number, so it comes back as a device.
PortChoice read_port_choice(std::string_view text) {
    if (const auto number = read_number(text)) return {number, {}};
    return {std::nullopt, std::string(text)};
}

}  // namespace tick
