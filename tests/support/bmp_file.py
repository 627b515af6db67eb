"""Black-and-white BMP pictures 8 pixels wide, as the graphics loader takes them."""

import struct

HEADER_SIZE = 62  # file header 14, information header 40, two palette entries of 4


def bmp_file(rows):
    """A 1-bit BMP of width 8 whose pixel rows, top row first, are the given bytes.

    The file keeps the rows bottom row first, each one byte padded to 4 with zeros, as a
    picture program writes them; a set bit is white (palette entry 1).
    """
    height = len(rows)
    pixels = b"".join(bytes([row, 0, 0, 0]) for row in reversed(rows))
    file_header = b"BM" + struct.pack("<IHHI", HEADER_SIZE + len(pixels), 0, 0, HEADER_SIZE)
    info_header = struct.pack("<IiiHHIIiiII", 40, 8, height, 1, 1, 0, len(pixels),
                              2835, 2835, 2, 2)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    data = file_header + info_header + palette + pixels
    assert len(data) == HEADER_SIZE + 4 * height
    return data


def loader_rows(data):
    """The rows of a bitmap file in the order the loader sends them, top row first: the first
    byte of each 4-byte row, from the end of the file back to the header."""
    return [data[at] for at in range(len(data) - 4, HEADER_SIZE - 1, -4)]
