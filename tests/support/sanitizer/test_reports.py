"""The sanitized build reports each fault of the probe to a file, whether the probe runs on a
pipe or on a terminal, and the probe's own output carries nothing of the report."""

import os
import re
import shlex
import shutil
import signal
import subprocess
import tempfile
import unittest

from tmux_harness import Pane, needs_tmux, program_path

# (fault, what the report says)
FAULTS = [
    ("overflow", "heap-buffer-overflow"),
    ("leak", "detected memory leaks"),
    ("arithmetic", "signed integer overflow"),
]


class Reports(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tick-reports-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def options(self):
        """The test's sanitizer options, with the reports going to this test's folder instead
        of the run's, where they would fail the run."""
        options = {}
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            given = os.environ.get(name)
            self.assertIsNotNone(given, f"{name} is not set: run through ctest")
            self.assertIn("log_path=", given)
            options[name] = re.sub(r"log_path=[^:]*", f"log_path={self.folder}/probe", given)
        return options

    def report(self):
        """The text of the one report in the folder."""
        names = os.listdir(self.folder)
        self.assertEqual(len(names), 1, names)
        with open(os.path.join(self.folder, names[0])) as f:
            return f.read()

    def test_a_fault_on_a_pipe_aborts_into_a_report(self):
        for fault, said in FAULTS:
            with self.subTest(fault=fault):
                done = subprocess.run([program_path("SANITIZER_PROBE"), fault],
                                      env={**os.environ, **self.options()},
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(done.returncode, -signal.SIGABRT)
                self.assertEqual(done.stdout, b"probe ready\r\n")
                self.assertEqual(done.stderr, b"")
                self.assertIn(said, self.report())
                for name in os.listdir(self.folder):
                    os.remove(os.path.join(self.folder, name))

    @needs_tmux
    def test_a_fault_on_a_terminal_aborts_into_a_report(self):
        for fault, said in FAULTS:
            with self.subTest(fault=fault):
                command = shlex.quote(program_path("SANITIZER_PROBE")) + " " + fault
                with Pane(command, env=self.options()) as pane:
                    self.assertEqual(pane.wait_for_status(deadline=60), 128 + signal.SIGABRT)
                    screen = pane.capture()
                self.assertTrue(screen.startswith("probe ready\n"), screen)
                self.assertIn(said, self.report())
                self.assertNotIn(said, screen)
                for name in os.listdir(self.folder):
                    os.remove(os.path.join(self.folder, name))


if __name__ == "__main__":
    unittest.main()
