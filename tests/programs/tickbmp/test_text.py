"""tickbmp text: a text drawn with a console font, loaded by tickgfx into the simulated
controller, lands in its graphics memory as the font's glyphs, column by column."""

import gzip
import os
import random
import resource
import shutil
import signal
import struct
import subprocess
import tempfile
import unittest

from bmp_file import HEADER_SIZE
from program_harness import (fault_environment, leftover_pattern, loader_settings, program_path,
                             sanitizer_options)
from ticksim_harness import Simulator

FONTS = "/usr/share/consolefonts"
DEFAULT_FONT = os.path.join(FONTS, "FullCyrSlav-VGA8.psf.gz")
# A PSF 1 font of 256 glyphs, where the default has 512; its П is a box-drawing glyph, so it
# is given a text in small letters.
KOI_FONT = os.path.join(FONTS, "CyrKoi-VGA8.psf.gz")
TALL_FONT = os.path.join(FONTS, "CyrKoi-VGA16.psf.gz")
WORD = "Привет, Tick!"


class Font:
    """A PSF 1 or PSF 2 font read from its file: the cell, each glyph's rows and the glyph of
    each single code point (the first glyph that names it; sequences left out)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if data[:2] == b"\x1f\x8b":
            data = gzip.decompress(data)
        if data[:2] == b"\x36\x04":
            mode, self.height = data[2], data[3]
            self.width, count, start = 8, 512 if mode & 1 else 256, 4
            entries = self._psf1_table(data[start + count * self.height:], count)
        else:
            assert data[:4] == b"\x72\xb5\x4a\x86", path
            start, _, count, size, self.height, self.width = struct.unpack_from("<8x6I", data)
            assert size == self.height * self.row_size()
            entries = self._psf2_table(data[start + count * size:], count)
        size = self.height * self.row_size()
        self.glyphs = [data[start + g * size:start + (g + 1) * size] for g in range(count)]
        self.glyph_of = {}
        for glyph, codes in enumerate(entries):
            for code in codes:
                self.glyph_of.setdefault(code, glyph)

    def row_size(self):
        return (self.width + 7) // 8

    @staticmethod
    def _psf1_table(table, count):
        words = struct.unpack(f"<{len(table) // 2}H", table[:len(table) // 2 * 2])
        entries, at = [], 0
        for _ in range(count):
            end = words.index(0xFFFF, at)
            entry = list(words[at:end])
            entries.append(entry[:entry.index(0xFFFE)] if 0xFFFE in entry else entry)
            at = end + 1
        return entries

    @staticmethod
    def _psf2_table(table, count):
        entries = [part.split(b"\xfe")[0].decode("utf-8") for part in table.split(b"\xff")]
        return [[ord(c) for c in entry] for entry in entries[:count]]

    def pixel(self, glyph, x, y):
        row = self.glyphs[glyph][y * self.row_size():(y + 1) * self.row_size()]
        return row[x // 8] >> (7 - x % 8) & 1

    def cell(self, character):
        """The glyph's columns: bit y lit where row y has ink in that column."""
        return self.glyph_cell(self.glyph_of[ord(character)])

    def glyph_cell(self, glyph):
        return [sum(self.pixel(glyph, x, y) << y for y in range(self.height))
                for x in range(self.width)]


def line_columns(font, text, gap=None, proportional=False, flip=False):
    """The line that the text makes: cells (or inked columns, a blank 3 wide) with `gap` blank
    columns between characters."""
    gap = (1 if proportional else 0) if gap is None else gap
    columns = []
    for k, character in enumerate(text):
        cell = font.cell(character)
        if proportional:
            inked = [x for x, column in enumerate(cell) if column]
            cell = cell[inked[0]:inked[-1] + 1] if inked else [0, 0, 0]
        columns += ([0] * gap if k else []) + cell
    if flip:
        columns = [int(f"{column:08b}"[::-1], 2) for column in columns]
    return bytes(columns)


def write_test_font(path, characters, width=10, height=7):
    """A gzip-compressed PSF 2 font, lower than the line and wider than a byte: one glyph of
    made-up ink for each character (the space blank), each inked between its own first and last
    column so that a proportional line has something to cut; a glyph named by a sequence only,
    and one named by no character."""
    chance = random.Random(16)
    row_size = (width + 7) // 8
    glyphs, table = [], b""
    for character in characters + "\0\0":
        left = chance.randrange(0, width // 2)
        right = chance.randrange(left, width)
        rows = b""
        for _ in range(height):
            bits = 0
            if character != " ":
                for x in range(left, right + 1):
                    bits |= chance.randrange(2) << (8 * row_size - 1 - x)
                # The first and the last inked column have ink in the top row.
                bits |= 1 << (8 * row_size - 1 - left) | 1 << (8 * row_size - 1 - right)
            rows += bits.to_bytes(row_size, "big")
        glyphs.append(rows)
    for character in characters:
        table += character.encode() + b"\xff"
    table += b"\xfe" + "Ж\u0306".encode() + b"\xff" + b"\xff"
    header = struct.pack("<4s7I", b"\x72\xb5\x4a\x86", 0, 32, 1, len(glyphs),
                         row_size * height, height, width)
    with open(path, "wb") as f:
        f.write(gzip.compress(header + b"".join(glyphs) + table))


class TextBitmap(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tick-text-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def tickbmp(self, *arguments, preexec_fn=None, env=None):
        return subprocess.run([program_path("TICKBMP"), "text", *arguments], cwd=self.folder,
                              env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                                   **sanitizer_options(), **(env or {})},
                              capture_output=True, timeout=60, preexec_fn=preexec_fn)

    def make(self, *arguments):
        """Makes LINE.bmp and gives its bytes."""
        done = self.tickbmp(*arguments[:1], self.path("LINE.bmp"), *arguments[1:])
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        with open(self.path("LINE.bmp"), "rb") as f:
            return f.read()

    def load(self, bitmap):
        """The graphics memory after tickgfx has loaded `bitmap` into the simulated controller
        at offset 0."""
        folder = tempfile.mkdtemp(prefix="tick-load-")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, "LINE.bmp"), "wb") as f:
            f.write(bitmap)
        with open(os.path.join(folder, "TICKGFX.INI"), "wb") as f:
            f.write(loader_settings("LINE"))
        with Simulator(folder) as sim:
            done = subprocess.run([program_path("TICKGFX")], input=b"\r", cwd=folder,
                                  env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                                       "TICK_COM1": sim.link, **sanitizer_options()},
                                  capture_output=True, timeout=120)
            self.assertEqual(done.returncode, 0, done.stdout)
            rows = (len(bitmap) - HEADER_SIZE) // 4
            sim.wait_for_bytes(4 * rows)
            sim.finish()
            return sim.memory()

    def assert_line_loads(self, bitmap, columns):
        self.assertEqual(len(bitmap), HEADER_SIZE + 4 * len(columns))
        memory = self.load(bitmap)
        self.assertEqual(memory[:len(columns)], columns)
        self.assertEqual(memory[len(columns):], bytes(len(memory) - len(columns)))

    def test_the_default_font_in_cells_and_proportionally(self):
        font = Font(DEFAULT_FONT)
        cells = line_columns(font, WORD)
        self.assertEqual(len(cells), 8 * len(WORD))
        self.assert_line_loads(self.make(WORD), cells)
        tight = line_columns(font, WORD, gap=2, proportional=True)
        self.assertLess(len(tight), len(cells))
        self.assert_line_loads(self.make(WORD, "--proportional", "--gap", "2"), tight)

    def test_a_psf1_font_of_256_glyphs(self):
        font = Font(KOI_FONT)
        text = WORD.lower()
        self.assert_line_loads(self.make(text, "--font", KOI_FONT, "--gap=1"),
                               line_columns(font, text, gap=1))

    def test_a_psf2_font_lower_than_the_line_and_wider_than_a_byte(self):
        font_path = self.path("small.psfu.gz")
        write_test_font(font_path, "".join(sorted(set(WORD))))
        font = Font(font_path)
        self.assertEqual((font.width, font.height), (10, 7))
        cells = line_columns(font, WORD, flip=True)
        self.assertEqual(len(cells), 10 * len(WORD))
        self.assert_line_loads(self.make(WORD, "--font", font_path, "--flip"), cells)
        tight = line_columns(font, WORD, proportional=True)
        self.assertLess(max(tight), 128)  # the bottom LED stays dark
        self.assert_line_loads(self.make(WORD, "--font", font_path, "--proportional"), tight)

    def test_a_decomposed_text_and_the_fonts_sequences(self):
        # й, ё and Ў as a letter and a combining mark: the font's composed letters.
        composed = "Мой ёж Ў"
        decomposed = "Мои\u0306 е\u0308ж У\u0306"
        self.assertEqual(self.make(decomposed), self.make(composed))
        # Ж with a breve names the test font's glyph that only a sequence of its table names.
        font_path = self.path("small.psfu.gz")
        write_test_font(font_path, "Tick")
        font = Font(font_path)
        bitmap = self.make("TЖ\u0306", "--font", font_path)
        self.assert_line_loads(bitmap, bytes(font.cell("T") + font.glyph_cell(len("Tick"))))
        self.assertEqual(self.make("T\u04c1", "--font", font_path), bitmap)

    def test_an_existing_out_is_replaced(self):
        with open(self.path("LINE.bmp"), "wb") as f:
            f.write(b"an older and much longer file than the new bitmap " * 20)
        bitmap = self.make("Tick")
        self.assertEqual(len(bitmap), HEADER_SIZE + 4 * 32)
        self.assertEqual(os.listdir(self.folder), ["LINE.bmp"])

    def test_what_cannot_be_drawn_or_read_writes_nothing(self):
        no_table = self.path("no-table.psfu")
        with open(no_table, "wb") as f:
            f.write(struct.pack("<4s7I", b"\x72\xb5\x4a\x86", 0, 32, 0, 1, 8, 8, 8) + bytes(8))
        not_a_font = self.path("notes.txt")
        with open(not_a_font, "wb") as f:
            f.write(b"not a font\n")
        # 65 MiB of nothing, packed into 64 KiB.
        bomb = self.path("bomb.psf.gz")
        with open(bomb, "wb") as f:
            f.write(gzip.compress(bytes(65 << 20)))
        damaged = self.path("damaged.psf.gz")
        with open(DEFAULT_FONT, "rb") as f:
            packed = f.read()
        with open(damaged, "wb") as f:
            f.write(packed[:len(packed) // 2])
        # (the text, the options, status, what the message says)
        cases = [
            ("Привет ☃", [], 4, "'☃' (U+2603) is not in the font " + DEFAULT_FONT),
            ("A" * 8193, [], 4, "longer than the 65536 columns"),
            (WORD, ["--font", TALL_FONT], 4, TALL_FONT + ": 16 pixels high, taller"),
            (WORD, ["--font", no_table], 4, no_table + ": has no Unicode table"),
            (WORD, ["--font", self.path("missing.psf")], 3, self.path("missing.psf") + ": "),
            (WORD, ["--font", self.folder], 3, self.folder + ": is a folder"),
            (WORD, ["--font", not_a_font], 3, not_a_font + ": not a PSF font"),
            (WORD, ["--font", bomb], 4, bomb + ": its gzip data grows past 64 MiB"),
            (WORD, ["--font", damaged], 3, damaged + ": its gzip data is damaged or cut short"),
            ("", [], 2, "the text is empty"),
            (b"Tick\xff", [], 2, "the text is not UTF-8"),
        ]
        for text, options, status, message in cases:
            with self.subTest(text=text[:10], options=options):
                done = self.tickbmp(text, self.path("LINE.bmp"), *options)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(message, done.stderr.decode())
                self.assertEqual(done.stderr.decode().count("\n"), 1)
                self.assertEqual(sorted(os.listdir(self.folder)),
                                 ["bomb.psf.gz", "damaged.psf.gz", "no-table.psfu", "notes.txt"])

    def test_the_default_font_missing_says_where_it_comes_from(self):
        # As if the package were not installed: every open finds nothing.
        done = self.tickbmp(WORD, self.path("LINE.bmp"), env=fault_environment("open:1+:ENOENT"))
        self.assertEqual(done.returncode, 3, done.stderr)
        self.assertEqual(done.stderr.decode(),
                         f"tickbmp: {DEFAULT_FONT}: File not found: the default font, which "
                         "Debian's package console-setup-linux brings; or name a font with --font "
                         "FILE\n")
        self.assertEqual(os.listdir(self.folder), [])

    def test_an_out_that_cannot_be_written_is_left_as_it_was(self):
        old = b"the bitmap of yesterday"
        os.mkdir(self.path("sub"))

        def small_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))

        # (OUT, its mode, a limit on the process): a full disk, a file marked read-only, a
        # folder, a folder that is missing.
        cases = [
            ("sub/LINE.bmp", 0o644, small_files),
            ("sub/LINE.bmp", 0o444, None),
            ("sub", None, None),
            ("missing/LINE.bmp", None, None),
        ]
        for out, mode, limit in cases:
            with self.subTest(out=out, mode=mode):
                if mode is not None:
                    with open(self.path(out), "wb") as f:
                        f.write(old)
                    os.chmod(self.path(out), mode)
                done = self.tickbmp(WORD, self.path(out), preexec_fn=limit)
                self.assertEqual(done.returncode, 3, done.stderr)
                self.assertIn(self.path(out) + ": ", done.stderr.decode())
                if mode is not None:
                    with open(self.path(out), "rb") as f:
                        self.assertEqual(f.read(), old)
                    self.assertEqual(os.stat(self.path(out)).st_mode & 0o777, mode)
                    self.assertEqual(os.listdir(self.path("sub")), ["LINE.bmp"])
                    os.remove(self.path(out))
                self.assertEqual(os.listdir(self.path("sub")), [])
                self.assertEqual(sorted(os.listdir(self.folder)), ["sub"])

    def test_an_end_signal_while_out_is_written_leaves_no_temporary_file(self):
        old = b"the bitmap of yesterday"
        new = self.make(WORD)
        # (the call at which the program is stopped and signalled, the signal, OUT afterwards):
        # while the temporary file is written and flushed the old OUT stays; a signal that comes
        # while the new one takes OUT's name waits until it has it.
        cases = [("write:1:stop", signal.SIGINT, old), ("fsync:1:stop", signal.SIGTERM, old),
                 ("rename:1:stop", signal.SIGHUP, new)]
        for rules, end, out in cases:
            with self.subTest(rules=rules, signal=end):
                with open(self.path("LINE.bmp"), "wb") as f:
                    f.write(old)
                program = subprocess.Popen(
                    [program_path("TICKBMP"), "text", WORD, "LINE.bmp"], cwd=self.folder,
                    env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), **sanitizer_options(),
                         **fault_environment(rules)},
                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                self.addCleanup(program.kill)
                _, status = os.waitpid(program.pid, os.WUNTRACED)
                self.assertTrue(os.WIFSTOPPED(status), status)
                self.assertTrue(any(leftover_pattern("LINE.bmp").fullmatch(name)
                                    for name in os.listdir(self.folder)))
                program.send_signal(end)
                program.send_signal(signal.SIGCONT)
                self.assertEqual(program.wait(timeout=60), -end, program.stderr.read())
                program.stderr.close()
                self.assertEqual(os.listdir(self.folder), ["LINE.bmp"])
                with open(self.path("LINE.bmp"), "rb") as f:
                    self.assertEqual(f.read(), out)


if __name__ == "__main__":
    unittest.main()
