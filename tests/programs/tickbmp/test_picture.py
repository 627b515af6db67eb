"""`tickbmp picture`: PNG banners of the line scaled and turned into the loader's bitmap, the
bitmap that reached the controller, --as-is mending a bitmap already turned, and the failures
that leave OUT as it was."""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

import picture_files
from bmp_file import bmp_file, loader_rows
from measured_run import measured_run
from program_harness import ProgramRun, loader_settings, program_path
from test_check import FIXTURES, intended_columns
from ticksim_harness import Simulator

WHITE = (255, 255, 255, 255)
# The banner's pixels by letter: '#' black, 'g' dark grey (60), 'r' red (54.2), 'y' yellow
# (236.6), 't' transparent black (white on white), '.' white.
COLOURS = {"#": (0, 0, 0, 255), "g": (60, 60, 60, 255), "r": (255, 0, 0, 255),
           "y": (255, 255, 0, 255), "t": (0, 0, 0, 0), ".": WHITE}
BANNER = [
    "#....##..r.g.yyt",
    "#...#..#.r.g.yyt",
    "#...#..#.r.g.yyt",
    "#...####.r.g..tt",
    "#...#..#.r.g....",
    "#...#..#.rrggg..",
    "#####..#........",
    "..........#.....",
]


def png_file(pixels):
    """An 8-bit RGBA PNG of `pixels`: rows, top first, of (red, green, blue, alpha)."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    raw = b"".join(b"\0" + bytes(value for pixel in row for value in pixel) for row in pixels)
    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def drawn(rows):
    return [[COLOURS[c] for c in row] for row in rows]


def columns_of(rows, black):
    """The line's columns of a picture 8 high or lower: pixel row y is bit y of column x."""
    return [sum(1 << y for y, row in enumerate(rows) if row[x] in black)
            for x in range(len(rows[0]))]


def sound_bitmap(columns):
    """The file that lights `columns`: the sound layout, each row byte the column inverted."""
    return bmp_file([c ^ 0xFF for c in columns])


def flipped(column):
    return int(f"{column:08b}"[::-1], 2)


def tall_banner():
    """A picture 32 high and 64 wide made of 4 by 4 blocks: BANNER's letters, with 'g' a block
    of 6 black pixels in 16 (lightness 159.4: white at 50 %, black at 70 %), so that each line
    pixel is the average of its block."""
    pixels = []
    for y in range(32):
        row = []
        for x in range(64):
            c = BANNER[y // 4][x // 4]
            if c == "g":
                row.append(COLOURS["#"] if (y % 4) * 4 + x % 4 < 6 else WHITE)
            else:
                row.append(COLOURS[c])
        pixels.append(row)
    return pixels


# 64 by 8 in stripes of 8 columns, black, white, black ...: every 8 by 8 block of a JPEG is one
# colour, so its pixels lie far from any threshold.
STRIPES = [["#" if (x // 8) % 2 == 0 else "." for x in range(64)] for _ in range(8)]
STRIPE_COLUMNS = [0xFF if (x // 8) % 2 == 0 else 0 for x in range(64)]
# The banner's colours as palette indices.
INDEX = {c: i for i, c in enumerate(COLOURS)}
PALETTE = [COLOURS[c][:3] for c in COLOURS]


def format_cases():
    """(name, file, the columns its pixels call for) for each kind of picture that is read."""
    banner = columns_of(BANNER, "#gr")
    grey_levels = {"#": 0, "g": 60, ".": 255}
    grey_banner = [[grey_levels.get(c, 255) for c in row] for row in BANNER]
    indices = [[INDEX[c] for c in row] for row in BANNER]
    alphas = [COLOURS[c][3] for c in COLOURS]
    wide = [row + "." * 16 for row in BANNER]
    return [
        ("16-bit grey PNG",
         picture_files.png([[(v * 257,) for v in row] for row in grey_banner], 0, 16),
         columns_of(BANNER, "#g")),
        ("16-bit RGBA PNG",
         picture_files.png([[tuple(v * 257 for v in COLOURS[c]) for c in row] for row in BANNER],
                           6, 16), banner),
        ("palette PNG with a transparent entry",
         picture_files.png([[(i,) for i in row] for row in indices], 3, 8, PALETTE, alphas),
         banner),
        ("4-bit palette PNG", picture_files.png([[(i,) for i in row] for row in indices], 3, 4,
                                                PALETTE, alphas), banner),
        ("interlaced PNG", picture_files.png(drawn(BANNER), interlace=True), banner),
        ("interlaced 2-bit grey PNG",
         picture_files.png([[(3 * v // 255,) for v in row] for row in grey_banner], 0, 2,
                           interlace=True), columns_of(BANNER, "#g")),
        ("grey JPEG", picture_files.jpeg(drawn(STRIPES), "-colorspace", "Gray", "-quality", "95"),
         STRIPE_COLUMNS),
        ("progressive JPEG", picture_files.jpeg(drawn(STRIPES), "-interlace", "JPEG", "-quality",
                                                "95"), STRIPE_COLUMNS),
        ("GIF with a transparent colour",
         picture_files.gif(16, 8, PALETTE, [(0, 0, indices)], transparent=INDEX["t"]), banner),
        # Without a transparent colour 't' is black.
        ("interlaced GIF", picture_files.gif(16, 8, PALETTE, [(0, 0, indices)], interlace=True),
         columns_of(BANNER, "#grt")),
        ("animated GIF: its first frame",
         picture_files.gif(16, 8, PALETTE, [(0, 0, indices), (0, 0, [[0] * 16] * 8)],
                           transparent=INDEX["t"]), banner),
        ("GIF whose first frame covers part of its screen",
         picture_files.gif(32, 8, PALETTE, [(16, 2, [row[:8] for row in indices[:5]])]),
         [0] * 16 + [(c << 2) & 0xFF for c in columns_of([r[:8] for r in BANNER[:5]], "#gr")] +
         [0] * 8),
        ("wide banner PNG", png_file(drawn(wide)), columns_of(wide, "#gr")),
        ("PNG with a colour profile that is no profile, a gamma and a damaged text",
         with_chunks_before_data(png_file(drawn(BANNER)), [
             (b"iCCP", b"x\0\0" + zlib.compress(b"not a profile at all")),
             (b"gAMA", (45455).to_bytes(4, "big")), (b"zTXt", b"k\0\0not deflated")]), banner),
    ]


def with_chunks_before_data(png, chunks):
    """The PNG with the chunks (kind, data), their checksums right, before its IDAT."""
    at = png.index(b"IDAT") - 4
    return png[:at] + b"".join(picture_files.png_chunk(k, d) for k, d in chunks) + png[at:]


def damaged_cases():
    """(name, file, status, the reason after the file's name) for files that are refused."""
    banner = png_file(drawn(BANNER))
    bad_sum = bytearray(banner)
    bad_sum[-13] ^= 1  # the last byte of IDAT's checksum, before IEND's 12 bytes
    jpeg = picture_files.jpeg(drawn(STRIPES), "-quality", "95")
    outside = bytearray(picture_files.gif(16, 8, PALETTE, [(0, 0, [[0] * 16] * 8)]))
    descriptor = outside.index(b"\x2C", 13 + 3 * 256)
    outside[descriptor + 1] = 10  # the frame's left edge: 10 + 16 columns on a screen of 16
    cases = [(name, data, 4, "the picture is ") for name, data in picture_files.huge_headers()]
    cases[-2:] = [(name, data, 4, "the picture is 65535 by 65535 pixels, more than the 16777216")
                  for name, data, _, _ in cases[-2:]]
    return cases + [
        ("truncated PNG", banner[:len(banner) // 2], 3, "a PNG cut short"),
        ("PNG with a bad checksum", bytes(bad_sum), 3,
         "a damaged PNG (the checksum of its IDAT chunk is wrong)"),
        ("JPEG cut in half", jpeg[:len(jpeg) // 2], 3, "a JPEG cut short"),
        ("GIF frame outside its screen", bytes(outside), 3,
         "a damaged GIF (its first frame, 16 by 8 pixels at 10, 0, lies outside its screen"),
        ("16-bit PGM", b"P5 64 8 65535\n" + bytes(2 * 64 * 8), 3,
         "a netpbm picture (PBM, PGM, PPM, PAM) is not read; the formats read are PNG, JPEG, GIF "
         "and BMP"),
    ]


class Picture(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tick-picture-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def tickbmp(self, *arguments):
        return subprocess.run([program_path("TICKBMP"), "picture", *arguments], cwd=self.folder,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=60)

    def make(self, name, *options):
        done = self.tickbmp(name, "OUT.BMP", *options)
        self.assertEqual(done.returncode, 0, done.stderr)
        return self.read("OUT.BMP")

    def assert_lights(self, bitmap, columns):
        self.assertEqual([row ^ 0xFF for row in loader_rows(bitmap)], columns)
        self.assertEqual(bitmap, sound_bitmap(columns))

    def test_a_banner_becomes_the_line_column_by_column(self):
        self.write("banner.png", png_file(drawn(BANNER)))
        self.write("tall.png", png_file(tall_banner()))
        # (options, the characters that are black in the 8-high banner and in the tall one)
        cases = [
            ([], "#gr", "#r"),
            (["--threshold", "20"], "#", "#"),
            (["--threshold", "70"], "#gr", "#gr"),
            (["--invert"], ".yt", ".ytg"),
        ]
        for options, black, tall_black in cases:
            with self.subTest(options=options):
                self.assert_lights(self.make("banner.png", *options), columns_of(BANNER, black))
                self.assert_lights(self.make("tall.png", *options), columns_of(BANNER, tall_black))
        flip = [flipped(c) for c in columns_of(BANNER, "#gr")]
        self.assert_lights(self.make("banner.png", "--flip"), flip)

    def test_a_lower_picture_sits_at_the_top_and_a_wide_one_keeps_its_proportion(self):
        self.write("low.png", png_file(drawn(BANNER[:3])))
        self.assert_lights(self.make("low.png"), columns_of(BANNER[:3], "#gr"))
        # 38 by 32 is 9.5 columns, rounded to 10.
        self.write("odd.png", png_file([row[:38] for row in tall_banner()]))
        self.assertEqual(len(loader_rows(self.make("odd.png"))), 10)

    def test_the_bitmap_reaches_the_controller_as_the_line(self):
        self.write("tall.png", png_file(tall_banner()))
        self.make("tall.png")
        run = ProgramRun("tickgfx")
        self.addCleanup(run.close)
        shutil.copy(self.path("OUT.BMP"), run.path("LOGO.BMP"))
        run.write("TICKGFX.INI", loader_settings("LOGO", pause="0", offset="100"))
        with Simulator(run.folder) as sim:
            done = run.run(b"\r", env={"TICK_COM1": sim.link})
            self.assertEqual(done.returncode, 0, done.stdout)
            sim.finish()
            memory = sim.memory()
        expected = bytes(columns_of(BANNER, "#r"))
        self.assertEqual(memory[100:100 + len(expected)], expected)

    def test_out_may_be_in(self):
        self.write("banner.png", png_file(drawn(BANNER)))
        done = self.tickbmp("banner.png", "banner.png")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assert_lights(self.read("banner.png"), columns_of(BANNER, "#gr"))
        self.assertEqual(os.listdir(self.folder), ["banner.png"])

    def test_as_is_takes_a_turned_bitmap_and_mends_its_layout(self):
        turned = ["#.......", ".......#", "##....r#", "...tg..y", "########"]
        expected = [sum(1 << (7 - x) for x, c in enumerate(row) if c in "#gr") for row in turned]
        self.write("turned.png", png_file(drawn(turned)))
        self.assert_lights(self.make("turned.png", "--as-is"), expected)
        # A sound bitmap stays as it is, written onto itself; its rows stored top row first
        # come back in the sound order.
        sound = sound_bitmap(expected)
        self.write("SOUND.BMP", sound)
        self.assertEqual(self.tickbmp("SOUND.BMP", "SOUND.BMP", "--as-is").returncode, 0)
        self.assertEqual(self.read("SOUND.BMP"), sound)
        header, rows = sound[:62], [sound[at:at + 4] for at in range(62, len(sound), 4)]
        top_down = (header[:22] + struct.pack("<i", -len(rows)) + header[26:] +
                    b"".join(reversed(rows)))
        self.write("TOPDOWN.BMP", top_down)
        self.assertEqual(self.make("TOPDOWN.BMP", "--as-is"), sound)

    def test_as_is_mends_each_bitmap_that_check_refused(self):
        # The all-white one is mended as the file holds it: white, its colour 0 notwithstanding.
        cases = [("magick_bmp.bmp", intended_columns()), ("magick_bmp2.bmp", intended_columns()),
                 ("top_down.bmp", intended_columns()), ("rgb24.bmp", intended_columns()),
                 ("magick_all_white.bmp", [0] * 10)]
        for name, columns in cases:
            with self.subTest(name):
                shutil.copy(os.path.join(FIXTURES, name), self.path(name))
                check = [program_path("TICKBMP"), "check", name]
                refused = subprocess.run(check, cwd=self.folder, stdout=subprocess.DEVNULL)
                self.assertEqual(refused.returncode, 1)
                done = self.tickbmp(name, name, "--as-is")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assert_lights(self.read(name), columns)
                passed = subprocess.run(check, cwd=self.folder, stdout=subprocess.PIPE, text=True)
                self.assertEqual(passed.returncode, 0, passed.stdout)

    def test_each_format_gives_the_bitmap_that_its_pixels_call_for(self):
        for name, data, columns in format_cases():
            with self.subTest(name):
                self.write("IN", data)
                self.assert_lights(self.make("IN"), columns)

    def test_a_palette_bmp_that_imagemagick_compressed_by_run_length(self):
        self.write("banner.png", png_file(drawn(BANNER)))
        subprocess.run(["convert", "banner.png", "-type", "Palette", "-compress", "RLE", "BMP3:banner.bmp"],
                       cwd=self.folder, check=True, timeout=60)
        self.assertEqual(struct.unpack("<I", self.read("banner.bmp")[30:34])[0], 1)  # RLE8
        # BMP3 keeps no alpha: the transparent black is black.
        self.assert_lights(self.make("banner.bmp"), columns_of(BANNER, "#grt"))

    def test_hostile_and_damaged_files_are_refused_in_bounded_memory(self):
        for name, data, status, reason in damaged_cases():
            with self.subTest(name):
                self.write(name, data)
                self.write("OUT.BMP", b"the old file")
                status_got, _, err, peak = measured_run(
                    [program_path("TICKBMP"), "picture", name, "OUT.BMP"], cwd=self.folder)
                stderr = err.decode()
                self.assertEqual(status_got, status, stderr)
                self.assertTrue(stderr.startswith(f"tickbmp: {name}: {reason}"), stderr)
                self.assertEqual(len(stderr.splitlines()), 1, stderr)
                self.assertEqual(self.read("OUT.BMP"), b"the old file")
                self.assertEqual(sorted(os.listdir(self.folder)), sorted([name, "OUT.BMP"]))
                os.remove(self.path(name))
                self.assertLess(peak, 256 * 1024, f"{peak} KiB")

    def test_a_file_larger_than_a_picture_may_be_is_refused_unread(self):
        # 65 MiB, sparse: a PNG signature and nothing more.
        with open(self.path("BIG.PNG"), "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.truncate(65 << 20)
        status, _, err, peak = measured_run(
            [program_path("TICKBMP"), "picture", "BIG.PNG", "OUT.BMP"], cwd=self.folder)
        self.assertEqual(status, 4, err)
        self.assertEqual(err.decode(), "tickbmp: BIG.PNG: the file is larger than the 64 MiB "
                                       "that a picture may take\n")
        self.assertLess(peak, 64 * 1024, f"{peak} KiB")
        self.assertEqual(os.listdir(self.folder), ["BIG.PNG"])

    def test_what_cannot_be_read_or_drawn_leaves_out_as_it_was(self):
        # Compressed by run-length of 8 bits, but of 4 bits per pixel.
        rle = (b"BM" + struct.pack("<IHHI", 62 + 8, 0, 0, 62) +
               struct.pack("<IiiHHIIiiII", 40, 8, 2, 1, 4, 1, 8, 2835, 2835, 2, 2) +
               bytes(8) + bytes([8, 0, 0, 1, 8, 0, 0, 1]))
        # (IN's content, options, status, the message after the file's name)
        cases = [
            (b"not a picture at all\n", [], 3, "not a picture that can be read"),
            (rle, [], 3, "a BMP compressed by method 1 at 4 bits per pixel is not read"),
            (png_file(drawn(BANNER)), ["--as-is"], 4,
             "the picture is 16 pixels wide; --as-is takes a bitmap already turned, 8 wide"),
            (None, [], 3, "File not found"),
            # A bitmap made for the loader is no picture of the line: it would be 1 column.
            (sound_bitmap(columns_of(BANNER, "#")), [], 4,
             "already a bitmap for the loader (check finds it sound); --as-is keeps it as it is"),
        ]
        with open(os.path.join(FIXTURES, "wide16.bmp"), "rb") as f:
            cases.append((f.read(), ["--as-is"], 4, "the picture is 16 pixels wide"))
        for content, options, status, message in cases:
            with self.subTest(message=message):
                if content is None:
                    if os.path.exists(self.path("IN")):
                        os.remove(self.path("IN"))
                else:
                    self.write("IN", content)
                self.write("OUT.BMP", b"the old file")
                done = self.tickbmp("IN", "OUT.BMP", *options)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(done.stderr.splitlines()[0][:len("tickbmp: IN: ") + len(message)],
                                 "tickbmp: IN: " + message)
                self.assertEqual(self.read("OUT.BMP"), b"the old file")
                self.assertEqual(sorted(os.listdir(self.folder)),
                                 ["IN", "OUT.BMP"] if content is not None else ["OUT.BMP"])


if __name__ == "__main__":
    unittest.main()
