/*
 * Loads a bitmap's rows over a serial port by running the same row loop twice: first into a
 * PlannedFrames with no port open, then into the real link. The first pass brings out a row whose
 * frame cannot be formed before a byte is sent, and its frames give the row count, the dry-run
 * listing and the addresses in the closing message. Options on the command line win over the
 * settings file. The report's subject is set before each step that may fail, so that an error is
 * told about the right file or port.
 */
#include "scripted_load.h"

#include <array>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "any_access_file.h"
#include "bitmap_pause.h"
#include "bitmap_stream.h"
#include "deadline.h"
#include "file_name.h"
#include "line_drawing.h"
#include "load_time.h"
#include "loader_settings.h"
#include "number_text.h"
#include "program_streams.h"
#include "run_loop.h"
#include "run_time_error.h"
#include "scripted_run.h"
#include "serial_link.h"

namespace tick {

namespace {

// What the row loop can read of standard input: the last 65536 rows of 4 bytes, and a margin,
// since past 2^24 bytes the loop's positions are rounded from a length held in single
// precision.
constexpr std::size_t kept_input = 4 * 65536 + 4096;

// The first row lies at offset 62: a shorter file sends nothing.
constexpr std::uint64_t first_row_end = 66;

// Standard input read to its end, keeping its length and its last bytes.
struct InputTail {
    std::uint64_t length = 0;
    std::vector<std::uint8_t> tail;

    // The tail's first byte stands at length - tail.size(). With 300000 bytes read and 266240 kept
    // that is 33760: offset 33760 gives tail[0], while 33759 and 300000 give nothing.
    std::optional<std::uint8_t> byte_at(std::uint64_t offset) const {
        const std::uint64_t first = length - tail.size();
        if (offset < first || offset >= length) return std::nullopt;
        return tail[offset - first];
    }
};

InputTail read_standard_input() {
    // Text mode on Windows would turn CR LF into LF and stop at a Ctrl+Z, which would shift or cut
    // the offsets of the rows.
    use_binary_stream(stdin);
    InputTail input;
    // A deque drops old bytes at its front without moving the rest, so a long input costs no more
    // memory than the kept part and one chunk.
    std::deque<std::uint8_t> kept;
    std::array<std::uint8_t, 65536> chunk{};
    for (;;) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), stdin);
        input.length += n;
        kept.insert(kept.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        if (kept.size() > kept_input) {
            kept.erase(kept.begin(),
                       kept.begin() + static_cast<std::ptrdiff_t>(kept.size() - kept_input));
        }
        // fread gives less than a full chunk only at the end or on an error; ferror below tells
        // the two apart.
        if (n < chunk.size()) break;
    }
    if (std::ferror(stdin) != 0) raise_error(error::device_io_error);
    input.tail.assign(kept.begin(), kept.end());
    return input;
}

// An address as the controller gets it: "100", or "100.5" for an offset with a fraction.
std::string address_text(double address) {
    // Ten significant digits leave five decimals to a five-digit address, and the buffer has room
    // for the sign and exponent too.
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", address);
    return text;
}

int frame_address(const std::vector<std::uint8_t>& frame) {
    // The address goes high byte first: bytes 1 and 44 give 1 * 256 + 44 = 300.
    return frame[1] * 256 + frame[2];
}

// --dry-run: each row's frame, the load's time, and the line as the board shows it.
void write_dry_run(const PlannedFrames& planned, float pause_factor) {
    std::string text;
    for (std::size_t n = 0; n < planned.frames.size(); ++n) {
        const auto& frame = planned.frames[n];
        text += "row " + std::to_string(n) + ", address " + std::to_string(frame_address(frame)) +
                ", data " + hex_byte(frame[3]) + "\n";
    }
    const std::size_t rows = planned.frames.size();
    text += std::to_string(rows) + (rows == 1 ? " row, " : " rows, ") +
            duration_text(row_seconds(pause_factor)) + " a row, " +
            duration_text(load_seconds(rows, pause_factor)) + " in all\n";
    // The two start at the opposite ends of the range, so the first frame replaces both. At least
    // one frame is needed, or last - first + 1 would be negative; load() returns earlier when
    // there is none.
    int first = 65535;
    int last = 0;
    for (const auto& frame : planned.frames) {
        first = std::min(first, frame_address(frame));
        last = std::max(last, frame_address(frame));
    }
    std::vector<std::optional<std::uint8_t>> columns(static_cast<std::size_t>(last - first + 1));
    for (const auto& frame : planned.frames) {
        // Addresses 100 to 103 make four columns, and a frame to 102 fills columns[2]. A later
        // frame to the same address replaces the earlier one, and a column that no frame reaches
        // stays empty.
        columns[static_cast<std::size_t>(frame_address(frame) - first)] = frame[3];
    }
    text += '\n';
    text += draw_line({static_cast<std::uint32_t>(first), columns, false}, {});
    write_message(stdout, text);
}

// The options that the settings file must give, for the line that says none is there.
std::string missing_options(const ScriptLine& line) {
    std::vector<std::string> missing;
    if (!line.bitmap) missing.emplace_back("BITMAP");
    if (!line.port) missing.emplace_back("--port");
    if (!line.offset) missing.emplace_back("--offset");
    if (!line.pause) missing.emplace_back("--pause");
    std::string text;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        // The last of several names gets " and ", those between get a comma: "BITMAP, --port and
        // --offset".
        if (i > 0) text += i + 1 == missing.size() ? " and " : ", ";
        text += missing[i];
    }
    return text;
}

// All that can be done without a port comes first: settings, bitmap and the trial pass. An empty
// load and a dry run return before the link is made.
int load(const ScriptLine& line, ScriptReport& report) {
    // The settings file only fills what the options leave out; it is never written.
    LoaderSettings settings;
    if (!line.bitmap || !line.port || !line.offset || !line.pause) {
        const std::string name = line.settings.value_or(loader_file_name);
        report.subject = name;
        try {
            settings = load_loader_settings(name);
        } catch (const RunTimeError& failure) {
            // Only the absence of the default file is a usage error, as the options were then too
            // few. A file named on the line, or another kind of failure, goes on as a run-time
            // error.
            if (line.settings || failure.number() != error::file_not_found) throw;
            return script_usage_error(report.program, missing_options(line) +
                                                          " not given, and there is no " + name +
                                                          " here to take them from");
        }
    }
    // The file is read whole even if one option is lacking, so the options given must be put over
    // its values afterwards.
    if (line.offset) settings.load_offset = *line.offset;
    if (line.pause) settings.pause_factor = *line.pause;
    // Without --port the settings were read above, so port_number comes from the file.
    const ScriptPort port = line.port ? script_port(read_port_choice(*line.port))
                                      : ScriptPort{settings.port_number, {}};

    // The bitmap, opened before the port as from the menu.
    File file;
    // Declared outside the branch because the function in bytes refers to it, and both passes read
    // through that function.
    InputTail input;
    BitmapBytes bytes;
    // A line without a bitmap compares unequal to "-" and goes to the other branch, where the name
    // comes from the settings.
    if (line.bitmap == "-") {
        report.subject = "standard input";
        input = read_standard_input();
        bytes = {input.length, [&input](std::uint64_t offset) { return input.byte_at(offset); }};
    } else {
        report.subject = line.bitmap ? *line.bitmap : file_system_name(settings.file_name + ".bmp");
        file = line.bitmap ? open_with_any_access(*line.bitmap, NameLookup::exact)
                           : open_with_any_access(report.subject);
        bytes = bytes_of(file);
    }
    // A copy, since report.subject changes to the port's label before the bitmap is named again.
    const std::string bitmap_name = report.subject;

    PlannedFrames planned(port.opens());
    // Kept by the step before each row, so that the handler can name the one that failed: with
    // offset 100, row 5 is told as address 105.
    int row = 0;
    try {
        stream_rows(bytes, planned, settings,
                    {[&](int n) { row = n; }, [] { return std::optional<RunEnd>(); }});
    } catch (const RunTimeError& failure) {
        refuse_frame(report, failure, port,
                     bitmap_name + ": row " + std::to_string(row) + " to address " +
                         address_text(static_cast<double>(settings.load_offset) + row));
    }
    const std::size_t rows = planned.frames.size();
    // Tested before the dry run, which needs a first and a last frame.
    if (rows == 0) {
        report.say(bitmap_name + ": nothing to load: " + std::to_string(bytes.length) +
                   " bytes, and the first row ends at byte " + std::to_string(first_row_end));
        return nothing_to_load_status;
    }
    if (line.dry_run) {
        write_dry_run(planned, settings.pause_factor);
        return 0;
    }

    ScriptProgress& progress = *report.progress;
    const std::string total = std::to_string(rows);
    const auto sent = [&](std::size_t n) {
        report.done_so_far = std::to_string(n) + " of " + total + " rows sent";
    };
    // Set before the port is opened, so that the report already holds a count if opening fails.
    sent(0);
    report.subject = port.label();
    SerialLink link;
    RunLoop run(link, nullptr);
    if (const auto end = open_script_port(link, run, port, line.wait_seconds, report)) {
        return finish_script_run(run, report, *end);
    }
    const std::uint32_t passes = pause_passes(settings.pause_factor);
    const std::string heading = bitmap_name + " to " + port.label() + ": ";
    std::size_t current = 0;
    // The first step notes the row, the second counts it. For n = 3 of 10 rows the line shows "row
    // 4 of 10" and the time of 7 rows, the current one included.
    const RowSteps steps{
        [&](int n) {
            current = static_cast<std::size_t>(n);
            progress.show(heading + "row " + std::to_string(n + 1) + " of " + total + ", " +
                          duration_text(load_seconds(rows - current, settings.pause_factor)) +
                          " left");
        },
        [&]() -> std::optional<RunEnd> {
            // The row counts as sent only once deliver() has given no end; the pause begins after
            // that and can itself end the load.
            if (const auto end = run.deliver()) return end;
            sent(current + 1);
            return run.pause_until(Deadline::after(pause_length(passes)));
        }};
    const RunEnd end = stream_rows(bytes, link, settings, steps);
    // The closing message is for a status of 0 only; another status returns with the count that
    // the steps left in the report.
    if (const int status = finish_script_run(run, report, end); status != 0) return status;
    progress.finish(bitmap_name + ": " + total + (rows == 1 ? " row" : " rows") + " loaded to " +
                    port.label() + ", addresses " +
                    std::to_string(frame_address(planned.frames.front())) + " to " +
                    std::to_string(frame_address(planned.frames.back())));
    return 0;
}

}  // namespace

int run_scripted_load(const ScriptLine& line) {
    return run_script("tickgfx", line.quiet,
                      [&](ScriptReport& report) { return load(line, report); });
}

}  // namespace tick
