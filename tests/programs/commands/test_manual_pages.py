"""The manual pages as man shows them on an 80-column terminal: no line wider, no complaint."""

import glob
import os
import subprocess
import unittest

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")


class ManualPages(unittest.TestCase):
    def test_each_page_fits_80_columns(self):
        pages = sorted(glob.glob(os.path.join(TOP, "man", "*.1")))
        self.assertEqual([os.path.basename(page) for page in pages],
                         ["tickbmp.1", "tickgfx.1", "tickset.1", "ticksim.1"])
        environment = dict(os.environ, MANWIDTH="80", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                           MANPAGER="cat", PAGER="cat")
        environment.pop("MANOPT", None)
        for page in pages:
            with self.subTest(page=os.path.basename(page)):
                done = subprocess.run(["man", "-l", page], env=environment, capture_output=True,
                                      timeout=60)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, b"")
                lines = done.stdout.decode("utf-8").splitlines()
                self.assertGreater(len(lines), 20)
                wide = [line for line in lines if len(line) > 80]
                self.assertEqual(wide, [])


if __name__ == "__main__":
    unittest.main()
