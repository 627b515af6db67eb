#include "picture_file.h"

#include <stb_image.h>

#include <climits>
#include <memory>
#include <string>

#include "bmp_reader.h"

namespace tick {

namespace {

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

std::variant<Picture, PictureRefusal> read_picture(std::span<const std::uint8_t> file) {
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return read_bmp_picture(file);
    if (file.size() > INT_MAX) return PictureRefusal{"too large a file for a picture"};
    int width = 0;
    int height = 0;
    int channels = 0;
    const std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(
        file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4));
    if (!pixels) {
        return PictureRefusal{std::string("not a picture that can be read (") +
                              stbi_failure_reason() + ")"};
    }
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    return Picture{w, h, std::vector<std::uint8_t>(pixels.get(), pixels.get() + w * h * 4)};
}

}  // namespace tick
