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

from bmp_file import bmp_file, loader_rows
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

    def test_what_cannot_be_read_or_drawn_leaves_out_as_it_was(self):
        rle = (b"BM" + struct.pack("<IHHI", 62 + 8, 0, 0, 62) +
               struct.pack("<IiiHHIIiiII", 40, 8, 2, 1, 8, 1, 8, 2835, 2835, 2, 2) +
               bytes(8) + bytes([8, 0, 0, 1, 8, 0, 0, 1]))
        # (IN's content, options, status, the message after the file's name)
        cases = [
            (b"not a picture at all\n", [], 3, "not a picture that can be read"),
            (rle, [], 3, "a compressed BMP is not read"),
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
