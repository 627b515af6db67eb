#include "bitmap_stream.h"

#include <cstdint>

#include "any_access_file.h"
#include "bitmap_pause.h"
#include "codepage.h"
#include "console.h"
#include "deadline.h"
#include "file_name.h"
#include "run_loop.h"
#include "serial_link.h"

namespace tick {

namespace {

// The most rows a run sends: the controller's graphics memory holds 65536 bytes.
constexpr int most_rows = 65536;

// Read position 63 (offset 62) is the first byte after a bitmap's 62-byte header.
constexpr float first_row_position = 63.0F;

// The 1-based read position of row n, counted from the top, in a file of `length` bytes: each
// row is 4 bytes, stored bottom row first, so row n starts 4n + 4 bytes before the end. Kept
// in single precision like the length itself.
float row_position(float length, int n) {
    return length - static_cast<float>(4 * n + 3);
}

}  // namespace

RunEnd stream_rows(const File& bitmap, FrameSink& link, const LoaderSettings& settings,
                   const RowSteps& steps) {
    // Taken once and held in single precision, so past 2^24 bytes the positions read are
    // rounded.
    const auto length = static_cast<float>(file_size(bitmap));
    for (int n = 0; n < most_rows; ++n) {
        const float position = row_position(length, n);
        if (position < first_row_position) break;
        // A row beyond the file's end can only come of a length rounded up; it reads as 0.
        const auto offset = static_cast<std::uint64_t>(position) - 1;
        const int byte = read_byte_at(bitmap, offset).value_or(0);
        steps.show_progress(n);
        // The address is summed exactly: an offset of 0.5 gives N + 0.5, rounded per row.
        send_graphics_frame(link, static_cast<double>(settings.load_offset) + n, byte);
        if (const auto end = steps.after_frame()) return *end;
    }
    return RunEnd::done;
}

RunEnd load_bitmap(Console& console, const LoaderSettings& settings) {
    clear_screen(console);
    // Opened before the port: a missing bitmap ends the run before anything reaches the line.
    File bitmap = open_with_any_access(file_system_name(settings.file_name + ".bmp"));
    SerialLink link;
    open_port_by_number(link, settings.port_number);
    RunLoop run(link, &console);
    const std::string label = cp866_from_utf8("Загружается байт:");
    const std::uint32_t passes = pause_passes(settings.pause_factor);
    const RowSteps steps{[&](int n) {
                             move_cursor(console, 1, 1);
                             put_text(console, label);
                             put_number(console, static_cast<float>(n), true);
                             run.shown();
                         },
                         [&] {
                             if (const auto end = run.deliver()) return end;
                             return run.pause_until(Deadline::after(pause_length(passes)));
                         }};
    const RunEnd end = stream_rows(bitmap, link, settings, steps);
    if (end == RunEnd::done) bitmap.close(FileUse::reading);
    return run.finish(end);
}

}  // namespace tick
