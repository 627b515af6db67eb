#include "written_line.h"

#include <algorithm>

namespace tick {

WrittenLine written_line(std::span<const GraphicsWrite> written) {
    WrittenLine line;
    if (written.empty()) return line;
    const auto [lowest, highest] = std::minmax_element(
        written.begin(), written.end(),
        [](const GraphicsWrite& a, const GraphicsWrite& b) { return a.address < b.address; });
    line.first_address = lowest->address;
    line.columns.resize(static_cast<std::size_t>(highest->address - lowest->address) + 1);
    // In order of arrival, so the last byte written to an address stands.
    for (const GraphicsWrite& write : written)
        line.columns[write.address - lowest->address] = write.data;
    return line;
}

}  // namespace tick
