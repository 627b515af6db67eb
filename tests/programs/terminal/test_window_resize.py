"""Window resizes during line entry and during a bitmap run: the screen is drawn again as it
was, clipped while the window is smaller, whole once it is 80 by 25 again; a run's frames are
not touched."""

import os
import shlex
import shutil
import tempfile
import time
import unittest

from program_harness import (FakePort, bitmap_frames, graphics_frame, loader_settings,
                             numbered_bitmap)
from pty_terminal import PtyTerminal
from tmux_harness import Pane, needs_tmux, program_path

PARAMETERS = b"".join(str(v).encode() + b"\r\n" for v in [1] + list(range(1, 19)))
# Smaller, larger, and narrower but taller than the screen.
SIZES = [(50, 12), (120, 40), (60, 30)]


class ResizesDuringARun(unittest.TestCase):
    def test_many_resizes_leave_the_frames_unchanged(self):
        rows = 500
        data = numbered_bitmap(rows)
        port = FakePort()
        self.addCleanup(port.close)
        folder = tempfile.mkdtemp(prefix="tick-resize-")
        self.addCleanup(shutil.rmtree, folder, True)
        for name, content in (("TICKGFX.INI", loader_settings("PIC", "1", "3", "0")),
                              ("PIC.bmp", data)):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)
        terminal = PtyTerminal([program_path("TICKGFX")], folder,
                               {"PATH": "/usr/bin:/bin", "TICK_COM1": port.path})
        self.addCleanup(terminal.close)
        terminal.wait_for_output("Enter")
        terminal.type(b"\r")
        resizes = 0
        while len(port.received_now()) < 4 * rows and terminal.process.poll() is None:
            terminal.resize(20 + resizes % 10, 70 + resizes % 20)
            resizes += 1
            time.sleep(0.003)
        terminal.resize(25, 80)
        self.assertGreater(resizes, 10)
        self.assertEqual(port.received(), bitmap_frames(data, 0, rows))
        self.assertIsNone(terminal.process.poll())


@needs_tmux
class WindowResize(unittest.TestCase):
    def start(self, command, files, port):
        """`command` ends with the program's name."""
        self.addCleanup(port.close)
        folder = tempfile.mkdtemp(prefix="tick-resize-")
        self.addCleanup(shutil.rmtree, folder, True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        program = program_path(command.split()[-1].upper())
        pane = Pane(command.replace(command.split()[-1], shlex.quote(program)), cwd=folder,
                    env={"TICK_COM1": port.path})
        self.addCleanup(pane.close)
        return pane

    def wait_for_rows(self, pane, rows, deadline=10.0):
        """The pane's rows once they are `rows` (or the deadline passed)."""
        end = time.monotonic() + deadline
        while True:
            shown = pane.rows()[:len(rows)]
            if shown == rows or time.monotonic() > end:
                return shown
            time.sleep(0.05)

    def resize_and_back(self, pane):
        """Each size in turn, then 80 by 25 again: the pane shows what it showed before."""
        before = pane.rows(), pane.cursor()
        for columns, rows in SIZES:
            with self.subTest(size=(columns, rows)):
                pane._tmux("resize-window", "-x", str(columns), "-y", str(rows))
                # What fits of the screen, from its top-left corner.
                fitting = [row[:columns].rstrip() for row in before[0][:min(rows, 25)]]
                self.assertEqual(self.wait_for_rows(pane, fitting), fitting)
                pane._tmux("resize-window", "-x", "80", "-y", "25")
                self.assertEqual(self.wait_for_rows(pane, before[0]), before[0])
                self.assertEqual(pane.cursor(), before[1])

    # Each moment starts a program, brings it to the moment and gives its pane and a check of
    # what follows the resizes; with `piped` the keys come from a pipe that stays open.

    def line_entry(self, piped):
        command = "tickset" if not piped else "{ printf 1; sleep 60; } | tickset"
        pane = self.start(command, {"TICKSET.INI": PARAMETERS}, FakePort())
        if not piped:
            pane.wait_for_text("COM порта")
            pane.send_keys("1", literal=True)
        pane.wait_for_text("№1:")
        if piped:
            return pane, lambda: None
        pane.send_keys("12345", literal=True)
        pane.send_keys("Left", "Left")
        pane.wait_for_text("12345")
        time.sleep(0.2)
        row, column, shown = pane.cursor()
        self.assertEqual((column, shown), (pane.rows()[row - 1].index("12345") + 4, True))

        def goes_on():
            # The entry goes on where it was: the next key overwrites the digit under the cursor.
            pane.send_keys("9", literal=True)
            pane.wait_for_text("12395")
        return pane, goes_on

    def bitmap_run(self, piped):
        # Two rows with a pause of 4 s after each: the progress line stands still meanwhile.
        port = FakePort()
        data = bytes(62) + bytes([0x81, 0, 0, 0, 0x42, 0, 0, 0])
        command = "tickgfx" if not piped else "{ printf '\\r'; sleep 60; } | tickgfx"
        pane = self.start(command, {"TICKGFX.INI": loader_settings("PIC", "1", "4000", "7"),
                                    "PIC.bmp": data}, port)
        if not piped:
            pane.wait_for_text("Enter")
            pane.send_keys("Enter")
        pane.wait_for_text("Загружается байт: 0")
        time.sleep(0.3)

        def goes_on():
            self.assertEqual(pane.rows()[0], "Загружается байт: 0")
            pane.wait_for_text("Загружается байт: 1")
            pane.wait_for_text("Enter")  # the menu again after the run
            self.assertEqual(port.received(), graphics_frame(7, 0x42) + graphics_frame(8, 0x81))
        return pane, goes_on

    def test_the_screen_is_drawn_again_at_each_moment(self):
        for moment in (self.line_entry, self.bitmap_run):
            for piped in (False, True):
                with self.subTest(moment=moment.__name__, piped=piped):
                    pane, goes_on = moment(piped)
                    self.resize_and_back(pane)
                    goes_on()

if __name__ == "__main__":
    unittest.main()
