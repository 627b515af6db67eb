"""tickgfx --load typed at a real terminal (tmux, 80 by 25): the terminal stays as it was, the
progress line stands on it, and Ctrl+C reaches the load as SIGINT between two frames."""

import os
import shlex
import shutil
import tempfile
import time
import unittest

from program_harness import FakePort, bitmap_frames, numbered_bitmap, program_path
from tmux_harness import Pane, needs_tmux

ROWS = 400


@needs_tmux
class ScriptedLoadAtATerminal(unittest.TestCase):
    def test_ctrl_c_ends_the_load_between_two_frames_and_leaves_the_terminal_as_it_was(self):
        port = FakePort()
        self.addCleanup(port.close)
        folder = tempfile.mkdtemp(prefix="tick-scripted-")
        self.addCleanup(shutil.rmtree, folder, True)
        data = numbered_bitmap(ROWS)
        with open(os.path.join(folder, "PIC.bmp"), "wb") as f:
            f.write(data)
        command = " ".join(shlex.quote(part) for part in (
            program_path("tickgfx"), "--load", "PIC.bmp", "--port", port.path, "--offset", "10",
            "--pause", "5"))
        pane = Pane(command, cwd=folder)
        self.addCleanup(pane.close)
        pane.wait_for_text(f"PIC.bmp to {port.path}: row ")
        end = time.monotonic() + 20
        while len(port.received_now()) < 4 * 20 and time.monotonic() < end:
            time.sleep(0.01)
        pane.send_keys("C-c")
        self.assertEqual(pane.wait_for_status(), 130)
        got = port.received()
        # Whole frames only, the first ones of the load, and the line tells how many.
        self.assertGreaterEqual(len(got), 4 * 20)
        self.assertEqual(got, bitmap_frames(data, 10, len(got) // 4))
        lines = [row for row in pane.rows() if row]
        self.assertEqual(lines[-1], f"tickgfx: ended by SIGINT (Ctrl+C) after {len(got) // 4} "
                                    f"of {ROWS} rows sent")
        self.assertTrue(lines[-2].startswith(f"PIC.bmp to {port.path}: row "), lines)
        before, after = pane.stty()
        self.assertEqual(before, after)


if __name__ == "__main__":
    unittest.main()
