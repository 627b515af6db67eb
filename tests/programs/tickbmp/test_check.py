"""`tickbmp check` on bitmaps that real tools made: the verdict, the findings, the status, the
line as the board shows it, and the file left as it was."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from bmp_file import bmp_file
from measured_run import measured_run
from program_harness import program_path

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")

# (fixture, status, words that its findings must hold)
VERDICTS = [
    ("magick_bmp.bmp", 1, ["108 bytes, not 40", "offset 130", "17 extra rows of header bytes",
                           "addresses 10 to 26, after the picture"]),
    ("magick_bmp2.bmp", 1, ["12 bytes (the OS/2 kind)", "only 2 of its 10 rows",
                            "stops at offset 62"]),
    ("magick_bmp3.bmp", 0, []),
    ("magick_monochrome.bmp", 0, []),
    ("magick_all_white.bmp", 1, ["colour 0 is #FFFFFF, not black", "every LED is the other way"]),
    ("pillow_mode1.bmp", 0, []),
    ("ppmtobmp.bmp", 0, []),
    ("top_down.bmp", 1, ["top row first", "reverse order", "reads backwards"]),
    ("wide16.bmp", 1, ["16 pixels wide, not 8", "only the 8 leftmost pixels"]),
    ("rgb24.bmp", 1, ["24 bits per pixel, not 1", "garbage"]),
]


def intended_columns():
    """The intended picture as the line's columns: row k of intended.txt is column k, its
    rightmost pixel the top LED (bit 0), a black pixel a lit LED."""
    with open(os.path.join(FIXTURES, "intended.txt"), encoding="ascii") as f:
        rows = f.read().split()
    return [sum(1 << (7 - x) for x, c in enumerate(row) if c == "#") for row in rows]


def drawn_columns(report):
    """The columns of the line that the report draws, read back from its rows of LEDs."""
    rows = {}
    for line in report.splitlines():
        match = re.match(r"bit ([0-7])   (.*)$", line)
        if match:
            rows.setdefault(int(match.group(1)), "")
            rows[int(match.group(1))] += match.group(2)
    width = len(rows[0])
    return [sum(1 << bit for bit in range(8) if rows[bit][k] == "●") for k in range(width)]


class Check(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tickbmp-check-")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def check(self, path, *options, cwd=None):
        return subprocess.run([program_path("tickbmp"), "check", path, *options], cwd=cwd,
                              capture_output=True, text=True, timeout=60, check=False)

    def test_every_fixture_gets_its_verdict_status_and_findings(self):
        for name, status, words in VERDICTS:
            with self.subTest(name):
                done = self.check(name, cwd=FIXTURES)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertEqual(done.stderr, "")
                lines = done.stdout.splitlines()
                verdict = ("sound: tickgfx sends exactly the picture." if status == 0 else
                           "unsound: tickgfx does not send exactly the picture.")
                self.assertEqual(lines[0], f"{name}: {verdict}")
                findings = " ".join(line.strip() for line in lines if line.startswith(("- ", "  ")))
                for word in words:
                    self.assertIn(word, findings)
                self.assertEqual(any(line.startswith("- ") for line in lines), status == 1)
                for line in lines:
                    self.assertLessEqual(len(line), 80, line)
                self.assertRegex(done.stdout, r"\n\d+ columns, addresses 0 to \d+\.\n"
                                              r"The load takes about .* at pause factor 0 ")

    def test_the_sound_bitmap_draws_the_intended_picture_turned(self):
        intended = intended_columns()
        done = self.check(os.path.join(FIXTURES, "magick_bmp3.bmp"))
        self.assertEqual(drawn_columns(done.stdout), intended)
        # A few LEDs by hand: column 0 is lit but for its bottom LED, column 5 is dark, and
        # columns 7 to 9 light only bit 6 (the foot of the "L").
        self.assertEqual(intended[0], 0x7F)
        self.assertEqual(intended[5], 0)
        self.assertEqual(intended[7:], [0x40, 0x40, 0x40])
        # Flipped, the same columns are drawn with bit 7 on top.
        flipped = self.check(os.path.join(FIXTURES, "magick_bmp3.bmp"), "--flip")
        labels = [line[:5] for line in flipped.stdout.splitlines() if line.startswith("bit ")]
        self.assertEqual(labels, [f"bit {bit}" for bit in range(7, -1, -1)])
        self.assertEqual(drawn_columns(flipped.stdout), intended)

    def test_the_departures_draw_what_the_board_would_show(self):
        intended = intended_columns()
        cases = [
            ("top_down.bmp", intended[::-1]),
            ("magick_bmp2.bmp", intended[:2]),
            ("magick_all_white.bmp", [0xFF] * 10),
            ("wide16.bmp", intended),
        ]
        for name, columns in cases:
            with self.subTest(name):
                done = self.check(os.path.join(FIXTURES, name))
                self.assertEqual(drawn_columns(done.stdout), columns)
        header = self.check(os.path.join(FIXTURES, "magick_bmp.bmp"))
        drawn = drawn_columns(header.stdout)
        self.assertEqual((drawn[:10], len(drawn)), (intended, 27))

    def test_the_offset_and_the_pause_move_the_line_and_its_time(self):
        path = os.path.join(FIXTURES, "magick_bmp3.bmp")
        done = self.check(path, "--offset", "1000", "--pause", "10")
        self.assertEqual(done.returncode, 0)
        self.assertIn("\n10 columns, addresses 1000 to 1009.\n"
                      "The load takes about 100 ms at pause factor 10 (10 ms a row).\n",
                      done.stdout)
        self.assertIn("\naddress 1000", done.stdout)
        # Rows past address 65535 end the load: unsound at that offset only.
        done = self.check(path, "--offset", "65530")
        self.assertEqual(done.returncode, 1)
        self.assertIn("\"Illegal function call\" after 6 of 10 rows", done.stdout)
        self.assertEqual(len(drawn_columns(done.stdout)), 6)
        self.assertEqual(self.check(path, "--offset", "65526").returncode, 0)

    def test_the_tools_own_layout_is_sound(self):
        path = os.path.join(self.folder, "OWN.BMP")
        with open(path, "wb") as f:
            f.write(bmp_file([0xFF ^ column for column in intended_columns()]))
        done = self.check(path)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(drawn_columns(done.stdout), intended_columns())

    def test_the_file_is_never_changed(self):
        old = 1_000_000_000_000_000_000  # nanoseconds: 2001
        for name, _, _ in VERDICTS:
            path = os.path.join(self.folder, name)
            shutil.copyfile(os.path.join(FIXTURES, name), path)
            os.utime(path, ns=(old, old))
            for options in ([], ["--flip", "--offset", "65535", "--pause", "-1"]):
                self.check(path, *options)
            with open(path, "rb") as f, open(os.path.join(FIXTURES, name), "rb") as g:
                self.assertEqual(f.read(), g.read(), name)
            self.assertEqual(os.stat(path).st_mtime_ns, old, name)

    def test_a_file_that_cannot_be_read_is_status_3_with_its_name(self):
        missing = os.path.join(self.folder, "NO-SUCH.BMP")
        for path in (missing, self.folder):
            with self.subTest(path):
                done = self.check(path)
                self.assertEqual(done.returncode, 3)
                self.assertEqual(done.stdout, "")
                self.assertIn(path, done.stderr)

    def test_a_large_file_is_read_only_where_its_header_and_the_loader_are(self):
        # 2 GiB, sparse: a sound header for 8 rows, then zeros. The loader reads the last
        # 256 KiB and a byte, so the verdict and the drawing come from the two ends alone.
        folder = tempfile.mkdtemp(prefix="tick-check-")
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "HUGE.BMP")
        with open(path, "wb") as f:
            f.write(bmp_file([0x00] * 8)[:62])
            f.truncate(2 << 30)
        status, out, err, peak = measured_run([program_path("tickbmp"), "check", path])
        self.assertEqual(status, 1, err)
        text = out.decode()
        self.assertIn("the file is 2147483648 bytes", text)
        self.assertIn("65536 columns, addresses 0 to 65535.", text)
        self.assertLess(peak, 256 * 1024, f"{peak} KiB")

    def test_a_file_the_loader_sends_nothing_of_is_not_drawn(self):
        path = os.path.join(self.folder, "EMPTY.BMP")
        with open(path, "wb") as f:
            f.write(bmp_file([])[:62])
        done = self.check(path)
        self.assertEqual(done.returncode, 1)
        self.assertIn("no rows", done.stdout)
        self.assertIn("Nothing is drawn: tickgfx sends nothing of this file.", done.stdout)
        self.assertNotIn("bit 0", done.stdout)


if __name__ == "__main__":
    unittest.main()
