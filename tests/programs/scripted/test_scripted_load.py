"""tickgfx --load as a script runs it: the bytes of the menu's load, every refusal before the
first byte, the exit statuses, a port held by another program, the end signals."""

import os
import signal
import subprocess
import unittest

from bmp_file import bmp_file
from program_harness import graphics_frame, loader_settings, numbered_bitmap, program_path
from scripted_runs import ScriptRun, interrupt, with_terminal_stderr

ENTER_ESC = b"\r\x1b"
LOGO_ROWS = [0x18, 0x3C, 0x7E, 0xFF, 0xDB, 0x99, 0x81, 0x00,
             0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80]


def frames_of(data, offset=0):
    """The frames that a load of `data` at a whole offset sends."""
    length = len(data)
    return b"".join(graphics_frame(offset + n, data[length - 4 * n - 4])
                    for n in range((length - 62) // 4))


class ScriptedLoad(unittest.TestCase):
    def setUp(self):
        self.run_ = ScriptRun("tickgfx")
        self.addCleanup(self.run_.close)

    def received(self):
        """What both ports received since the last call."""
        got = (self.run_.com1.received(), self.run_.com2.received())
        seen = getattr(self, "_seen", (0, 0))
        self._seen = (len(got[0]), len(got[1]))
        return got[0][seen[0]:] + got[1][seen[1]:]

    def test_the_bytes_are_those_of_the_menus_load(self):
        # (bitmap, port, pause, offset): an offset with a fraction rounds per row.
        cases = [
            (bmp_file(LOGO_ROWS), "1", "0", "1000"),
            (numbered_bitmap(40), "2", "3", "0.5"),
            (numbered_bitmap(5) + b"\x07\x08", "1", "-1", "255.5"),
        ]
        for data, port, pause, offset in cases:
            with self.subTest(port=port, offset=offset):
                self.run_.write("PIC.bmp", data)
                self.run_.write("TICKGFX.INI", loader_settings("PIC", port, pause, offset))
                done = self.run_.run(ENTER_ESC)
                self.assertEqual(done.returncode, 0, done.stdout)
                menu = self.received()
                self.assertGreater(len(menu), 0)
                # The settings alone, the options alone (the settings then not read at all),
                # and the bitmap through standard input.
                options = ["--port", port, "--pause", pause, "--offset", offset]
                self.run_.write("OTHER.INI", loader_settings("PIC", port, pause, offset))
                forms = [(["--load"], b"", b"any"),
                         (["--load", "PIC.bmp", *options], b"", b"not settings"),
                         (["--load", "-", *options], data, b"not settings"),
                         (["--load", "--settings", "OTHER.INI"], b"", b"not settings")]
                for arguments, stdin, ini in forms:
                    if ini != b"any":
                        self.run_.write("TICKGFX.INI", ini)
                    done = self.run_.script(*arguments, stdin=stdin)
                    self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"", b""),
                                     arguments)
                    self.assertEqual(self.received(), menu, arguments)
                self.assertEqual(self.run_.read("TICKGFX.INI"), b"not settings")

    def test_what_the_load_would_fail_on_is_refused_before_the_first_byte(self):
        self.run_.write("PIC.bmp", numbered_bitmap(2))
        self.run_.write("SHORT.bmp", bytes(65))
        self.run_.write("NOT-A-PORT", b"")
        whole = ["--port", "1", "--pause", "0", "--offset", "0"]
        # (arguments, status, the line on standard error)
        cases = [
            (["--load", "NONE.bmp", *whole], 53, "tickgfx: NONE.bmp: File not found"),
            # The name is used as given: no other letter case is looked for.
            (["--load", "pic.bmp", *whole], 53, "tickgfx: pic.bmp: File not found"),
            (["--load", "--settings", "NONE.INI"], 53, "tickgfx: NONE.INI: File not found"),
            (["--load", "PIC.bmp", "--port", "1"], 2,
             "tickgfx: --offset and --pause not given, and there is no TICKGFX.INI here to "
             "take them from"),
            (["--load", "PIC.bmp", "--port", "/dev/tick-absent", "--offset", "0", "--pause", "0"],
             68, "tickgfx: /dev/tick-absent: Device unavailable (absent)"),
            (["--load", "PIC.bmp", "--port", "NOT-A-PORT", "--offset", "0", "--pause", "0"], 68,
             "tickgfx: NOT-A-PORT: Device unavailable (not a serial device)"),
            (["--load", "PIC.bmp", "--port", "3", "--offset", "0", "--pause", "0"], 52,
             "tickgfx: port 3: Bad file name or number (only ports 1 and 2 exist)"),
            # From the menu the first row would go out before the second failed.
            (["--load", "PIC.bmp", "--port", "1", "--offset", "65535", "--pause", "0"], 5,
             "tickgfx: PIC.bmp: row 1 to address 65536: Illegal function call"),
            (["--load", "PIC.bmp", "--port", "1", "--offset", "-3E+09", "--pause", "0"], 6,
             "tickgfx: PIC.bmp: row 0 to address -3000000000: Overflow"),
            (["--load", "SHORT.bmp", *whole], 1,
             "tickgfx: SHORT.bmp: nothing to load: 65 bytes, and the first row ends at byte 66"),
            (["--load", "PIC.bmp", "--port", "1", "--offset", "65537", "--pause", "0"], 2,
             "tickgfx: --offset needs a number up to 65536, not '65537'"),
            (["--load", "PIC.bmp", *whole, "--pause", "fast"], 2,
             "tickgfx: --pause needs a number, not 'fast'"),
            (["--load", "PIC.bmp", "SHORT.bmp", *whole], 2,
             "tickgfx: --load takes one BITMAP at most"),
            (["--load", *whole, "--speed", "3"], 2, "tickgfx: unknown option '--speed'"),
            (["--load", *whole, "--wait"], 2, "tickgfx: --wait needs a value"),
        ]
        for arguments, status, line in cases:
            with self.subTest(arguments=arguments):
                done = self.run_.script(*arguments)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(done.stdout, b"")
                lines = done.stderr.decode().splitlines()
                self.assertEqual(lines[0], line)
                self.assertEqual(lines[1:], ["Try 'tickgfx --help'."] if status == 2 else [])
                self.assertEqual(self.received(), b"")
        self.assertEqual(self.run_.files(), ["NOT-A-PORT", "PIC.bmp", "SHORT.bmp"])

    def test_a_dry_run_opens_no_port_and_shows_the_rows_the_time_and_the_line(self):
        self.run_.write("LOGO.bmp", bmp_file(LOGO_ROWS[:4]))
        done = self.run_.script("--load", "LOGO.bmp", "--port", "/dev/tick-absent", "--offset",
                                "10", "--pause", "10", "--dry-run")
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        lines = done.stdout.decode().splitlines()
        self.assertEqual(lines[:5], ["row 0, address 10, data E7", "row 1, address 11, data C3",
                                     "row 2, address 12, data 81", "row 3, address 13, data 00",
                                     "4 rows, 10 ms a row, 40 ms in all"])
        self.assertEqual(lines[6:], ["address 10", "        |", "bit 0   ●●●·", "bit 1   ●●··",
                                     "bit 2   ●···", "bit 3   ····", "bit 4   ····",
                                     "bit 5   ●···", "bit 6   ●●··", "bit 7   ●●●·"])
        self.assertEqual(self.received(), b"")

    def test_standard_input_keeps_what_the_loader_reads_of_a_long_one(self):
        # More than the 65536 rows that a load sends: only the end of the input counts.
        data = numbered_bitmap(65536 + 1000)
        done = self.run_.script("--load", "-", "--port", "1", "--offset", "0", "--pause", "0",
                                "--dry-run", stdin=data)
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.decode().splitlines()
        length = len(data)
        for n in (0, 1, 65535):
            self.assertEqual(lines[n], f"row {n}, address {n}, data "
                                       f"{data[length - 4 * n - 4] ^ 0xFF:02X}")
        self.assertTrue(lines[65536].startswith("65536 rows, "))

    def test_a_cyrillic_name_with_any_extension(self):
        self.run_.write("Курс.рис", bmp_file(LOGO_ROWS))
        done = self.run_.script("--load", "Курс.рис", "--port", "1", "--offset", "0", "--pause",
                                "0")
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertEqual(self.received(), frames_of(bmp_file(LOGO_ROWS)))

    def test_a_port_held_by_another_program(self):
        data = numbered_bitmap(300)
        self.run_.write("PIC.bmp", data)
        load = ["--load", "PIC.bmp", "--port", "1", "--offset", "0"]
        first = self.run_.start(*load, "--pause", "5")
        self.run_.wait_for_bytes(8)
        held = self.run_.script(*load, "--pause", "0")
        self.assertEqual(held.returncode, 68)
        self.assertEqual(held.stderr.decode(),
                         "tickgfx: port 1 (%s): Device unavailable (held by another program)\n"
                         % self.run_.com1.path)
        waited = self.run_.script(*load, "--pause", "0", "--wait", "60")
        self.assertEqual((waited.returncode, waited.stderr), (0, b""))
        first.communicate(timeout=60)
        self.assertEqual(first.returncode, 0)
        # One load after the other, each whole.
        self.assertEqual(self.received(), frames_of(data) * 2)

    def test_two_loads_started_at_once(self):
        data = numbered_bitmap(200)
        self.run_.write("PIC.bmp", data)
        load = ["--load", "PIC.bmp", "--port", "1", "--offset", "0", "--pause", "2"]
        for wait, statuses, loads in (([], [0, 68], 1), (["--wait", "60"], [0, 0], 2)):
            with self.subTest(wait=wait):
                both = [self.run_.start(*load, *wait) for _ in range(2)]
                self.assertEqual(sorted(p.wait(timeout=60) for p in both), statuses)
                for p in both:
                    p.communicate()
                self.assertEqual(self.received(), frames_of(data) * loads)

    def test_a_port_that_goes_away_during_the_load(self):
        self.run_.write("PIC.bmp", numbered_bitmap(1000))
        load = self.run_.start("--load", "PIC.bmp", "--port", "1", "--offset", "0", "--pause",
                               "5")
        self.run_.wait_for_bytes(8)
        self.run_.com1.unplug()
        _, err = load.communicate(timeout=30)
        self.assertEqual(load.returncode, 57)
        self.assertEqual(err.decode(), "tickgfx: port 1 (%s): Device I/O error\n"
                         % self.run_.com1.path)

    def test_an_end_signal_ends_the_load_between_two_frames(self):
        data = numbered_bitmap(1000)
        self.run_.write("PIC.bmp", data)
        for number, name in ((signal.SIGINT, "SIGINT (Ctrl+C)"), (signal.SIGTERM, "SIGTERM")):
            with self.subTest(signal=name):
                load = self.run_.start("--load", "PIC.bmp", "--port", "1", "--offset", "0",
                                       "--pause", "5")
                self.run_.wait_for_bytes(len(self.run_.com1.received_now()) + 20)
                status, out, err = interrupt(load, number)
                self.assertEqual((status, out), (128 + number, b""))
                got = self.received()
                # Every frame that was sent arrived whole, and the line says how many.
                self.assertEqual(got, frames_of(data)[:len(got)])
                self.assertEqual(err.decode(), f"tickgfx: ended by {name} after "
                                               f"{len(got) // 4} of 1000 rows sent\n")

    def test_progress_only_on_a_terminal(self):
        self.run_.write("LOGO.bmp", bmp_file(LOGO_ROWS))
        command = [program_path("tickgfx"), "--load", "LOGO.bmp", "--port", "1", "--offset",
                   "100", "--pause", "10"]
        status, out, shown = with_terminal_stderr(command, self.run_.folder,
                                                  self.run_.environment())
        self.assertEqual((status, out), (0, b""))
        text = shown.decode()
        self.assertIn(f"\rLOGO.bmp to port 1 ({self.run_.com1.path}): row 1 of 16, 160 ms left",
                      text)
        self.assertTrue(text.endswith(f"\rLOGO.bmp: 16 rows loaded to port 1 "
                                      f"({self.run_.com1.path}), addresses 100 to 115\r\n"), text)
        status, out, shown = with_terminal_stderr(command + ["--quiet"], self.run_.folder,
                                                  self.run_.environment())
        self.assertEqual((status, out, shown), (0, b"", b""))
        self.assertEqual(self.received(), frames_of(bmp_file(LOGO_ROWS), 100) * 2)


if __name__ == "__main__":
    unittest.main()
