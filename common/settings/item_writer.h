#pragma once
// The items of a settings file as bytes: one item per line, each line ending CR LF, gathered in
// a buffer of 512 bytes that goes out whenever it is full and at the end.

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

namespace tick {

// Takes every byte given to it or raises.
using ByteSink = std::function<void(std::span<const char>)>;

class ItemWriter {
  public:
    explicit ItemWriter(ByteSink sink);

    // The plain form of the value, then CR LF.
    void write_number(float value);

    // A quote, the text byte for byte, a quote, then CR LF.
    void write_text(std::string_view text);

    // Hands what is still buffered to the sink.
    void flush();

  private:
    void put(std::string_view bytes);

    ByteSink sink_;
    std::array<char, 512> buffer_{};
    std::size_t filled_ = 0;
};

}  // namespace tick
