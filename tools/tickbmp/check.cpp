#include "tools/tickbmp/check.h"

#include <cstdio>

#include "common/bitmap/bmp_layout.h"
#include "tools/tickbmp/bitmap_files.h"

namespace tick {

// A first form, to be replaced: only the length rule.
BmpVerdict check_bmp(std::span<const std::uint8_t> file, std::uint32_t /*load_offset*/) {
    BmpVerdict verdict;
    verdict.sound = file.size() >= bmp_sound_header_size + 4 && file[0] == 'B' && file[1] == 'M';
    return verdict;
}

int run_check(const CheckOptions& options) {
    const std::string file = read_whole_file(options.file);
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    return check_bmp(bytes, options.offset).sound ? 0 : 1;
}

}  // namespace tick
