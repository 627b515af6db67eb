/*
 * Judges a bitmap by comparing the picture its header describes with the bytes that the loader's
 * rows would read, and words each difference as a finding. check_bmp reads the header from the
 * view's head, tests layout and length, and for narrow 1-bit uncompressed pictures lets map_rows
 * sort the loader rows by what they hit; describe_rows and describe_colours turn that map into
 * sentences. The findings share one vector through Findings, and a verdict is sound when that
 * vector stays empty, so anything added there makes the file unsound. run_check feeds in the two
 * ends of a file and prints the report.
 */
#include "check.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "bitmap_files.h"
#include "bmp_header.h"
#include "bmp_layout.h"
#include "check_report.h"
#include "loader_rows.h"
#include "standard_streams.h"

namespace tick {

namespace {

// The first address that a graphics frame cannot carry: tickgfx fails there.
constexpr std::uint64_t address_limit = 65536;

// Meant for unsigned values: -8 would come out as 18446744073709551608, so the signed width and
// height go through std::to_string instead.
std::string number(std::uint64_t n) {
    return std::to_string(n);
}

// "rows 3 to 9", "row 3".
std::string span_text(const std::string& one, const std::string& many, std::uint64_t first,
                      std::uint64_t last) {
    if (first == last) return one + " " + number(first);
    // `first` may be the larger one, as in a picture sent in reverse: 9 and 3 give "rows 9 down to
    // 3".
    return many + " " + number(first) + (first < last ? " to " : " down to ") + number(last);
}

std::string colour_text(const BmpColour& colour) {
    // Room for the seven characters of a text such as #FF8000 and the closing null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

bool is_light(const BmpColour& colour) {
    // 127.5 is the middle of 0 to 255, so a colour is either light or dark and the findings need
    // no third case.
    return lightness(colour.red, colour.green, colour.blue) >= 127.5;
}

bool is_black(const BmpColour& c) {
    return c.red == 0 && c.green == 0 && c.blue == 0;
}

bool is_white(const BmpColour& c) {
    return c.red == 255 && c.green == 255 && c.blue == 255;
}

// A run of loader rows of one kind: rows `first` to `last`, reading file offsets
// `first_offset` down to `last_offset`.
struct RowRun {
    // While `present` is false these four are just initial zeros, not row 0 at offset 0; test
    // `present` before reading them.
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t first_offset = 0;
    std::uint64_t last_offset = 0;
    bool present = false;

    void add(std::uint64_t row, std::uint64_t offset) {
        if (!present) {
            first = row;
            first_offset = offset;
            present = true;
        }
        // The end moves with each call, so rows must be added in rising order for `first` and
        // `last` to bound the run.
        last = row;
        last_offset = offset;
    }
    // Worked out from the two ends, so it relies on the rows added being consecutive: rows 3 to 9
    // give 7.
    std::uint64_t count() const { return present ? last - first + 1 : 0; }
};

// What the loader's rows read from a picture whose rows are one 4-byte unit each (1 bit per
// pixel, at most 32 wide, uncompressed), compared with where the picture keeps its rows.
struct RowMapping {
    RowRun header;  // bytes before the pixel rows
    RowRun after;   // bytes after the last stored row
    RowRun inside;  // bytes within a stored row other than its first
    // The loader rows that carry a picture row's first byte, and the picture rows they carry.
    RowRun sent;
    // Picture rows count from 0 at the top. The first can be larger than the last, which is how
    // describe_rows knows a reversed picture. Both stay 0 when nothing was sent.
    std::uint64_t first_sent_picture_row = 0;
    std::uint64_t last_sent_picture_row = 0;
    // Stays true when no row is sent, so it is read together with sent.present.
    bool in_place = true;  // every picture row sent goes to its own row's address
    bool any_colour_1 = false;
};

// Sorts each loader row into one of four runs by where its offset falls: below the pixel rows,
// past them, or on the first or a later byte of a stored row. The caller must have checked that a
// picture row takes 4 bytes and that the width is at least 1, since `data_end` and the mask rest
// on that.
RowMapping map_rows(const BmpFileView& file, const BmpHeader& header, std::uint64_t rows) {
    RowMapping map;
    const std::uint64_t length = file.length;
    const std::uint64_t data = header.data_offset;
    const std::uint64_t data_end = data + 4 * rows;
    const bool top_down = header.height < 0;
    const auto width = static_cast<unsigned>(std::min(header.width, 8));
    // Keeps the highest `width` bits of a row's first byte, so that padding never counts as colour
    // 1: width 3 shifts 0xFF00 to 0x1FE0, whose low byte is 0xE0, and a width of 8 or more gives
    // 0xFF.
    const auto pixel_mask = static_cast<std::uint8_t>(0xFF00U >> width);
    const std::size_t sent_rows = loader_row_count(length);
    for (std::size_t n = 0; n < sent_rows; ++n) {
        const std::uint64_t offset = loader_row_offset(length, n);
        if (offset < data) {
            map.header.add(n, offset);
        } else if (offset >= data_end) {
            map.after.add(n, offset);
        } else if ((offset - data) % 4 != 0) {
            // With rows starting at 62, offset 71 lies 9 bytes in and leaves remainder 1: the
            // second byte of a stored row.
            map.inside.add(n, offset);
        } else {
            const std::uint64_t stored = (offset - data) / 4;
            // Bottom-up storage is turned round: of 3 rows from offset 62, offset 70 is stored row
            // 2 and so picture row 0.
            const std::uint64_t row = top_down ? stored : rows - 1 - stored;
            // Must come before sent.add, which sets `present`; afterwards the first row could not
            // be told from later ones.
            if (!map.sent.present) map.first_sent_picture_row = row;
            map.last_sent_picture_row = row;
            map.sent.add(n, offset);
            // One row out of place clears this for good. Both numbers are relative to the load
            // offset, which therefore plays no part here.
            map.in_place = map.in_place && row == n;
        }
    }
    // Colour 1 matters only when a pixel of the picture has it; of a large file only the rows
    // that the view holds are looked at.
    const std::uint64_t tail_at = length - file.tail.size();
    for (std::uint64_t at = data; at < data_end && at < length; at += 4) {
        if (at >= file.head.size() && at < tail_at) {
            // Jumps over the bytes that neither end holds, rounded up to a multiple of 4 so that
            // `at` stays on a row's first byte: from 65538 with the tail at 65545, the gap of 7
            // becomes 8. The jump can pass the last row, hence the second test of the loop's
            // bounds.
            at += (tail_at - at + 3) / 4 * 4;
            if (at >= data_end || at >= length) break;
        }
        // The dereference relies on the jump above: `at` now lies in the head or the tail, where
        // BmpFileView::at gives a value.
        map.any_colour_1 = map.any_colour_1 || (*file.at(at) & pixel_mask) != 0;
    }
    return map;
}

class Findings {
  public:
    // Keeps a reference to the vector, which must outlive this object.
    Findings(std::vector<std::string>& out, std::uint32_t load_offset)
        : out_(out), load_offset_(load_offset) {}

    void add(std::string text) { out_.push_back(std::move(text)); }

    std::string addresses(const RowRun& run) const {
        // A loader row's address is its number plus the load offset: rows 3 to 9 loaded at 100
        // become addresses 103 to 109.
        return span_text("address", "addresses", load_offset_ + run.first, load_offset_ + run.last);
    }

    std::string offsets(const RowRun& run) const {
        // Offsets fall as row numbers rise, hence "down to"; a single row has no step to tell.
        return run.count() == 1 ? "file offset " + number(run.first_offset)
                                : "file offsets " + number(run.first_offset) + " down to " +
                                      number(run.last_offset) + ", every fourth byte";
    }

  private:
    std::vector<std::string>& out_;
    std::uint32_t load_offset_;
};

// Measures the header against the sound layout: 14 bytes of file header, 40 of information header
// and 8 of a two-colour palette, 62 in all.
void describe_layout(Findings& findings, const BmpHeader& header) {
    if (header.info_size != bmp_info_header_size) {
        std::string text = "its information header is " + number(header.info_size) + " bytes";
        if (header.info_size == bmp_os2_info_size) text += " (the OS/2 kind)";
        text += ", not 40";
        // A different header size tends to move the pixel rows too, so both go into one finding;
        // the branch below tells the offset alone when the header has its 40 bytes.
        if (header.data_offset != bmp_sound_header_size) {
            text +=
                ", so its pixel rows start at offset " + number(header.data_offset) + ", not 62";
        }
        findings.add(text + ".");
    } else if (header.data_offset != bmp_sound_header_size) {
        findings.add("its pixel rows start at offset " + number(header.data_offset) + ", not 62.");
    }
    if (header.width != 8) {
        findings.add("it is " + std::to_string(header.width) + " pixels wide, not 8.");
    }
    if (header.bit_count != 1) {
        findings.add("it has " + number(header.bit_count) + " bits per pixel, not 1.");
    }
    if (header.compression != 0) {
        findings.add("it is compressed (method " + number(header.compression) +
                     "): tickgfx sends the compressed bytes as they are.");
    }
    if (header.height == 0) {
        findings.add("it has no rows (its height is 0).");
    } else if (header.height < 0) {
        findings.add("its rows are stored top row first (a negative height, " +
                     std::to_string(header.height) + ").");
    }
    const std::uint64_t rows = bmp_row_count(header);
    if (rows > bmp_max_rows) {
        findings.add("it has " + number(rows) + " rows, more than the 65536 that tickgfx sends.");
    }
}

void describe_length(Findings& findings, std::uint64_t length, const BmpHeader& header,
                     std::uint64_t rows) {
    // For 3 sound rows this is 62 + 4 x 3 = 74, so a file of 75 bytes has 1 byte after the
    // picture. A surplus matters as much as a lack, because the loader counts from the file's end
    // and its rows shift with it.
    const std::uint64_t needed = header.data_offset + bmp_row_size(header) * rows;
    if (length == needed) return;
    std::string text = "the file is " + number(length) + " bytes, but its header's picture takes " +
                       number(header.data_offset) + " + " + number(bmp_row_size(header)) + " x " +
                       number(rows) + " = " + number(needed);
    // The comparison comes first because the lengths are unsigned and the wrong difference would
    // wrap.
    text += length > needed
                ? ": " + number(length - needed) +
                      (length - needed == 1 ? " byte follows" : " bytes follow") + " the picture."
                : ": the file ends " + number(needed - length) + " bytes before its picture does.";
    findings.add(text);
}

// The effects on the line of a picture whose rows tickgfx takes one byte each.
void describe_rows(Findings& findings, const BmpHeader& header, const RowMapping& map,
                   std::uint64_t rows, std::uint64_t length) {
    // One byte goes out per row, so 8 pixels fit exactly: width 12 loses pixels 9 to 12, and width
    // 5 brings 3 bits of padding along.
    if (header.width > 8) {
        findings.add("each column gets only the 8 leftmost pixels of its row: pixels 9 to " +
                     std::to_string(header.width) + " never reach the board.");
    } else if (header.width < 8) {
        findings.add("each column gets its row's " + std::to_string(header.width) + " pixels and " +
                     std::to_string(8 - header.width) +
                     " bits of padding, which go to its top LEDs.");
    }
    if (map.sent.present && !map.in_place) {
        std::string text =
            span_text("row", "rows", map.first_sent_picture_row, map.last_sent_picture_row) +
            " of the picture go to " + findings.addresses(map.sent);
        // A falling order means reversed columns. Rows that keep their order but are shifted, and
        // a single misplaced row, take the other branch.
        if (map.first_sent_picture_row > map.last_sent_picture_row) {
            text += ": the line's columns come in reverse order, so the text reads backwards";
        } else {
            text += ", not to the addresses of their rows";
        }
        findings.add(text + ".");
    }
    const std::uint64_t sent = map.sent.count();
    // The most rows of this picture that could be sent, so that the row limit is blamed only when
    // it was reached, as with 65536 of 70000 rows.
    const std::uint64_t shown = std::min<std::uint64_t>(rows, bmp_max_rows);
    if (sent < rows && rows > 0) {
        std::string text;
        // Kept apart because the first and last picture rows are still 0 here and would name a row
        // that was not sent.
        if (sent == 0) {
            text = "none of its " + number(rows) + " rows reaches the board";
        } else {
            // Only which rows arrive matters here, not their order, so the lower one is named
            // first even for a reversed picture.
            const std::uint64_t low =
                std::min(map.first_sent_picture_row, map.last_sent_picture_row);
            const std::uint64_t high =
                std::max(map.first_sent_picture_row, map.last_sent_picture_row);
            text = "only " + number(sent) + " of its " + number(rows) + " rows reach the board (" +
                   span_text("row", "rows", low, high) + ")";
        }
        // Why, when the layout tells: rows stored before offset 62 or past the row limit.
        if (header.data_offset < bmp_sound_header_size && length >= header.data_offset) {
            text += ": tickgfx stops at offset 62";
        } else if (sent == shown && rows > bmp_max_rows) {
            text += ": tickgfx sends at most 65536 rows";
        }
        findings.add(text + ".");
    }
    // The loader walks down the file, so header bytes follow any picture rows; the text says
    // "after the picture" only when some were sent.
    if (map.header.present) {
        findings.add(
            "tickgfx sends " + number(map.header.count()) +
            (map.header.count() == 1 ? " extra row" : " extra rows") + " of header bytes (" +
            findings.offsets(map.header) + ") to " + findings.addresses(map.header) +
            (map.sent.present && map.header.first > map.sent.last ? ", after the picture" : "") +
            ".");
    }
    if (map.after.present) {
        findings.add("tickgfx sends " + number(map.after.count()) +
                     (map.after.count() == 1 ? " row" : " rows") +
                     " of the bytes after the picture (" + findings.offsets(map.after) + ") to " +
                     findings.addresses(map.after) + ".");
    }
    if (map.inside.present) {
        findings.add("tickgfx sends " + number(map.inside.count()) +
                     (map.inside.count() == 1 ? " byte" : " bytes") +
                     " from inside the rows, not their first bytes (" +
                     findings.offsets(map.inside) + "), to " + findings.addresses(map.inside) +
                     ": garbage.");
    }
}

// Rests on the rule that a 0 bit lights its LED and a 1 bit leaves it dark, which makes black for
// colour 0 and white for colour 1 the sound palette. Colour 1 is judged only when a pixel uses it.
void describe_colours(Findings& findings, const BmpHeader& header, bool colour_1_used) {
    const auto& palette = header.palette;
    if (palette.empty()) {
        findings.add(
            "it has no palette, so its colours are not told: each 0 bit lights its "
            "LED, each 1 bit leaves it dark.");
        return;
    }
    // Also false when the palette has a single entry: there is no colour 1 to call dark, and its
    // lack is told further down.
    const bool colour_1_dark = colour_1_used && palette.size() > 1 && !is_light(palette[1]);
    if (!is_black(palette[0])) {
        std::string text = "colour 0 is " + colour_text(palette[0]) + ", not black: ";
        if (!is_light(palette[0])) {
            text += "its pixels light their LEDs as black ones would (the board has no grey).";
        } else if (colour_1_dark || !colour_1_used) {
            // Colour 0 is light here. With a dark colour 1, or with no pixel of colour 1 at all,
            // the whole picture comes out inverted.
            text +=
                "every LED is the other way (the picture's white lights its LEDs, its "
                "black leaves them dark).";
        } else {
            // Colour 1 is used but is light or missing, so the text speaks of colour 0's pixels
            // alone.
            text += "its light pixels light their LEDs.";
        }
        findings.add(text);
    }
    // A missing or odd colour 1 changes nothing on the board when no pixel has it.
    if (!colour_1_used) return;
    if (palette.size() < 2) {
        findings.add(
            "its pixels use colour 1, which its palette lacks: they leave their LEDs "
            "dark.");
    } else if (!is_white(palette[1])) {
        findings.add("colour 1 is " + colour_text(palette[1]) + ", not white: its " +
                     (is_light(palette[1]) ? "pixels leave their LEDs dark as white ones would "
                                             "(the board has no grey)."
                                           : "dark pixels leave their LEDs dark."));
    }
}

}  // namespace

// Measures from the lowest byte that a loader row reads up to the file's end: length 74 with the
// lowest at 62 gives 12.
std::size_t check_tail_bytes(std::uint64_t length) {
    // The positions fall row by row, so the last row reads the lowest byte.
    const std::size_t rows = loader_row_count(length);
    // Without this return, `rows - 1` below would wrap.
    if (rows == 0) return 0;
    const std::uint64_t lowest = loader_row_offset(length, rows - 1);
    // A position at or past the file's end needs no tail, and the unsigned difference would wrap
    // there.
    return lowest < length ? static_cast<std::size_t>(length - lowest) : 0;
}

// Tries the head, then counts back from the end: with length 100 and a tail of 10, offset 95 is 5
// from the end and so tail[5]. An offset between the two ends or past the file gives nothing.
std::optional<std::uint8_t> BmpFileView::at(std::uint64_t offset) const {
    if (offset < head.size()) return head[offset];
    // The test against `length` comes first, since `length - offset` would wrap for a larger
    // offset.
    if (offset < length && length - offset <= tail.size()) {
        return tail[tail.size() - (length - offset)];
    }
    return std::nullopt;
}

BmpVerdict check_bmp(const BmpFileView& file, std::uint32_t load_offset) {
    BmpVerdict verdict;
    Findings findings(verdict.findings, load_offset);
    const std::uint64_t length = file.length;
    const std::optional<BmpHeader> header = read_bmp_header(file.head);
    if (!header) {
        // The size is tested before the two bytes are read, so an empty or one-byte head counts as
        // no BMP.
        const bool bmp = file.head.size() >= 2 && file.head[0] == 'B' && file.head[1] == 'M';
        findings.add(std::string(bmp ? "its headers are cut short or of no known kind"
                                     : "it does not begin with \"BM\": it is no BMP file") +
                     "; tickgfx sends its bytes as columns all the same: garbage.");
    } else {
        describe_layout(findings, *header);
        const std::uint64_t rows = bmp_row_count(*header);
        describe_length(findings, length, *header, rows);
        // One 4-byte unit per row: the loader's rows can be told apart as picture rows.
        const bool byte_rows = header->bit_count == 1 && header->compression == 0 &&
                               header->width >= 1 && header->width <= 32;
        // A picture 33 pixels wide takes 8 bytes a row, and loader rows would no longer match
        // picture rows one to one. The lower bound of 1 also keeps the shift in map_rows in range.
        if (byte_rows) {
            const RowMapping map = map_rows(file, *header, rows);
            describe_rows(findings, *header, map, rows, length);
            describe_colours(findings, *header, map.any_colour_1);
        } else {
            findings.add("tickgfx sends every fourth byte of it from the end as a column (" +
                         number(loader_row_count(length)) + " columns for a picture of " +
                         number(rows) + " rows): the board shows garbage.");
        }
    }
    // From here on only the file's length counts, so these tests apply even when no header could
    // be read.
    const std::uint64_t rows_sent = loader_row_count(length);
    if (load_offset + rows_sent > address_limit) {
        // The failing row's number is also the count of rows sent before it: from 65500 with 100
        // rows, row 36 would go to 65536 and 36 rows are sent. The load offset must not exceed the
        // limit, or the difference wraps.
        const std::uint64_t failing = address_limit - load_offset;
        findings.add("from load offset " + number(load_offset) + ", row " + number(failing) +
                     " would go to address 65536, past 65535: tickgfx ends there with "
                     "\"Illegal function call\" after " +
                     number(failing) + " of " + number(rows_sent) + " rows.");
    }
    if (rows_sent == 0) {
        findings.add("tickgfx sends nothing of it: a file needs at least 66 bytes for one row.");
    }
    // Has to follow the last add, as a later finding would not change the verdict.
    verdict.sound = verdict.findings.empty();
    return verdict;
}

int run_check(const CheckOptions& options) {
    // check_tail_bytes is handed over as a function because the size of the tail depends on the
    // file's length.
    const FileEnds file = read_file_ends(options.file, check_head_bytes, check_tail_bytes);
    // When the file was read whole, the head reaches its last byte and serves as the tail too,
    // since BmpFileView::at counts tail offsets back from the end. The view borrows these bytes,
    // so `file` must outlive it.
    const BmpFileView view{file.length, byte_view(file.head),
                           byte_view(file.whole ? file.head : file.tail)};
    const CheckReport report = check_report(options, view);
    write_standard_text(StandardStream::output, report.text);
    return report.sound ? 0 : 1;
}

}  // namespace tick
