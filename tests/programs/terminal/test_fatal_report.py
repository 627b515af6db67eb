"""The fatal report on a terminal and with redirected streams, and the terminal afterwards."""

import os
import subprocess
import tempfile
import time
import unittest

from tmux_harness import Pane, needs_tmux, program_path

REPORT_START = "File not found in module TICKSET2 at address "
HIT_ANY_KEY = "Hit any key to return to system"


@needs_tmux
class FatalReportOnTerminal(unittest.TestCase):
    def test_missing_settings_file_reports_waits_and_ends_with_53(self):
        empty = tempfile.mkdtemp(prefix="tick-empty-")
        with Pane(program_path("TICKSET"), cwd=empty) as pane:
            pane.wait_for_text(HIT_ANY_KEY)
            rows = pane.rows()
            report = [i for i, row in enumerate(rows) if row.startswith(REPORT_START)]
            self.assertEqual(len(report), 1, rows)
            at = report[0]
            self.assertRegex(rows[at], r"at address [0-9A-F]{4}:[0-9A-F]{4}$")
            self.assertEqual(rows[at + 1], "")
            self.assertEqual(rows[at + 2], HIT_ANY_KEY)
            # It waits: still running a while later.
            time.sleep(1.0)
            self.assertFalse(pane.ended())
            pane.send_keys("q")
            self.assertEqual(pane.wait_for_status(), 53)
            rows = pane.rows()
            self.assertTrue(rows[at].startswith(REPORT_START))
            before, after = pane.stty()
            self.assertEqual(before, after)
            self.assertTrue(pane.cursor()[2])
        os.rmdir(empty)

    def test_a_key_without_a_key_text_ends_the_wait(self):
        empty = tempfile.mkdtemp(prefix="tick-empty-")
        self.addCleanup(os.rmdir, empty)
        # tmux key names, or the bytes of the key: keypad 5 without Num Lock, Esc and Tab
        for program, key, literal in [("TICKSET", "C-Up", False), ("TICKSET", "M-Enter", False),
                                      ("TICKSET", "\x1b[E", True), ("TICKGFX", "\x1b\t", True)]:
            with self.subTest(program=program, key=key), \
                    Pane(program_path(program), cwd=empty) as pane:
                pane.wait_for_text(HIT_ANY_KEY)
                time.sleep(1.0)  # past the pause, whose keys are discarded
                pane.send_keys(key, literal=literal)
                self.assertEqual(pane.wait_for_status(deadline=5), 53)

    def test_fatal_error_on_a_drawn_screen(self):
        with Pane(program_path("CONSOLE_DEMO") + " fail") as pane:
            pane.wait_for_text(HIT_ANY_KEY)
            rows = pane.rows()
            # The report follows the screen's cursor (row 24, after "bottom row of the area"),
            # scrolling the area as console output does; row 25 stays blank.
            self.assertTrue(rows[21].startswith("Device unavailable in module CONSDEMO"), rows)
            self.assertEqual(rows[22], "")
            self.assertEqual(rows[23], HIT_ANY_KEY)
            self.assertEqual(rows[24], "")
            self.assertEqual(rows[20], "bottom row of the area")
            time.sleep(1.0)  # past the pause, whose keys are discarded
            pane.send_keys("Enter")
            self.assertEqual(pane.wait_for_status(), 68)
            before, after = pane.stty()
            self.assertEqual(before, after)
            self.assertTrue(pane.cursor()[2])


class FatalReportRedirected(unittest.TestCase):
    def test_both_redirected_writes_report_to_stdout_without_waiting(self):
        empty = tempfile.mkdtemp(prefix="tick-empty-")
        run = subprocess.run([program_path("TICKSET")], cwd=empty, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20,
                             start_new_session=True)
        os.rmdir(empty)
        self.assertEqual(run.returncode, 53)
        text = run.stdout.decode("ascii")
        self.assertRegex(text, r"^\r\nFile not found in module TICKSET2 at address "
                               r"[0-9A-F]{4}:[0-9A-F]{4}\r\n$")
        self.assertNotIn(HIT_ANY_KEY, text)
        self.assertNotIn("\x1b", text)


if __name__ == "__main__":
    unittest.main()
