/*
 * Formats items into a fixed buffer and passes it to the sink in blocks. A full buffer goes out by
 * itself, but the last partial block needs a call of flush.
 */
#include "item_writer.h"

#include <algorithm>
#include <utility>

#include "number_text.h"

namespace tick {

namespace {

constexpr std::string_view line_end = "\r\n";

}  // namespace

ItemWriter::ItemWriter(ByteSink sink) : sink_(std::move(sink)) {}

void ItemWriter::write_number(float value) {
    put(format_plain(value));
    put(line_end);
}

void ItemWriter::write_text(std::string_view text) {
    put("\"");
    put(text);
    put("\"");
    put(line_end);
}

void ItemWriter::flush() {
    if (filled_ == 0) return;
    const std::size_t count = filled_;
    // Emptied before the sink runs, so a block whose sink raises is not sent again by a later
    // flush.
    filled_ = 0;
    sink_(std::span<const char>(buffer_.data(), count));
}

void ItemWriter::put(std::string_view bytes) {
    // 600 bytes put into an empty buffer send 512 and leave 88.
    while (!bytes.empty()) {
        const std::size_t room = buffer_.size() - filled_;
        const std::size_t count = std::min(room, bytes.size());
        std::copy_n(bytes.data(), count, buffer_.data() + filled_);
        filled_ += count;
        bytes.remove_prefix(count);
        if (filled_ == buffer_.size()) flush();
    }
}

}  // namespace tick
