"""The bitmap in examples/: as its script draws it, in the layout the loader reads."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from bmp_file import HEADER_SIZE

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
EXAMPLES = os.path.join(TOP, "examples")
BITMAP = os.path.join(EXAMPLES, "PRIVET.BMP")


def example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


class ExampleBitmap(unittest.TestCase):
    def test_the_script_draws_the_committed_bitmap(self):
        folder = tempfile.mkdtemp(prefix="tick-")
        self.addCleanup(shutil.rmtree, folder, True)
        output = os.path.join(folder, "drawn.bmp")
        subprocess.run([sys.executable, os.path.join(TOP, "tools", "make-example-bitmap"),
                        output], check=True, timeout=60)
        with open(output, "rb") as f:
            self.assertEqual(f.read(), example("PRIVET.BMP"))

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


if __name__ == "__main__":
    unittest.main()
