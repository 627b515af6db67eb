"""tickset in a terminal against the simulated controller: what a person changes, uploads and
stores arrives, is stored by the controller, and is saved in TICKSET.INI."""

import os
import shlex
import shutil
import tempfile
import unittest

from example_files import copy_examples, settings_numbers
from ticksim_harness import Simulator
from tmux_harness import Pane, needs_tmux, program_path

SCREEN_END = "Z или X для установки соответствующего COM порта"


@needs_tmux
class TicksetToController(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tick-e2e-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        copy_examples(self.folder)
        self.before = settings_numbers(os.path.join(self.folder, "TICKSET.INI"))
        self.sim = Simulator(self.folder, name="com1", fast=False)
        self.addCleanup(self.sim.close)
        self.pane = Pane(shlex.quote(program_path("TICKSET")), cwd=self.folder,
                         env={"TICK_COM1": self.sim.link})
        self.addCleanup(self.pane.close)
        self.pane.wait_for_text(SCREEN_END)

    def enter(self, key, prompt, value):
        self.pane.send_keys(key, literal=True)
        self.pane.wait_for_text(prompt)
        self.pane.send_keys(value, literal=True)
        self.pane.send_keys("Enter")
        self.pane.wait_for_text(SCREEN_END)

    def test_changed_values_arrive_are_stored_and_saved(self):
        self.enter("1", "Место временной задержки №1:", "1234")
        self.enter("e", "Длительность временной задержки (№13):", "200")
        rows = self.pane.rows()
        self.assertEqual(rows[5][:15], "'1' - №1: 1234 ")
        self.assertEqual(rows[7][63:], " 200")

        self.pane.send_keys("Enter")
        self.pane.wait_for_text(SCREEN_END)
        self.pane.send_keys("s", literal=True)
        self.pane.wait_for_text(SCREEN_END)
        self.pane.send_keys("Escape")
        self.assertEqual(self.pane.wait_for_status(), 0)

        expected = [int(v) for v in self.before[1:]]
        expected[0], expected[12] = 1234, 200
        state = self.sim.finish()
        self.assertEqual(state["parameters"], expected)
        self.assertEqual(state["received"], [True] * 18)
        self.assertEqual(state["stored"]["parameters"], expected)
        self.assertTrue(state["stored"]["this_run"])
        self.assertEqual(state["frames"], {"parameter": 18, "store": 1, "graphics": 0})
        self.assertEqual(state["odd"], {"unknown_command_bytes": 0, "bad_store_frames": 0,
                                        "incomplete_frame": []})
        self.assertEqual(state["bytes"], 18 * 3 + 3)

        saved = settings_numbers(os.path.join(self.folder, "TICKSET.INI"))
        self.assertEqual(saved, [self.before[0]] + [str(v) for v in expected])


if __name__ == "__main__":
    unittest.main()
