#include "name_case.h"

namespace tick {

namespace {

// The UTF-8 lead bytes of the Cyrillic capitals: U+0400..U+043F start with D0, U+0440..U+047F
// with D1.
constexpr unsigned char lead_d0 = 0xD0;
constexpr unsigned char lead_d1 = 0xD1;

}  // namespace

std::string fold_letter_case(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded += static_cast<char>(byte - 'A' + 'a');
            continue;
        }
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0U;
        if (byte == lead_d0 && next >= 0x90 && next <= 0x9F) {  // А..П become а..п (D0 B0..BF)
            folded += static_cast<char>(lead_d0);
            folded += static_cast<char>(next + 0x20);
            ++i;
        } else if (byte == lead_d0 && next >= 0xA0 &&
                   next <= 0xAF) {  // Р..Я become р..я (D1 80..8F)
            folded += static_cast<char>(lead_d1);
            folded += static_cast<char>(next - 0x20);
            ++i;
        } else if (byte == lead_d0 && next == 0x81) {  // Ё becomes ё (D1 91)
            folded += static_cast<char>(lead_d1);
            folded += static_cast<char>(0x91);
            ++i;
        } else {
            folded += static_cast<char>(byte);
        }
    }
    return folded;
}

bool same_name_ignoring_case(std::string_view left, std::string_view right) {
    return fold_letter_case(left) == fold_letter_case(right);
}

}  // namespace tick
