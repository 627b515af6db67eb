"""End signals at the moments a program can be in on its terminal: each ends it with 128 + the
signal, the terminal's modes as they were, the frames accepted delivered whole, nothing saved."""

import os
import signal
import time
import unittest

from program_harness import (FakePort, StuckPort, bitmap_frames, loader_settings,
                             numbered_bitmap)
from pty_terminal import start_in_folder
from tmux_harness import program_path

PARAMETERS = b"".join(str(v).encode() + b"\r\n" for v in [1] + list(range(1, 19)))
HIT_ANY_KEY = "Hit any key to return to system"
ROWS = 400


class EndSignals(unittest.TestCase):
    def start(self, program, files, port=None):
        """`program` on a pty in a folder of `files`, COM1 on `port` (a fresh FakePort)."""
        port = port or FakePort()
        terminal, folder = start_in_folder(self, [program_path(program.upper())], files, port,
                                           "tick-signal-")
        return terminal, port, folder

    # Each moment gives the terminal, COM1 (None where it cannot be read), the folder and its
    # files, and the first address of the frames that may have arrived (None: no frame).

    def bitmap_run(self, port=None):
        settings = loader_settings("PIC", "1", "5", "10")
        data = numbered_bitmap(ROWS)
        terminal, port, folder = self.start(
            "tickgfx", {"TICKGFX.INI": settings, "PIC.bmp": data}, port)
        terminal.wait_for_output("Enter")
        terminal.type(b"\r")
        return terminal, port, folder, {"TICKGFX.INI": settings, "PIC.bmp": data}

    def bitmap_run_under_way(self):
        """A bitmap run once ten frames have arrived."""
        terminal, port, folder, files = self.bitmap_run()
        end = time.monotonic() + 10
        while len(port.received_now()) < 4 * 10 and time.monotonic() < end:
            time.sleep(0.01)
        return terminal, port, folder, files

    def during_a_bitmap_run(self):
        return *self.bitmap_run_under_way(), 10

    def during_a_stuck_bitmap_run(self):
        port = StuckPort()
        terminal, port, folder, files = self.bitmap_run(port)
        self.assertTrue(port.wait_until_held_by(terminal.process.pid))
        time.sleep(0.2)  # the first frame waits for room by then
        return terminal, None, folder, files, None

    def during_line_entry(self):
        terminal, port, folder = self.start("tickset", {"TICKSET.INI": PARAMETERS})
        terminal.wait_for_output("COM порта")
        # COM2 chosen and a value half typed: a save would show both.
        terminal.type(b"x")
        terminal.type(b"1")
        time.sleep(0.3)
        terminal.type(b"12")
        time.sleep(0.3)
        return terminal, port, folder, {"TICKSET.INI": PARAMETERS}, None

    def during_the_wait_after_a_report(self):
        # The second row's address is past the last one: its frame fails, the first arrived.
        settings = loader_settings("PIC", "1", "0", "65535")
        data = numbered_bitmap(2)
        terminal, port, folder = self.start(
            "tickgfx", {"TICKGFX.INI": settings, "PIC.bmp": data})
        terminal.wait_for_output("Enter")
        terminal.type(b"\r")
        terminal.wait_for_output(HIT_ANY_KEY)
        time.sleep(0.7)  # past the report's pause
        return terminal, port, folder, {"TICKGFX.INI": settings, "PIC.bmp": data}, 65535

    def during_the_wait_after_a_break(self):
        terminal, port, folder, files = self.bitmap_run_under_way()
        terminal.type(b"\x03")
        terminal.wait_for_output(HIT_ANY_KEY)
        time.sleep(0.7)
        return terminal, port, folder, files, 10

    def test_each_signal_at_each_moment(self):
        moments = [self.during_a_bitmap_run, self.during_line_entry,
                   self.during_the_wait_after_a_report, self.during_the_wait_after_a_break]
        # At a moment that an end signal cannot end at once, a second one does.
        cases = [(moment, [sig]) for moment in moments
                 for sig in (signal.SIGTERM, signal.SIGHUP)]
        cases += [(self.during_a_stuck_bitmap_run, [signal.SIGTERM, signal.SIGHUP]),
                  (self.during_a_stuck_bitmap_run, [signal.SIGHUP, signal.SIGTERM])]
        for moment, signals in cases:
            with self.subTest(moment=moment.__name__, signals=signals):
                terminal, port, folder, files, first_address = moment()
                for sig in signals:
                    terminal.process.send_signal(sig)
                    time.sleep(0.1)
                self.assertEqual(terminal.wait(), 128 + signals[-1])
                self.assertEqual(terminal.modes(), terminal.modes_before)
                for name, content in files.items():
                    with open(os.path.join(folder, name), "rb") as f:
                        self.assertEqual(f.read(), content, name)
                self.assertEqual(sorted(os.listdir(folder)), sorted(files))
                if port is None:
                    continue
                received = port.received()
                if first_address is None:
                    self.assertEqual(received, b"")
                    continue
                # Whole frames, in order, from the run's first address.
                self.assertEqual(len(received) % 4, 0, "a frame was cut")
                self.assertGreater(len(received), 0)
                self.assertEqual(received, bitmap_frames(files["PIC.bmp"], first_address,
                                                         len(received) // 4))


if __name__ == "__main__":
    unittest.main()
