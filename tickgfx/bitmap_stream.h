#pragma once
// Enter on the menu: the bitmap's rows into the controller's graphics memory, top row first,
// one graphics frame per row, with the pause after each frame.

#include <cstdint>
#include <functional>
#include <optional>

#include "file_system.h"
#include "frames.h"
#include "loader_settings.h"
#include "program_end.h"

namespace tick {

class Console;

// What a run does between its rows: show the progress, then, after the frame, deliver it and
// pause; the end asked for meanwhile, if any, ends the rows.
struct RowSteps {
    std::function<void(int n)> show_progress;
    std::function<std::optional<RunEnd>()> after_frame;
};

// The bitmap as the row loop reads it: its length, and its byte at an offset (nothing past its
// end). An open file, or what a scripted load kept of its standard input.
struct BitmapBytes {
    std::uint64_t length = 0;
    std::function<std::optional<std::uint8_t>(std::uint64_t offset)> byte_at;
};

BitmapBytes bytes_of(const File& bitmap);

// The row loop: reads each row's first byte and sends it to address load_offset + n, for at
// most 65536 rows, as long as the row lies after the bitmap's 62-byte header; tells how the
// rows ended.
RunEnd stream_rows(const BitmapBytes& bitmap, FrameSink& link, const LoaderSettings& settings,
                   const RowSteps& steps);
RunEnd stream_rows(const File& bitmap, FrameSink& link, const LoaderSettings& settings,
                   const RowSteps& steps);

// The whole run: clears the screen, opens the bitmap and the link, streams the rows with the
// progress line and the pause, and closes both; tells how the run ended.
RunEnd load_bitmap(Console& console, const LoaderSettings& settings);

}  // namespace tick
