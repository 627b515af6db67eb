/*
 * Keeps one slot per 16-bit address, so a later write replaces an earlier one, and a single upward
 * pass then yields the rows already sorted.
 */
#include "tools/ticksim/led_rows.h"

#include <optional>

namespace tick {

std::vector<LedRow> rows_in_address_order(std::span<const GraphicsWrite> written) {
    std::vector<std::optional<std::uint8_t>> memory(65536);
    for (const GraphicsWrite& write : written) memory[write.address] = write.data;
    std::vector<LedRow> rows;
    for (std::size_t address = 0; address < memory.size(); ++address) {
        if (!memory[address]) continue;
        // The sum is wider than 16 bits and cannot wrap. After address 6, 7 gets no mark but 9
        // does.
        const bool after_gap = !rows.empty() && rows.back().address + 1U != address;
        rows.push_back({static_cast<std::uint16_t>(address), *memory[address], after_gap});
    }
    return rows;
}

std::string led_text(std::uint8_t data) {
    std::string text;
    for (int bit = 7; bit >= 0; --bit) text += (data >> bit & 1) != 0 ? "●" : "·";
    return text;
}

}  // namespace tick
