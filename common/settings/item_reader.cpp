/*
 * Splits a byte stream into number and text items, pulling it through one 512-byte buffer that
 * peek refills on demand. Each read passes through start_item, which handles a byte-order mark
 * once, skips blanks and raises if nothing is left, then gathers bytes up to a separator and
 * consumes that separator. The next read therefore starts on the following item. NUL bytes inside
 * an item are dropped.
 */
#include "item_reader.h"

#include <string_view>
#include <utility>

#include "codepage.h"
#include "number_text.h"
#include "run_time_error.h"
#include "utf16_source.h"

namespace tick {

namespace {

constexpr int end_of_data = -1;
constexpr int blank = ' ';
constexpr int comma = ',';
constexpr int quote = '"';
constexpr int carriage_return = '\r';
constexpr int line_feed = '\n';
constexpr int nul = 0;
constexpr int end_of_file_mark = 0x1A;

bool is_line_end(int byte) {
    return byte == carriage_return || byte == line_feed;
}

}  // namespace

ItemReader::ItemReader(ByteSource source) : source_(std::move(source)) {}

// Refills only when position_ equals filled_, so advance may be called only after peek has
// returned a byte; a step past filled_ would miss the refill.
int ItemReader::peek() {
    if (ended_) return end_of_data;
    if (position_ == filled_) {
        filled_ = source_(buffer_);
        position_ = 0;
        if (filled_ == 0) {
            ended_ = true;
            return end_of_data;
        }
    }
    // Through unsigned char, byte FFh becomes 255; as a signed char it would be -1, the same as
    // end_of_data.
    const int byte = static_cast<unsigned char>(buffer_[position_]);
    if (byte == end_of_file_mark) {
        ended_ = true;
        return end_of_data;
    }
    return byte;
}

void ItemReader::skip_blanks() {
    while (peek() == blank) advance();
}

void ItemReader::take_byte_order_mark() {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    at_start_ = false;
    // The source may hand out fewer bytes at a time than the mark has.
    while (filled_ < mark.size()) {
        // Appends behind the bytes already held, so a short first read is kept.
        const std::size_t more = source_(std::span(buffer_).subspan(filled_));
        if (more == 0) break;
        filled_ += more;
    }
    const std::string_view start(buffer_.data(), filled_);
    if (start.starts_with(mark)) {
        position_ = mark.size();
        return;
    }
    for (const auto& [utf16_mark, order] : {std::pair{"\xFF\xFE", Utf16Order::little_endian},
                                            std::pair{"\xFE\xFF", Utf16Order::big_endian}}) {
        if (!start.starts_with(utf16_mark)) continue;
        // The bytes read past the two of the mark are copied out as the new source's start, before
        // the buffer is emptied and reused for decoded bytes.
        source_ = utf16_source(std::string(start.substr(2)), std::move(source_), order);
        position_ = filled_ = 0;
        return;
    }
}

void ItemReader::start_item() {
    if (at_start_) take_byte_order_mark();
    skip_blanks();
    if (peek() == end_of_data) raise_error(error::input_past_end);
}

bool ItemReader::consume_line_end() {
    const int first = peek();
    if (!is_line_end(first)) return false;
    advance();
    // The other one of the pair belongs to the same line end: CR LF or LF CR.
    const int second = peek();
    // Two equal bytes are two line ends: after LF LF the second stays and gives the next read an
    // empty item.
    if (is_line_end(second) && second != first) advance();
    return true;
}

void ItemReader::finish_after_blanks() {
    skip_blanks();
    if (peek() == comma) {
        advance();
    } else {
        consume_line_end();
    }
}

float ItemReader::read_number() {
    start_item();
    std::string item;
    int byte = peek();
    for (; byte != end_of_data && byte != comma && byte != blank && !is_line_end(byte);
         byte = peek()) {
        if (byte != nul) item += static_cast<char>(byte);
        advance();
    }
    if (byte == comma) {
        advance();
    } else if (byte == blank) {
        // In "12 , 34" the blank ends the item and the comma after it is consumed too; in "12 34"
        // the 3 stays for the next read.
        finish_after_blanks();
    } else {
        consume_line_end();
    }
    // Whatever follows the number inside the item is ignored; an item without digits is 0.
    const ParsedNumber number = parse_number(item);
    // Raised after the separator is consumed, so a later read would start at the next item.
    if (number.error != 0) raise_error(number.error);
    return number.value;
}

std::string ItemReader::read_text() {
    start_item();
    std::string text;
    if (peek() == quote) {
        advance();
        // Inside the quotes line ends are part of the text; there is no escape for a quote.
        for (int byte = peek(); byte != end_of_data && byte != quote; byte = peek()) {
            if (byte != nul) text += static_cast<char>(byte);
            advance();
        }
        // A text whose closing quote is missing runs to the end of the data and is returned as it
        // is.
        if (peek() == quote) {
            advance();
            finish_after_blanks();
        }
        return cp866_from_saved_utf8(text).value_or(text);
    }
    int byte = peek();
    for (; byte != end_of_data && byte != comma && !is_line_end(byte); byte = peek()) {
        if (byte != nul) text += static_cast<char>(byte);
        advance();
    }
    if (byte == comma) {
        advance();
    } else {
        consume_line_end();
    }
    // Blanks inside an unquoted text stay, trailing ones go; for an empty text npos + 1 wraps to
    // 0, which is a valid position.
    text.erase(text.find_last_not_of(' ') + 1);
    return cp866_from_saved_utf8(text).value_or(text);
}

}  // namespace tick
