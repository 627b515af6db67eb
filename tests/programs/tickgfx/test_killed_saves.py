"""tickgfx killed with SIGKILL at random moments of a loop of saves."""

import unittest

from killed_saves import kill_during_saves
from program_harness import ProgramRun, loader_settings

ESC = b"\x1b"
ENTER = b"\r"
SEED = 20261224


class KilledSaves(unittest.TestCase):
    def setUp(self):
        self.run_ = ProgramRun("tickgfx")

    def tearDown(self):
        self.run_.close()

    def test_a_killed_save_leaves_the_old_file_or_the_new_one_whole(self):
        self.run_.write("TICKGFX.INI", loader_settings("LOGO", "1", "0", "0"))
        # Round i types a new pause factor and leaves with Esc.
        rounds = kill_during_saves(self, self.run_, "TICKGFX.INI",
                                   lambda i: (b"s" + str(i + 1).encode() + ENTER + ESC,
                                              loader_settings("LOGO", "1", str(i + 1), "0")),
                                   rounds=300, seed=SEED)
        print(f"tickgfx, 300 rounds (seed {SEED}): {rounds}")


if __name__ == "__main__":
    unittest.main()
