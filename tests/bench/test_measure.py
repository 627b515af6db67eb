"""bench/measure --quick runs through against the built programs and prints every part."""

import os
import subprocess
import sys
import unittest

from cases import slow

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def measure(*args):
    return subprocess.run([sys.executable, os.path.join(top, "bench", "measure"), *args],
                          capture_output=True, text=True, timeout=300)


class Measure(unittest.TestCase):
    def test_a_build_without_the_programs_is_named(self):
        run = measure("--build", os.path.join(top, "tests"))
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("tickset is missing: build first", run.stderr)

    @slow
    def test_every_part_is_measured(self):
        build = os.path.dirname(os.environ["TICKSET"])
        run = measure("--quick", "--build", build)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        headings = [line for line in run.stdout.splitlines() if line.startswith("== ")]
        self.assertEqual([h.split()[1] for h in headings],
                         ["machine", "processor", "bytes", "a", "key"], run.stdout)
        # The terminal model knew every sequence, and each redraw came whole.
        self.assertNotIn("does not know", run.stdout)
        self.assertNotIn("bytes, not ", run.stdout)
        self.assertIn("graphics frames (addresses 0 to 299)", run.stdout)


if __name__ == "__main__":
    unittest.main()
