#include "gzip_data.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace tick {

namespace {

// 16 added to the window bits: zlib takes the gzip wrapper, and nothing else.
constexpr int gzip_window_bits = 16 + MAX_WBITS;

// A zlib inflate stream that ends itself.
struct Inflater {
    Inflater() { ready = inflateInit2(&stream, gzip_window_bits) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream stream{};
    bool ready = false;
};

}  // namespace

bool is_gzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

std::variant<std::string, GzipFault> uncompressed(std::string_view bytes, std::size_t limit) {
    if (!is_gzip(bytes)) return std::string(bytes);
    Inflater inflater;
    if (!inflater.ready) return GzipFault::damaged;
    z_stream& stream = inflater.stream;

    // zlib takes no const input, but it only reads it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    std::string out;
    std::array<char, 65536> buffer{};
    std::size_t left = bytes.size();
    for (;;) {
        // avail_in is 32 bits wide: a larger input goes in pieces.
        const auto piece = static_cast<uInt>(std::min<std::size_t>(left, 1U << 30));
        stream.avail_in = piece;
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        left -= piece - stream.avail_in;
        out.append(buffer.data(), buffer.size() - stream.avail_out);
        if (out.size() > limit) return GzipFault::too_large;
        if (result == Z_STREAM_END) {
            if (left == 0) return out;
            // gzip files may hold several members one after another.
            if (inflateReset(&stream) != Z_OK) return GzipFault::damaged;
            continue;
        }
        // Z_BUF_ERROR with input left means no progress: the data is damaged or cut short.
        if (result != Z_OK) return GzipFault::damaged;
        if (left == 0 && stream.avail_out != 0) return GzipFault::damaged;  // cut short
    }
}

}  // namespace tick
