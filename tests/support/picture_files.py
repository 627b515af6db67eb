"""Picture files made by the tests themselves, so that each test knows the pixels it wrote:
PNG of every colour type and depth (interlaced too), GIF with frames anywhere on its screen,
and JPEG through ImageMagick from a PNG made here."""

import os
import struct
import subprocess
import tempfile
import zlib

# Adam7: each pass's first row, first column, row step and column step.
ADAM7 = [(0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4), (2, 0, 4, 2), (0, 1, 2, 2),
         (1, 0, 2, 1)]


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(rows, colour_type=6, depth=8, palette=None, transparent=None, interlace=False):
    """A PNG of `rows` (top first) of samples: tuples of (red, green, blue, alpha) for colour
    type 6, (grey,) for 0, (index,) for 3, each sample on 0 to 2^depth - 1. `palette` is a list
    of (red, green, blue), `transparent` the alphas of its first entries (a tRNS chunk)."""
    width, height = len(rows[0]), len(rows)
    size = depth // 8 if depth >= 8 else 0

    def packed(samples):
        if depth >= 8:
            return b"".join(value.to_bytes(size, "big") for value in samples)
        bits = "".join(format(value, f"0{depth}b") for value in samples)
        bits += "0" * (-len(bits) % 8)
        return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))

    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    raw = b""
    for top, left, down, across in passes:
        for y in range(top, height, down):
            line = [value for x in range(left, width, across) for value in rows[y][x]]
            if line:
                raw += b"\0" + packed(line)
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlace else 0)
    chunks = png_chunk(b"IHDR", header)
    if palette is not None:
        chunks += png_chunk(b"PLTE", bytes(v for colour in palette for v in colour))
    if transparent is not None:
        chunks += png_chunk(b"tRNS", bytes(transparent))
    return (b"\x89PNG\r\n\x1a\n" + chunks + png_chunk(b"IDAT", zlib.compress(raw)) +
            png_chunk(b"IEND", b""))


def lzw(indices, code_size):
    """GIF image data for `indices` without compression: a clear code before the codes could
    grow wider, so every code has code_size + 1 bits."""
    clear, end = 1 << code_size, (1 << code_size) + 1
    codes = []
    for i, index in enumerate(indices):
        if i % (clear - 2) == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    bits, count, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += code_size + 1
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + bytes(out[i:i + 255])
                      for i in range(0, len(out), 255))
    return bytes([code_size]) + blocks + b"\0"


def gif(width, height, palette, frames, transparent=None, interlace=False):
    """A GIF screen of width by height with a global table of 256 entries (`palette` first) and
    `frames`: (left, top, rows of indices). `transparent` is the first frame's transparent
    index."""
    table = bytes(v for colour in palette for v in colour).ljust(3 * 256, b"\0")
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0) + table
    for n, (left, top, rows) in enumerate(frames):
        if n == 0 and transparent is not None:
            out += b"\x21\xF9\x04" + bytes([1, 0, 0, transparent, 0])
        order = range(len(rows))
        if interlace:
            order = [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2))
                     for y in range(start, len(rows), step)]
        indices = [index for y in order for index in rows[y]]
        out += (b"\x2C" + struct.pack("<HHHHB", left, top, len(rows[0]), len(rows),
                                      0x40 if interlace else 0) + lzw(indices, 8))
    return out + b"\x3B"


def jpeg(rows, *options):
    """A JPEG of `rows` of (red, green, blue, alpha) made by ImageMagick from a PNG, with its
    options (-quality 95, -colorspace Gray, -interlace JPEG ...)."""
    with tempfile.TemporaryDirectory(prefix="tick-jpeg-") as folder:
        source, target = os.path.join(folder, "in.png"), os.path.join(folder, "out.jpg")
        with open(source, "wb") as f:
            f.write(png(rows))
        subprocess.run(["convert", source, *options, target], check=True, timeout=60)
        with open(target, "rb") as f:
            return f.read()


def huge_headers():
    """(name, bytes) of small files whose headers declare more pixels than the line can use."""
    ihdr = struct.pack(">IIBBBBB", 100000, 100000, 8, 0, 0, 0, 0)
    big_png = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) +
               png_chunk(b"IDAT", zlib.compress(b"")) + png_chunk(b"IEND", b""))
    big_bmp = (b"BM" + struct.pack("<IHHI", 62, 0, 0, 62) +
               struct.pack("<IiiHHIIiiII", 40, 100000, 100000, 1, 1, 0, 0, 0, 0, 2, 2) + bytes(8))
    big_gif = gif(65535, 65535, [(0, 0, 0)], [(0, 0, [[0]])])
    big_jpeg = (b"\xFF\xD8" + b"\xFF\xC0" + struct.pack(">HBHHB", 11, 8, 65535, 65535, 1) +
                bytes([1, 0x11, 0]) + b"\xFF\xDA" + bytes([0, 8, 1, 1, 0, 0, 63, 0]) +
                b"\xFF\xD9")
    return [("huge.png", big_png), ("huge.bmp", big_bmp), ("huge.gif", big_gif),
            ("huge.jpg", big_jpeg)]
