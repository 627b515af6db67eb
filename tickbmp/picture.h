#pragma once
// A picture as `picture` reads it from any file: its pixels in plain colour, whatever format
// held them, so that one drawing serves them all.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tick {

struct Picture {
    std::size_t width = 0;
    std::size_t height = 0;
    // Red, green, blue and alpha (255 opaque) of each pixel, row after row from the top.
    std::vector<std::uint8_t> rgba;
};

// Why a picture cannot be read or drawn, in plain words and without the file's name.
struct PictureRefusal {
    std::string reason;
};

}  // namespace tick
