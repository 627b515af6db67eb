"""The terminal's write path: standard streams that are closed, a terminal that takes its
output slowly or not at all, and a terminal that goes away."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from program_harness import FakePort, bitmap_frames, loader_settings, numbered_bitmap
from pty_terminal import PtyTerminal, processor_ticks
from tmux_harness import Pane, needs_tmux, program_path

ROWS = 20


class TerminalOutput(unittest.TestCase):
    def setUp(self):
        self.port = FakePort()
        self.addCleanup(self.port.close)
        self.folder = tempfile.mkdtemp(prefix="tick-output-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.settings = loader_settings("PIC", "1", "0", "0")
        self.bitmap = numbered_bitmap(ROWS)
        self.write("TICKGFX.INI", self.settings)
        self.write("PIC.bmp", self.bitmap)
        self.env = {"PATH": "/usr/bin:/bin", "TICK_COM1": self.port.path}

    def write(self, name, data):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def frames(self, count):
        return bitmap_frames(self.bitmap, 0, count)

    def test_closed_standard_streams_take_nothing_else_over(self):
        # A closed stream must not become the next file opened (the port, the bitmap, the
        # settings), nor the keys come from one; without standard input there are no keys,
        # as at the end of redirected ones. (shell redirections, keys, frames sent)
        cases = [
            (">&-", b"\r\x1b", ROWS),
            ("2>&-", b"\r\x1b", ROWS),
            (">&- 2>&-", b"\r\x1b", ROWS),
            ("<&-", None, 0),
            ("<&- >&-", None, 0),
            ("<&- >&- 2>&-", None, 0),
        ]
        program = program_path("TICKGFX")
        for redirections, keys, rows in cases:
            with self.subTest(redirections=redirections):
                before = len(self.port.received())
                done = subprocess.run(["sh", "-c", f"exec '{program}' {redirections}"],
                                      input=keys, cwd=self.folder, env=self.env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      timeout=20, start_new_session=True)
                self.assertEqual(done.returncode, 0)
                self.assertEqual(self.port.received()[before:], self.frames(rows))
                self.assertEqual(self.read("PIC.bmp"), self.bitmap)
                self.assertEqual(self.read("TICKGFX.INI"), self.settings)
                self.assertEqual(sorted(os.listdir(self.folder)), ["PIC.bmp", "TICKGFX.INI"])

    def test_an_output_whose_reader_is_gone_is_ignored(self):
        before = len(self.port.received())
        program = subprocess.Popen([program_path("TICKGFX")], cwd=self.folder, env=self.env,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   start_new_session=True)
        program.stdout.close()
        program.communicate(b"\r\x1b", timeout=20)
        self.assertEqual(program.returncode, 0)
        self.assertEqual(self.port.received()[before:], self.frames(ROWS))
        self.assertEqual(self.read("TICKGFX.INI"), self.settings)

    @needs_tmux
    def test_a_slow_terminal_gets_every_screen_update(self):
        # What the menu shows after COM2 is chosen, on a terminal that takes everything at once.
        with Pane(program_path("TICKGFX"), cwd=self.folder, env=self.env) as pane:
            pane.wait_for_text("Enter")
            pane.send_keys("2", literal=True)
            pane.wait_for_text("COM 2")
            expected = pane.rows(), pane.cursor()
        # The same, while the terminal's reader is paused and resumed, and standard output
        # (as a program sharing it may leave it) non-blocking or not: the writes meet EAGAIN or
        # wait, and are cut short; the bytes the terminal gets, replayed, show the same.
        for nonblocking in (False, True):
            with self.subTest(nonblocking=nonblocking):
                terminal = PtyTerminal([program_path("TICKGFX")], self.folder, self.env,
                                       nonblocking=nonblocking)
                self.addCleanup(terminal.close)
                terminal.wait_for_output("Enter")
                terminal.hold_output()
                for round_ in range(2):
                    # Each resize repaints all of the screen: far more than the pty holds.
                    for columns in [81, 80] * 30:
                        terminal.resize(25, columns)
                        time.sleep(0.01)
                    if round_ == 0:
                        terminal.type(b"2")
                    time.sleep(0.3)
                    terminal.release_output()
                    time.sleep(0.05)  # a moment of reading, then paused again
                    terminal.hold_output()
                terminal.release_output()
                replay = os.path.join(self.folder, "replay")
                with open(replay, "wb") as f:
                    f.write(terminal.quiet_output())
                with Pane(f"stty raw -echo; cat {replay}") as pane:
                    pane.wait_for_text("COM 2")
                    time.sleep(0.3)
                    self.assertEqual((pane.rows(), pane.cursor()), expected)
                self.assertIsNone(terminal.process.poll())

    def test_end_signals_end_a_program_whose_terminal_takes_no_output(self):
        # The terminal's reader is paused for good: the program's writes find no room. One end
        # signal ends it after a bounded wait, a second one at once; the status tells which.
        for signals in ([signal.SIGTERM], [signal.SIGTERM, signal.SIGHUP]):
            with self.subTest(signals=signals):
                terminal = PtyTerminal([program_path("TICKGFX")], self.folder, self.env)
                self.addCleanup(terminal.close)
                terminal.wait_for_output("Enter")
                terminal.fill_held_output()
                for sig in signals:
                    terminal.process.send_signal(sig)
                    time.sleep(0.1)
                self.assertEqual(terminal.wait(), 128 + signals[-1])
                self.assertEqual(terminal.modes(), terminal.modes_before)
                self.assertEqual(self.read("TICKGFX.INI"), self.settings)

    def test_a_terminal_that_goes_away_ends_the_program(self):
        # (closed standard streams, the pty is the controlling terminal): without a hang-up
        # signal the keys' end tells that the terminal went away.
        cases = [((), True), ((1,), True), ((), False), ((1, 2), False)]
        for closed, controlling in cases:
            with self.subTest(closed=closed, controlling=controlling):
                terminal = PtyTerminal([program_path("TICKGFX")], self.folder, self.env,
                                       closed=closed, controlling=controlling)
                self.addCleanup(terminal.close)
                if 1 not in closed:
                    terminal.wait_for_output("Enter")
                time.sleep(0.5)
                before = len(self.port.received())
                terminal.type(b"\r")
                self.assertEqual(self.port.received()[before:], self.frames(ROWS))
                # Waiting at the menu takes no processor time.
                ticks = processor_ticks(terminal.process.pid)
                time.sleep(1.0)
                waited = (processor_ticks(terminal.process.pid) - ticks) / os.sysconf("SC_CLK_TCK")
                self.assertLess(waited, 0.3)
                terminal.hang_up()
                self.assertEqual(terminal.wait(), 129)
                self.assertEqual(self.read("TICKGFX.INI"), self.settings)


if __name__ == "__main__":
    unittest.main()
