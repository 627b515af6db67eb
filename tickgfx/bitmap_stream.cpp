#include "bitmap_stream.h"

#include <cstdint>

#include "any_access_file.h"
#include "bitmap_pause.h"
#include "codepage.h"
#include "console.h"
#include "deadline.h"
#include "file_name.h"
#include "loader_rows.h"
#include "run_loop.h"
#include "serial_link.h"

namespace tick {

BitmapBytes bytes_of(const File& bitmap) {
    return {file_size(bitmap),
            [&bitmap](std::uint64_t offset) { return read_byte_at(bitmap, offset); }};
}

RunEnd stream_rows(const File& bitmap, FrameSink& link, const LoaderSettings& settings,
                   const RowSteps& steps) {
    return stream_rows(bytes_of(bitmap), link, settings, steps);
}

RunEnd stream_rows(const BitmapBytes& bitmap, FrameSink& link, const LoaderSettings& settings,
                   const RowSteps& steps) {
    // The length is taken once, at the start.
    const std::uint64_t length = bitmap.length;
    const std::size_t rows = loader_row_count(length);
    for (std::size_t n = 0; n < rows; ++n) {
        // A row beyond the file's end can only come of a length rounded up; it reads as 0.
        const int byte = bitmap.byte_at(loader_row_offset(length, n)).value_or(0);
        steps.show_progress(static_cast<int>(n));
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
