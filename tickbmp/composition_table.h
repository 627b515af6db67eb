#pragma once
// The Unicode data that composing a text needs, for the letters that console fonts draw (Latin,
// Greek, Cyrillic): which letter and combining mark make which letter, and the combining class
// that orders the marks after a letter. Made by tools/make-composition.

#include <span>

namespace tick {

struct CompositionPair {
    char32_t letter;
    char32_t mark;
    char32_t composed;
};

struct CombiningClass {
    char32_t mark;
    unsigned char value;  // never 0: a character without a class is a starter
};

// Sorted by the letter, then the mark.
std::span<const CompositionPair> composition_pairs();

// Sorted by the mark.
std::span<const CombiningClass> combining_classes();

}  // namespace tick
