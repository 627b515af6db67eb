"""tickgfx bitmap runs with redirected keys: which bytes of the file go to which address."""

import os
import signal
import subprocess
import time
import unittest

from bmp_file import bmp_file
from cases import slow
from program_harness import (PROGRESS, ProgramRun, graphics_frame, loader_settings,
                             output_lines, progress_rows)

ENTER = b"\r"
ESC = b"\x1b"


def numbered_file(length):
    """A file whose bytes tell their offsets apart, so a frame shows which byte it carried."""
    return bytes((7 * offset + 3) % 256 for offset in range(length))


class RowStreaming(unittest.TestCase):
    def setUp(self):
        self.run_ = ProgramRun("tickgfx")

    def tearDown(self):
        self.run_.close()

    def load(self, data, offset="0", pause="0", port="1", keys=ENTER, timeout=30):
        self.run_.write("TICKGFX.INI", loader_settings("PIC", port, pause, offset))
        self.run_.write("PIC.bmp", data)
        done = self.run_.run(keys, timeout=timeout)
        return done, self.run_.com1.received(), self.run_.com2.received()

    def test_every_fourth_byte_from_the_end_goes_to_the_next_address(self):
        # (file length, load offset, (address, file offset) of each frame sent, exit status)
        cases = [
            (70, "100", [(100, 66), (101, 62)], 0),
            (66, "0", [(0, 62)], 0),
            (65, "0", [], 0),
            (62 + 4 * 5, "0.5", [(0, 78), (2, 74), (2, 70), (4, 66), (4, 62)], 0),
            (70, "255.5", [(256, 66), (256, 62)], 0),
            # An address outside 0..65535 sends nothing of its frame; the frames before stay.
            (70, "65535", [(65535, 66)], 5),
            (70, "65536", [], 5),
            (70, "-10", [], 5),
        ]
        for length, offset, frames, status in cases:
            with self.subTest(length=length, offset=offset):
                data = numbered_file(length)
                before = len(self.run_.com1.received())
                done, com1, _ = self.load(data, offset)
                self.assertEqual(done.returncode, status, done.stdout)
                expected = b"".join(graphics_frame(a, data[at]) for a, at in frames)
                self.assertEqual(com1[before:], expected)
                # The failing row's progress line is shown before its frame fails.
                shown = len(frames) + (1 if status else 0)
                self.assertEqual(progress_rows(done), list(range(shown)))
                if status:
                    report = done.stdout.index(b"\r\nIllegal function call in module TICKGFXR")
                    self.assertGreater(report, done.stdout.rindex(PROGRESS.encode("cp866")))
                else:
                    self.assertNotIn(b" in module TICKGFXR", done.stdout)

    def test_bitmap_bytes_travel_inverted(self):
        data = bytes(62) + bytes([15, 0xAA, 0xAA, 0xAA, 0, 0x55, 0x55, 0x55])
        done, com1, _ = self.load(data, "7")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(com1, bytes([0, 0, 7, 255, 0, 0, 8, 240]))

    def test_at_most_65536_rows(self):
        for extra_rows in (0, 3):
            with self.subTest(extra_rows=extra_rows):
                data = numbered_file(62 + 4 * (65536 + extra_rows))
                before = len(self.run_.com1.received())
                done, com1, _ = self.load(data, pause="-1", timeout=300)
                self.assertEqual(done.returncode, 0, done.stdout[-300:])
                length = len(data)
                expected = b"".join(graphics_frame(row, data[length - 4 * row - 4])
                                    for row in range(65536))
                # Compared by length first, so that a failure does not print a megabyte.
                self.assertEqual(len(com1) - before, len(expected))
                self.assertTrue(com1[before:] == expected)
                rows = progress_rows(done)
                self.assertEqual(len(rows), 65536)
                self.assertEqual(rows[-1], 65535)

    def test_a_bitmap_arrives_top_row_first(self):
        rows = [0x18, 0x3C, 0x7E, 0xFF, 0xDB, 0x99, 0x81, 0x00,
                0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80]
        done, com1, com2 = self.load(bmp_file(rows), "1000")
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(com1, b"".join(graphics_frame(1000 + n, row)
                                        for n, row in enumerate(rows)))
        self.assertEqual(com2, b"")
        self.assertEqual(progress_rows(done), list(range(16)))
        # The menu is drawn again after the run; the run wrote nothing.
        self.assertEqual(output_lines(done).count("Порт: COM 1 "), 2)
        self.assertEqual(self.run_.read("PIC.bmp"), bmp_file(rows))
        self.assertEqual(self.run_.files(), ["PIC.bmp", "TICKGFX.INI"])

    def test_port_number_chooses_the_link(self):
        data = numbered_file(70)
        frames = graphics_frame(0, data[66]) + graphics_frame(1, data[62])
        # (port number, bitmap length, status, COM1 bytes, COM2 bytes, progress rows shown)
        cases = [
            ("1", 70, 0, frames, b"", [0, 1]),
            ("2", 70, 0, b"", frames, [0, 1]),
            ("3", 70, 52, b"", b"", [0]),
            ("1.5", 66, 52, b"", b"", [0]),
            ("3", 65, 0, b"", b"", []),
        ]
        for port, length, status, com1, com2, shown in cases:
            with self.subTest(port=port, length=length):
                before = (len(self.run_.com1.received()), len(self.run_.com2.received()))
                done, got1, got2 = self.load(data[:length], port=port)
                self.assertEqual(done.returncode, status, done.stdout)
                self.assertEqual((got1[before[0]:], got2[before[1]:]), (com1, com2))
                self.assertEqual(progress_rows(done), shown)
                if status:
                    report = done.stdout.index(b"\r\nBad file name or number in module TICKGFXR")
                    self.assertGreater(report, done.stdout.rindex(PROGRESS.encode("cp866")))

    def test_the_pause_follows_every_row(self):
        # A lower bound only: the pause factor 5 is at least 5 ms after each of 100 rows.
        data = numbered_file(62 + 4 * 100)
        start = time.monotonic()
        done, com1, _ = self.load(data, pause="5")
        elapsed = time.monotonic() - start
        self.assertEqual(done.returncode, 0)
        self.assertEqual(len(com1), 400)
        self.assertGreaterEqual(elapsed, 100 * 0.005)

    @slow
    def test_a_pause_too_long_to_count_still_ends(self):
        # Beyond 2^24 passes a single-precision counter stops growing: the pause is cut there.
        start = time.monotonic()
        done, com1, _ = self.load(numbered_file(66), pause="1E+30", timeout=120)
        elapsed = time.monotonic() - start
        self.assertEqual(done.returncode, 0)
        self.assertEqual(len(com1), 4)
        self.assertGreaterEqual(elapsed, 2 ** 24 / 1e6)

    def test_redirected_keys_are_not_read_during_a_run(self):
        # A byte 3 is no break here: it waits for the menu, which ignores it like any other.
        done, com1, com2 = self.load(numbered_file(62 + 4 * 20), keys=ENTER + b"\x032" + ESC)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(len(com1), 4 * 20)
        self.assertEqual(self.run_.read("TICKGFX.INI"), loader_settings("PIC", "2", "0", "0"))

    def test_an_end_signal_during_a_run_ends_it_between_frames(self):
        data = numbered_file(62 + 4 * 1000)
        settings = loader_settings("PIC", "1", "10", "0")
        self.run_.write("TICKGFX.INI", settings)
        self.run_.write("PIC.bmp", data)
        program = subprocess.Popen([self.run_.program], cwd=self.run_.folder,
                                   env=self.run_.environment(),
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   start_new_session=True)
        program.stdin.write(ENTER)
        program.stdin.flush()
        shown = b""
        while (PROGRESS + " 5 ").encode("cp866") not in shown:
            chunk = os.read(program.stdout.fileno(), 4096)
            self.assertTrue(chunk, "the run did not start")
            shown += chunk
        program.send_signal(signal.SIGTERM)
        program.communicate(timeout=20)
        self.assertEqual(program.returncode, 128 + signal.SIGTERM)
        received = self.run_.com1.received()
        self.assertEqual(len(received) % 4, 0, "a frame was cut")
        self.assertGreater(len(received), 0)
        self.assertLess(len(received), 4 * 1000)
        self.assertEqual(received, b"".join(graphics_frame(n, data[len(data) - 4 * n - 4])
                                            for n in range(len(received) // 4)))
        self.assertEqual(self.run_.read("TICKGFX.INI"), settings)


if __name__ == "__main__":
    unittest.main()
