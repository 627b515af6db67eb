"""tickset in a terminal larger than its 80 by 25 screen, full of the shell's old text."""

import os
import shlex
import shutil
import tempfile
import time
import unittest

from tmux_harness import Pane, needs_tmux, program_path

COLUMNS, ROWS = 120, 40
LAST_ROW = "Z или X для установки соответствующего COM порта"


@needs_tmux
class LargerTerminal(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tick-large-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        with open(os.path.join(self.folder, "TICKSET.INI"), "wb") as f:
            f.write(b"".join(str(v).encode() + b"\r\n" for v in [1] + list(range(1, 19))))
        # Old text in every cell the pane has, and more of it in the pane's history.
        old_line = shlex.quote("old" * (COLUMNS // 3 - 1))
        command = (f"for i in $(seq {3 * ROWS}); do echo {old_line}; done; "
                   f"{shlex.quote(program_path('TICKSET'))}")
        self.pane = Pane(command, cwd=self.folder, columns=COLUMNS, rows=ROWS)
        self.addCleanup(self.pane.close)
        self.pane.wait_for_text(LAST_ROW)

    def cells(self):
        """Every row of the pane, padded with blanks to its full width."""
        lines = self.pane.capture().split("\n")[:ROWS]
        return [line.ljust(COLUMNS) for line in lines]

    def outside_the_screen(self, cells):
        """What the pane shows beside and below the 80 by 25 screen."""
        return "".join(row[80:] for row in cells[:25]) + "".join(cells[25:])

    def wait_for_screen(self, screen, deadline=10.0):
        """The pane's cells once its top-left 80 by 25 shows `screen` again."""
        end = time.monotonic() + deadline
        while True:
            cells = self.cells()
            if [row[:80] for row in cells[:25]] == screen or time.monotonic() > end:
                return cells
            time.sleep(0.05)

    def test_nothing_old_stays_beside_or_below_after_the_first_paint_and_resizes(self):
        cells = self.cells()
        screen = [row[:80] for row in cells[:25]]
        self.assertEqual(screen[20].rstrip(), LAST_ROW)
        self.assertNotIn("old", "".join(screen))
        self.assertEqual(self.outside_the_screen(cells).strip(), "")

        # Smaller, then larger again: the terminal brings the old text back from its history.
        self.pane._tmux("resize-window", "-x", "60", "-y", "15")
        time.sleep(0.3)
        self.pane._tmux("resize-window", "-x", str(COLUMNS), "-y", str(ROWS))
        cells = self.wait_for_screen(screen)
        self.assertEqual([row[:80] for row in cells[:25]], screen)
        self.assertEqual(self.outside_the_screen(cells).strip(), "")
        self.assertFalse(self.pane.ended())


if __name__ == "__main__":
    unittest.main()
