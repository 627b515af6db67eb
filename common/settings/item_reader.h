#pragma once
// The items of a settings file, read from its bytes: numbers, quoted and unquoted texts,
// separated by commas, line ends and, between numbers, blanks.

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace tick {

// Fills the span with the next bytes of the file and gives their count; 0 at the file's end.
using ByteSource = std::function<std::size_t(std::span<char>)>;

class ItemReader {
  public:
    explicit ItemReader(ByteSource source);

    // One number item and the separator that ends it; raises "Input past end of file" when no
    // item is left, and the number's own error (Overflow, Type mismatch).
    float read_number();

    // One text item, quoted or not, and the separator that ends it. A text that an editor
    // saved in UTF-8 (Russian letters typed into Notepad) is taken as the code page 866 text it
    // stands for.
    std::string read_text();

  private:
    // The next byte (0..255), or -1 at the end of the data.
    int peek();
    void advance() { ++position_; }
    void skip_blanks();
    // Some editors begin a file with a UTF-8 byte-order mark; read as part of the first item
    // it would turn the first number into 0. A UTF-16 mark turns the rest of the file into
    // code page 866 bytes.
    void take_byte_order_mark();
    void start_item();
    // Consumes one line end (CR LF, LF CR, CR or LF) when one stands here.
    bool consume_line_end();
    // What follows an item that ended at a blank or a closing quote.
    void finish_after_blanks();

    ByteSource source_;
    std::array<char, 512> buffer_{};
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    bool ended_ = false;    // the physical end or a byte 1Ah: every later read finds the end
    bool at_start_ = true;  // nothing read yet: a byte-order mark may stand here
};

}  // namespace tick
