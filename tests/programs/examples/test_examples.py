"""The files in examples/: the bitmap as tickbmp draws it, and settings the programs take."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from bmp_file import HEADER_SIZE, loader_rows
from program_harness import ProgramRun, graphics_frame, program_path

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
EXAMPLES = os.path.join(TOP, "examples")


def example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


class ExampleBitmap(unittest.TestCase):
    def test_the_committed_bitmap_is_what_tickbmp_draws(self):
        # The word with the default font, so that the line reads ПРИВЕТ! from left to right.
        folder = tempfile.mkdtemp(prefix="tick-")
        self.addCleanup(shutil.rmtree, folder, True)
        output = os.path.join(folder, "drawn.bmp")
        done = subprocess.run([os.environ["TICKBMP"], "text", "ПРИВЕТ!", output],
                              capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(output, "rb") as f:
            self.assertEqual(f.read(), example("PRIVET.BMP"))
        checked = subprocess.run([os.environ["TICKBMP"], "check", output], capture_output=True,
                                 timeout=60)
        self.assertEqual(checked.returncode, 0, checked.stdout)

    def test_the_bitmap_has_the_layout_the_loader_reads(self):
        data = example("PRIVET.BMP")
        self.assertEqual(data[:2], b"BM")
        size, offset = struct.unpack_from("<I4xI", data, 2)
        width, height, planes, bits = struct.unpack_from("<iiHH", data, 18)
        self.assertEqual((size, offset), (len(data), HEADER_SIZE))
        self.assertEqual((width, planes, bits), (8, 1, 1))
        # Top to bottom on disk would be a negative height; the loader takes bottom row first.
        self.assertGreater(height, 0)
        self.assertEqual(len(data), HEADER_SIZE + 4 * height)
        # Colour 0 is black, so that a black pixel is a 0 bit and lights its LED once inverted.
        self.assertEqual(data[54:62], bytes([0, 0, 0, 0, 255, 255, 255, 0]))


class ExampleSettings(unittest.TestCase):
    def setUp(self):
        self.run_ = ProgramRun("tickset")
        for name in os.listdir(EXAMPLES):
            shutil.copy(os.path.join(EXAMPLES, name), self.run_.folder)

    def tearDown(self):
        self.run_.close()

    def test_each_settings_file_is_saved_back_unchanged(self):
        # Esc saves at once, so a file in the programs' own format comes back byte for byte.
        for program, name in (("tickset", "TICKSET.INI"), ("tickgfx", "TICKGFX.INI")):
            with self.subTest(program=program):
                done = self.run_.run(b"\x1b", command=[program_path(program)])
                self.assertEqual(done.returncode, 0, done.stdout)
                self.assertEqual(self.run_.read(name), example(name))

    def test_the_loader_finds_the_example_bitmap_and_sends_its_rows(self):
        done = self.run_.run(b"\r", command=[program_path("tickgfx")])
        self.assertEqual(done.returncode, 0, done.stdout)
        rows = loader_rows(example("PRIVET.BMP"))
        expected = b"".join(graphics_frame(address, row) for address, row in enumerate(rows))
        self.assertEqual(self.run_.com1.received(), expected)


if __name__ == "__main__":
    unittest.main()
