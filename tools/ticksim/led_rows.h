#pragma once
// The graphics rows of a run as a person looks at them: in address order, one row per address
// with the byte that stands there now, and a mark where the addresses jump.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/ticksim/controller.h"

namespace tick {

struct LedRow {
    std::uint16_t address = 0;
    std::uint8_t data = 0;
    bool after_gap = false;  // the row before it is not at the address just below
};

// The addresses written in this run, each once with its last data byte.
std::vector<LedRow> rows_in_address_order(std::span<const GraphicsWrite> written);

// The row's 8 LEDs, bit 7 leftmost: "●" where the bit is 1 (lit), "·" where it is 0.
std::string led_text(std::uint8_t data);

}  // namespace tick
