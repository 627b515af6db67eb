/*
 * Tells a picture's format from its first bytes and reads its size without decoding a pixel.
 * read_picture_header matches the signature and passes the file on: a BMP to read_bmp_header, a
 * PNG, GIF or JPEG to its own walker here. Each walker moves an offset, `at`, through the file's
 * blocks and ends with a PictureHeader or with a PictureRefusal that says in words what is wrong.
 * size_refusal is a separate step that takes the finished header and weighs its size against the
 * limits.
 */
#include "picture_header.h"

#include <zlib.h>

#include <string>

#include "bmp_header.h"
#include "bmp_layout.h"
#include "line_picture.h"

namespace tick {

namespace {

using Bytes = std::span<const std::uint8_t>;

// These readers check no bounds, so the caller must have made sure that the bytes are there. The
// bytes 01 02 give 258 here and 513 in little_u16.
std::uint32_t big_u16(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 8 | b[at + 1];
}

std::uint32_t big_u32(Bytes b, std::size_t at) {
    return big_u16(b, at) << 16 | big_u16(b, at + 2);
}

std::uint32_t little_u16(Bytes b, std::size_t at) {
    return b[at] | static_cast<std::uint32_t>(b[at + 1]) << 8;
}

bool starts_with(Bytes file, std::string_view magic) {
    if (file.size() < magic.size()) return false;
    for (std::size_t i = 0; i < magic.size(); ++i) {
        // The cast matters where char is signed: 0x89 in a literal would be -119 there and would
        // never equal the file's byte 137.
        if (file[i] != static_cast<std::uint8_t>(magic[i])) return false;
    }
    return true;
}

// A refusal because of the file itself, with cannot_draw false; size_refusal sets it for a picture
// of too many pixels.
PictureRefusal unreadable(std::string reason) {
    return {std::move(reason), false};
}

PictureHeader whole(PictureFormat format, std::uint32_t width, std::uint32_t height) {
    return {format, width, height, {0, 0, width, height}};
}

std::string size_text(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " by " + std::to_string(height);
}

// A PNG is a signature and chunks (length, type, data, checksum) from IHDR to IEND; each
// checksum is checked here, since one decoder passes over a wrong one in silence.
std::variant<PictureHeader, PictureRefusal> png_header(Bytes file) {
    constexpr std::size_t signature = 8;
    std::size_t at = signature;
    std::optional<PictureHeader> header;
    for (;;) {
        // The 12 bytes are a chunk's length, type and checksum, 4 each, which even an empty chunk
        // has. `at` starts within the file, as the signature has been matched, and moves only over
        // chunks found to fit, so the subtraction cannot wrap.
        if (file.size() - at < 12) return unreadable("a PNG cut short (it ends before IEND)");
        const std::uint32_t length = big_u32(file, at);
        // The length is compared with the room that is left, not added to `at`, so a huge length
        // cannot overflow the test.
        if (length > 0x7FFFFFFFU || file.size() - at - 12 < length) {
            return unreadable("a PNG cut short (a chunk ends past the file's end)");
        }
        const Bytes type = file.subspan(at + 4, 4);
        const std::string name(type.begin(), type.end());
        const Bytes data = file.subspan(at + 8, length);
        // The checksum covers the type and the data but not the length; the outer call carries on
        // from the inner one's result.
        const auto sum = static_cast<std::uint32_t>(
            crc32(crc32(0, type.data(), 4), data.data(), static_cast<uInt>(data.size())));
        if (sum != big_u32(file, at + 8 + length)) {
            return unreadable("a damaged PNG (the checksum of its " + name + " chunk is wrong)");
        }
        // Only the first chunk gets here without a header, so it must be IHDR, whose 13 bytes also
        // make the reads at 0 and 4 safe.
        if (!header) {
            if (name != "IHDR" || length != 13) {
                return unreadable("a damaged PNG (it does not begin with its IHDR chunk)");
            }
            const std::uint32_t width = big_u32(data, 0);
            const std::uint32_t height = big_u32(data, 4);
            if (width == 0 || height == 0 || width > 0x7FFFFFFFU || height > 0x7FFFFFFFU) {
                return unreadable("a damaged PNG (it declares " + size_text(width, height) +
                                  " pixels)");
            }
            header = whole(PictureFormat::png, width, height);
        }
        at += 12 + length;
        // The header is set by now, since the first chunk either filled it or was refused. What
        // follows IEND is not looked at.
        if (name == "IEND") return *header;
    }
}

// A GIF is a screen, blocks of sub-blocks and a trailer; only its first frame is drawn, and it
// must lie on the screen (one decoder places it anywhere, in silence).
std::variant<PictureHeader, PictureRefusal> gif_header(Bytes file) {
    const PictureRefusal cut{"a GIF cut short (it ends before its first frame's data does)"};
    if (file.size() < 13) return cut;
    const std::uint32_t width = little_u16(file, 6);
    const std::uint32_t height = little_u16(file, 8);
    if (width == 0 || height == 0) {
        return unreadable("a damaged GIF (its screen is " + size_text(width, height) + " pixels)");
    }
    // The size in bytes of the colour table that a flags byte announces: the high bit says that
    // there is one, the low three bits its size, at 3 bytes a colour. 0x80 gives 3 * 2 = 6 bytes,
    // 0x87 gives 3 * 256 = 768.
    const auto table = [](std::uint8_t flags) -> std::size_t {
        return (flags & 0x80) != 0 ? 3 * (std::size_t{2} << (flags & 7)) : 0;
    };
    // 13 bytes of signature and screen come before the table. The table may run past the file's
    // end; the loop below is then not entered and the file is refused as cut short.
    std::size_t at = 13 + table(file[10]);
    // Sub-blocks, each a length byte and its bytes, up to one of length 0.
    const auto skip_blocks = [&]() {
        while (at < file.size()) {
            const std::uint8_t length = file[at++];
            if (length == 0) return true;
            // This may step past the end, which the loop's condition then catches.
            at += length;
        }
        return false;
    };
    while (at < file.size()) {
        const std::uint8_t kind = file[at++];
        if (kind == 0x21) {
            if (at >= file.size()) return cut;
            ++at;  // the extension's label
            if (!skip_blocks()) return cut;
        } else if (kind == 0x2C) {
            if (file.size() - at < 9) return cut;
            const PictureFrame frame{little_u16(file, at), little_u16(file, at + 2),
                                     little_u16(file, at + 4), little_u16(file, at + 6)};
            at += 9 + table(file[at + 8]);
            // Each value is at most 65535, so the sums cannot wrap. On a screen 100 wide, a frame
            // at 60 that is 50 wide reaches 110 and is refused.
            if (frame.width == 0 || frame.height == 0 || frame.left + frame.width > width ||
                frame.top + frame.height > height) {
                return unreadable("a damaged GIF (its first frame, " +
                                  size_text(frame.width, frame.height) + " pixels at " +
                                  std::to_string(frame.left) + ", " + std::to_string(frame.top) +
                                  ", lies outside its screen of " + size_text(width, height) + ")");
            }
            ++at;  // the code size
            if (!skip_blocks()) return cut;
            // The walk stops at the first frame, so later frames and the trailer are not checked.
            return PictureHeader{PictureFormat::gif, width, height, frame};
        } else {
            return unreadable(kind == 0x3B ? "a GIF without a frame"
                                           : "a damaged GIF (a block of an unknown kind)");
        }
    }
    return cut;
}

// C4, C8 and CC lie in the same range but start no frame; C4, for one, brings Huffman tables.
bool is_start_of_frame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A JPEG is markers from SOI to EOI, each scan's coded data after its SOS. The walk finds the
// frame's size and counts the scans: a progressive file of thousands of scans would take a
// decoder minutes.
std::variant<PictureHeader, PictureRefusal> jpeg_header(Bytes file) {
    const PictureRefusal cut{"a JPEG cut short (it ends before its end marker)"};
    std::optional<PictureHeader> header;
    unsigned scans = 0;
    std::size_t at = 2;
    for (;;) {
        if (file.size() - at < 2) return cut;
        if (file[at] != 0xFF) return unreadable("a damaged JPEG (data where a marker belongs)");
        const std::uint8_t marker = file[at + 1];
        at += 2;
        if (marker == 0xFF) {  // fill bytes before a marker
            // Steps back one byte, so that this 0xFF is tried as the start of the next marker: FF
            // FF D9 is read as FF D9.
            --at;
            continue;
        }
        if (marker == 0xD9) break;
        // These markers stand alone, with no length after them.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
        if (file.size() - at < 2) return cut;
        const std::uint32_t length = big_u16(file, at);
        // The length counts its own two bytes, so less than 2 is impossible, and a length of 0
        // would be taken for coded data or a marker.
        if (length < 2 || file.size() - at < length) return cut;
        if (is_start_of_frame(marker)) {
            if (header) return unreadable("a damaged JPEG (two frames)");
            // From `at` come the length (2 bytes), the sample precision (1), the height (2), the
            // width (2) and the number of components (1), so the read at + 7 needs a length of 8.
            if (length < 8) return unreadable("a damaged JPEG (its frame header is cut short)");
            const std::uint32_t height = big_u16(file, at + 3);
            const std::uint32_t width = big_u16(file, at + 5);
            if (width == 0 || height == 0) {
                return unreadable("a JPEG of " + size_text(width, height) + " pixels is not read");
            }
            // The systems' decoders tell CMYK's inks apart differently, so it is read nowhere.
            if (file[at + 7] == 4) return unreadable("a JPEG in CMYK colours is not read");
            header = whole(PictureFormat::jpeg, width, height);
        }
        at += length;
        if (marker == 0xDA) {
            if (!header) return unreadable("a damaged JPEG (a scan before its frame header)");
            // Counted before the test: scan 100 passes, scan 101 is refused.
            if (++scans > jpeg_max_scans) {
                return unreadable("a JPEG of more than " + std::to_string(jpeg_max_scans) +
                                  " scans is not read");
            }
            // The coded data runs to the next marker that is not a stuffed 0 or a restart.
            while (at + 1 < file.size() && !(file[at] == 0xFF && file[at + 1] != 0 &&
                                             !(file[at + 1] >= 0xD0 && file[at + 1] <= 0xD7))) {
                // If no marker comes, this stops at the file's last byte, and the outer loop then
                // finds fewer than 2 bytes and reports the file as cut short.
                ++at;
            }
        }
    }
    if (!header || scans == 0) return unreadable("a damaged JPEG (it holds no scan)");
    return *header;
}

}  // namespace

std::variant<PictureHeader, PictureRefusal> read_picture_header(Bytes file) {
    if (starts_with(file, "BM")) {
        const std::optional<BmpHeader> bmp = read_bmp_header(file);
        if (!bmp) return unreadable("a BMP whose headers are cut short or of no known size");
        // A negative height is let through, as only zero is refused; bmp_row_count gives the
        // number of rows.
        if (bmp->width <= 0 || bmp->height == 0) {
            return unreadable("a BMP of " + std::to_string(bmp->width) + " by " +
                              std::to_string(bmp->height) + " pixels holds no picture");
        }
        const auto rows = bmp_row_count(*bmp);
        if (rows > 0x7FFFFFFFU) return unreadable("a BMP of more rows than can be");
        return whole(PictureFormat::bmp, static_cast<std::uint32_t>(bmp->width),
                     static_cast<std::uint32_t>(rows));
    }
    if (starts_with(file, "\x89PNG\r\n\x1A\n")) return png_header(file);
    if (starts_with(file, "GIF87a") || starts_with(file, "GIF89a")) return gif_header(file);
    if (starts_with(file, "\xFF\xD8\xFF")) return jpeg_header(file);
    // Recognised only to give a refusal that names the format.
    if (file.size() >= 2 && file[0] == 'P' && file[1] >= '1' && file[1] <= '7') {
        return unreadable(
            "a netpbm picture (PBM, PGM, PPM, PAM) is not read; the formats read are PNG, "
            "JPEG, GIF and BMP");
    }
    return unreadable(
        "not a picture that can be read (the formats read are PNG, JPEG, GIF and BMP)");
}

std::optional<PictureRefusal> size_refusal(const PictureHeader& header, bool as_is) {
    // Multiplied in 64 bits: in 32 bits, 65536 by 65536 would come out as 0 and pass. A picture of
    // exactly picture_max_pixels is still read.
    const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
    if (pixels > picture_max_pixels) {
        return PictureRefusal{"the picture is " + size_text(header.width, header.height) +
                                  " pixels, more than the " + std::to_string(picture_max_pixels) +
                                  " that are read",
                              true};
    }
    // The pixel limit above holds for both ways of drawing; only the check on columns differs.
    if (as_is) return as_is_refusal(header.width, header.height);
    const std::uint64_t columns = line_width(header.width, header.height);
    if (columns > line_max_columns) return line_too_long(columns);
    return std::nullopt;
}

}  // namespace tick
