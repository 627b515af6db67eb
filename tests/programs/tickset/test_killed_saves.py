"""tickset killed with SIGKILL at random moments of a loop of saves."""

import unittest

from killed_saves import kill_during_saves
from program_harness import ProgramRun, settings_file

ESC = b"\x1b"
ENTER = b"\r"
SEED = 20261223


def parameters(first):
    """A TICKSET.INI with `first` as parameter №1."""
    return settings_file(["1", str(first)] + [str(k) for k in range(2, 19)])


class KilledSaves(unittest.TestCase):
    def setUp(self):
        self.run_ = ProgramRun("tickset")

    def tearDown(self):
        self.run_.close()

    def test_a_killed_save_leaves_the_old_file_or_the_new_one_whole(self):
        self.run_.write("TICKSET.INI", parameters(0))
        # Round i types a new №1 and leaves with Esc.
        rounds = kill_during_saves(self, self.run_, "TICKSET.INI",
                                   lambda i: (b"1" + str(i + 1).encode() + ENTER + ESC,
                                              parameters(i + 1)),
                                   rounds=300, seed=SEED)
        print(f"tickset, 300 rounds (seed {SEED}): {rounds}")


if __name__ == "__main__":
    unittest.main()
