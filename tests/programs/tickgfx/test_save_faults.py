"""tickgfx's save on Esc with one of its file calls made to fail by the fault shim."""

import unittest

from program_harness import ProgramRun, fault_environment, loader_settings

ESC = b"\x1b"
ENTER = b"\r"
OLD = loader_settings("LOGO", "1", "5", "0")
NEW = loader_settings("LOGO", "1", "9", "0")


class SaveFaults(unittest.TestCase):
    def setUp(self):
        self.run_ = ProgramRun("tickgfx")

    def tearDown(self):
        self.run_.close()

    def test_a_failing_step_is_reported_and_the_file_is_whole(self):
        # As for tickset: open 1 is the read at start, open 3 creates the temporary file and
        # fsync 1 flushes it.
        cases = [
            ("write:1:ENOSPC", 61, b"Disk full", OLD),
            ("fsync:1:EIO", 57, b"Device I/O error", OLD),
            # In place, since the folder takes no new file: the old file was cut.
            ("open:3:EACCES,write:1:EIO", 57, b"Device I/O error", b""),
        ]
        for rules, status, message, content in cases:
            with self.subTest(rules=rules):
                self.run_.write("TICKGFX.INI", OLD)
                done = self.run_.run(b"s9" + ENTER + ESC, env=fault_environment(rules))
                self.assertEqual(done.returncode, status, done.stdout)
                self.assertIn(message + b" in module TICKGFXR", done.stdout)
                self.assertEqual(self.run_.read("TICKGFX.INI"), content)
                self.assertEqual(self.run_.files(), ["TICKGFX.INI"])


if __name__ == "__main__":
    unittest.main()
