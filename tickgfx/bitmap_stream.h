#pragma once
// Enter on the menu: the bitmap's rows into the controller's graphics memory, top row first,
// one graphics frame per row, with the pause after each frame.

#include <cstdint>
#include <functional>

#include "common/files/file_system.h"
#include "common/link/frames.h"
#include "tickgfx/loader_settings.h"

namespace tick {

class Console;

// The most rows a run sends: the controller's graphics memory holds 65536 bytes.
inline constexpr int most_rows = 65536;

// Read position 63 (offset 62) is the first byte after a bitmap's 62-byte header.
inline constexpr float first_row_position = 63.0F;

// The 1-based read position of row n, counted from the top, in a file of `length` bytes: each
// row is 4 bytes, stored bottom row first, so row n starts 4n + 4 bytes before the end. Kept
// in single precision like the length itself.
float row_position(float length, int n);

// What a run does between its rows: show the progress, then wait after the frame.
struct RowSteps {
    std::function<void(int n)> show_progress;
    std::function<void()> pause;
};

// The row loop: reads each row's first byte and sends it to address load_offset + n.
// Returns the number of rows sent.
int stream_rows(const File& bitmap, FrameSink& link, const LoaderSettings& settings,
                const RowSteps& steps);

// The whole run: clears the screen, opens the bitmap and the link, streams the rows with the
// progress line and the pause, and closes both.
void load_bitmap(Console& console, const LoaderSettings& settings);

}  // namespace tick
