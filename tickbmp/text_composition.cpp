#include "text_composition.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "composition_table.h"

namespace tick {

namespace {

unsigned combining_class(char32_t code) {
    const auto classes = combining_classes();
    const auto found = std::lower_bound(
        classes.begin(), classes.end(), code,
        [](const CombiningClass& entry, char32_t mark) { return entry.mark < mark; });
    return found != classes.end() && found->mark == code ? found->value : 0;
}

std::optional<char32_t> composition_of(char32_t letter, char32_t mark) {
    const auto pairs = composition_pairs();
    const auto found =
        std::lower_bound(pairs.begin(), pairs.end(), CompositionPair{letter, mark, 0},
                         [](const CompositionPair& a, const CompositionPair& b) {
                             return a.letter != b.letter ? a.letter < b.letter : a.mark < b.mark;
                         });
    if (found == pairs.end() || found->letter != letter || found->mark != mark) return std::nullopt;
    return found->composed;
}

}  // namespace

std::u32string composed_text(std::u32string_view text) {
    std::u32string out;
    std::vector<char32_t> marks;
    for (std::size_t at = 0; at < text.size();) {
        char32_t letter = text[at++];
        marks.clear();
        while (at < text.size() && combining_class(text[at]) != 0) marks.push_back(text[at++]);
        // Canonical order: marks of a lower class first, those of one class as they came.
        std::stable_sort(marks.begin(), marks.end(), [](char32_t a, char32_t b) {
            return combining_class(a) < combining_class(b);
        });
        // A mark that composed nothing blocks the later ones of its class, not those of a
        // higher one: the dot below of ệ composes before its circumflex whatever their order.
        std::u32string kept;
        for (const char32_t mark : marks) {
            const auto composed =
                kept.empty() || combining_class(kept.back()) < combining_class(mark)
                    ? composition_of(letter, mark)
                    : std::nullopt;
            if (composed) {
                letter = *composed;
            } else {
                kept += mark;
            }
        }
        out += letter;
        out += kept;
    }
    return out;
}

}  // namespace tick
