"""tickbmp text with tickbmp's own font: a character that the chosen font lacks is drawn as the
glyph table in the source draws it, and a character that the font has never is."""

import os
import shutil
import subprocess
import tempfile
import unittest

from bmp_file import loader_rows
from program_harness import program_path, sanitizer_options
from test_text import DEFAULT_FONT, KOI_FONT, Font

TABLE_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                            "tickbmp", "fallback_font.cpp")
PRICES = ["92,50 ₽", "92,50\u202f₽", "Скидка 10 %… до 31.12"]


def table_glyphs():
    """The glyph table as the source holds it: each character's 8 rows of '#' and '.'."""
    with open(TABLE_SOURCE, encoding="utf-8") as f:
        source = f.read()
    table = source[source.index('R"(') + 3:source.index(')";')]
    glyphs = {}
    for block in table.strip("\n").split("\n\n"):
        head, *rows = block.split("\n")
        glyphs[chr(int(head.split(" ")[0][2:], 16))] = rows
    return glyphs


def table_cell(rows):
    return [sum((row[x] == "#") << y for y, row in enumerate(rows)) for x in range(8)]


def expected_line(font, text, proportional=False):
    """The line that `text` makes: each character's cell from the font where it has one, from
    the table otherwise (the font's cells are 8 wide, as the table's); with --proportional the
    inked columns, a blank 3 wide, 1 blank column between."""
    table = table_glyphs()
    columns = []
    for k, character in enumerate(text):
        if ord(character) in font.glyph_of:
            cell = font.cell(character)
        else:
            cell = table_cell(table[character])
        if proportional:
            inked = [x for x, column in enumerate(cell) if column]
            cell = cell[inked[0]:inked[-1] + 1] if inked else [0, 0, 0]
        columns += ([0] if proportional and k else []) + cell
    return columns


class FallbackFont(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tick-fallback-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def tickbmp(self, *arguments):
        return subprocess.run([program_path("TICKBMP"), "text", *arguments], cwd=self.folder,
                              env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                                   **sanitizer_options()},
                              capture_output=True, timeout=60)

    def line(self, text, *options):
        """The columns of the line that tickbmp draws: the bitmap's rows in the order the
        loader sends them, each inverted as the loader inverts it."""
        out = os.path.join(self.folder, "LINE.BMP")
        done = self.tickbmp(text, out, *options)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        with open(out, "rb") as f:
            return [0xFF ^ row for row in loader_rows(f.read())]

    def test_prices_take_what_the_font_lacks_from_the_table(self):
        font = Font(DEFAULT_FONT)
        # The point of the fallback: the default font has none of these.
        for character in "₽…\u202f":
            self.assertNotIn(ord(character), font.glyph_of)
        table = table_glyphs()
        for text in PRICES:
            for options in ([], ["--proportional"]):
                with self.subTest(text=text, options=options):
                    line = self.line(text, *options)
                    self.assertEqual(line, expected_line(font, text, bool(options)))
        # ₽ and … column by column as the table draws them, at the end of the cell line.
        self.assertEqual(self.line("92,50 ₽")[-8:], table_cell(table["₽"]))
        self.assertEqual(self.line("31.12…")[-8:], table_cell(table["…"]))
        self.assertEqual(table_cell(table["…"]), [0x60, 0x60, 0, 0x60, 0x60, 0, 0x60, 0x60])

    def test_a_glyph_the_font_has_is_never_taken_from_the_table(self):
        table = table_glyphs()
        # The default font has all of these; the 256-glyph font lacks €, ♥ and ★ of them.
        text = "€°×÷←→♥★"
        for path, lacks in ((DEFAULT_FONT, "★"), (KOI_FONT, "€♥★")):
            with self.subTest(font=path):
                font = Font(path)
                self.assertEqual([c for c in text if ord(c) not in font.glyph_of], list(lacks))
                line = self.line(text, "--font", path)
                for k, character in enumerate(text):
                    cell = line[8 * k:8 * k + 8]
                    if character in lacks:
                        self.assertEqual(cell, table_cell(table[character]), character)
                    else:
                        self.assertEqual(cell, font.cell(character), character)
                        # Drawn differently there, so that a glyph from the table would show.
                        self.assertNotEqual(cell, table_cell(table[character]), character)

    def test_a_character_that_neither_font_has_is_refused_naming_both(self):
        done = self.tickbmp("92,50 ₽ ☃", "LINE.BMP")
        self.assertEqual(done.returncode, 4)
        self.assertEqual(done.stderr.decode(), "tickbmp: '☃' (U+2603) is not in the font "
                         + DEFAULT_FONT + " nor in tickbmp's own font\n")
        self.assertEqual(os.listdir(self.folder), [])


if __name__ == "__main__":
    unittest.main()
