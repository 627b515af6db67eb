"""tickgfx in a terminal against the simulated controller: the example bitmap lands in the
controller's graphics memory at the offset a person sets, row for row, and stays there."""

import os
import shlex
import shutil
import tempfile
import unittest

from example_files import copy_examples, example_bitmap_rows
from ticksim_harness import Simulator
from tmux_harness import Pane, needs_tmux, program_path

MENU_END = "X для изменения смещения загрузки относительно начала строки"


@needs_tmux
class TickgfxToController(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tick-e2e-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        copy_examples(self.folder)
        self.rows = example_bitmap_rows()
        self.sim = Simulator(self.folder, name="com1", fast=False)
        self.addCleanup(self.sim.close)
        self.pane = Pane(shlex.quote(program_path("TICKGFX")), cwd=self.folder,
                         env={"TICK_COM1": self.sim.link})
        self.addCleanup(self.pane.close)
        self.pane.wait_for_text(MENU_END)

    def load_at(self, offset, frames_before):
        self.pane.send_keys("x", literal=True)
        self.pane.wait_for_text("Смещение:")
        self.pane.send_keys(str(offset), literal=True)
        self.pane.send_keys("Enter")
        self.pane.wait_for_text(f"Смещение:  {offset}")
        self.pane.send_keys("Enter")
        # The controller has taken every row once its line stands idle after them.
        frames = frames_before + len(self.rows)
        state = self.sim.wait_for_bytes(4 * frames, timeout=60)
        self.assertEqual(state["frames"]["graphics"], frames)
        # The run is over: the menu is back, with the offset just used.
        screen = self.pane.wait_for_text(MENU_END)
        self.assertIn(f"Смещение:  {offset}", screen)
        self.assertNotIn("Загружается байт:", screen)

    def test_two_loads_land_at_their_offsets(self):
        first, second = 100, 100 + len(self.rows) + 50
        self.load_at(first, 0)
        self.load_at(second, len(self.rows))
        self.pane.send_keys("Escape")
        self.assertEqual(self.pane.wait_for_status(), 0)

        state = self.sim.finish()
        memory = self.sim.memory()
        picture = bytes(row ^ 0xFF for row in self.rows)
        self.assertEqual(memory[first:first + len(picture)], picture)
        self.assertEqual(memory[second:second + len(picture)], picture)
        # Nothing else was written: the memory started empty.
        rest = memory[:first] + memory[first + len(picture):second] + \
            memory[second + len(picture):]
        self.assertEqual(rest, bytes(len(rest)))
        written = [address for address, _ in state["graphics"]["written"]]
        self.assertEqual(written, list(range(first, first + len(picture))) +
                         list(range(second, second + len(picture))))
        self.assertEqual(state["odd"], {"unknown_command_bytes": 0, "bad_store_frames": 0,
                                        "incomplete_frame": []})
        with open(os.path.join(self.folder, "TICKGFX.INI"), "rb") as f:
            self.assertEqual(f.read().split(b"\r\n")[3], str(second).encode())


if __name__ == "__main__":
    unittest.main()
