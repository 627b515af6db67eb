#pragma once
// A picture as `picture` reads it from any file: its pixels in plain colour, whatever format
// held them, so that one drawing serves them all. Pictures are read row by row into the
// drawing (PictureRows); a whole Picture is kept only where a caller wants one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tick {

struct Picture {
    std::size_t width = 0;
    std::size_t height = 0;
    // Red, green, blue and alpha (255 opaque) of each pixel, row after row from the top.
    std::vector<std::uint8_t> rgba;
};

// Takes a picture's rows one at a time, top row first, each `width` pixels of red, green,
// blue and alpha.
class PictureRows {
  public:
    virtual void row(std::span<const std::uint8_t> rgba) = 0;

  protected:
    ~PictureRows() = default;
};

// Why a picture cannot be read or drawn, in plain words and without the file's name.
struct PictureRefusal {
    std::string reason;
    bool cannot_draw = false;  // readable, but not as the line: status 4
};

}  // namespace tick
