"""tickset's save on Esc with one of its file calls made to fail by the fault shim: the failure's
report and status, what the settings file holds, and no temporary file left behind."""

import unittest

from program_harness import ProgramRun, fault_environment, settings_file

ESC = b"\x1b"
ENTER = b"\r"


def parameters(first):
    """A TICKSET.INI with `first` as parameter №1."""
    return settings_file(["1", first] + [str(k) for k in range(2, 19)])


OLD = parameters("0")
NEW = parameters("7")


class SaveFaults(unittest.TestCase):
    def setUp(self):
        self.run_ = ProgramRun("tickset")

    def tearDown(self):
        self.run_.close()

    def test_a_failing_step_is_reported_and_the_file_is_whole(self):
        # The calls on files are counted: the read at start is open 1 and close 1; the save looks
        # at the old file (lstat 1), opens it as the check that it may be written (open 2),
        # creates the temporary file (open 3), writes it (write 1), flushes it (fsync 1), renames
        # it over the old file (rename 1) and flushes the folder (fsync 2).
        cases = [
            ("open:2:EACCES", 75, b"Path/File access error", OLD),
            ("open:3:ENOSPC", 61, b"Disk full", OLD),
            ("write:1:ENOSPC", 61, b"Disk full", OLD),
            ("write:1:short,write:2:EIO", 57, b"Device I/O error", OLD),
            ("fsync:1:EIO", 57, b"Device I/O error", OLD),
            ("rename:1:EACCES", 75, b"Path/File access error", OLD),
            # After the rename the new content is in place, but may not last.
            ("fsync:2:EIO", 57, b"Device I/O error", NEW),
            # A folder that takes no new file: the old file is written in place, and a failure
            # part way leaves what was written of the new content.
            ("open:3:EACCES", 0, None, NEW),
            ("open:3:EACCES,write:1:short,write:2:ENOSPC", 61, b"Disk full", NEW[:len(NEW) // 2]),
        ]
        for rules, status, message, content in cases:
            with self.subTest(rules=rules):
                self.run_.write("TICKSET.INI", OLD)
                done = self.run_.run(b"17" + ENTER + ESC, env=fault_environment(rules))
                self.assertEqual(done.returncode, status, done.stdout)
                if message:
                    self.assertIn(message + b" in module TICKSET2", done.stdout)
                self.assertEqual(self.run_.read("TICKSET.INI"), content)
                self.assertEqual(self.run_.files(), ["TICKSET.INI"])


if __name__ == "__main__":
    unittest.main()
