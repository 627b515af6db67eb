"""tickset --upload and --store as a script runs them: the bytes of Enter and of 's', the
refusals before the first byte, a held port, the end signals on a port that takes nothing."""

import fcntl
import os
import signal
import threading
import time
import unittest

from program_harness import StuckPort, parameter_file, upload_bytes
from scripted_runs import ScriptRun, interrupt

STORE = bytes([19, 0, 0])


class ScriptedUpload(unittest.TestCase):
    def setUp(self):
        self.run_ = ScriptRun("tickset")
        self.addCleanup(self.run_.close)

    def received(self):
        """What each port received since the last call."""
        got = (self.run_.com1.received(), self.run_.com2.received())
        seen = getattr(self, "_seen", (0, 0))
        self._seen = (len(got[0]), len(got[1]))
        return got[0][seen[0]:], got[1][seen[1]:]

    def test_the_bytes_are_those_of_enter_and_s(self):
        self.run_.write("TICKSET.INI", parameter_file(no13="300", no14="65535"))
        menu = self.run_.run(b"\r")
        self.assertEqual(menu.returncode, 0)
        upload = self.received()[0]
        self.assertEqual(self.run_.run(b"s").returncode, 0)
        store = self.received()[0]
        self.assertEqual(store, STORE)
        self.run_.write("OTHER.INI", parameter_file(port="2", no13="300", no14="65535"))
        # (arguments, what port 1 and port 2 receive)
        cases = [
            (["--upload"], (upload, b"")),
            (["--store"], (store, b"")),
            (["--upload", "--store"], (upload + store, b"")),
            (["--upload", "--port", "2"], (b"", upload)),
            (["--upload", "--port", self.run_.com2.path], (b"", upload)),
            (["--upload", "--settings", "OTHER.INI"], (b"", upload)),
        ]
        for arguments, ports in cases:
            with self.subTest(arguments=arguments):
                done = self.run_.script(*arguments)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"", b""))
                self.assertEqual(self.received(), ports)
        # --store with a port needs no settings file; none is ever written.
        os.remove(self.run_.path("TICKSET.INI"))
        done = self.run_.script("--store", "--port", "1")
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertEqual(self.received(), (store, b""))
        self.assertEqual(self.run_.files(), ["OTHER.INI"])

    def test_refusals_before_the_first_byte(self):
        self.run_.write("BAD5.INI", parameter_file(no5="-3"))
        self.run_.write("BIG3.INI", parameter_file(no3="3E+09"))
        self.run_.write("COM3.INI", parameter_file(port="3"))
        # (arguments, status, the first line on standard error)
        cases = [
            (["--upload"], 53, "tickset: TICKSET.INI: File not found"),
            (["--store"], 53, "tickset: TICKSET.INI: File not found"),
            (["--upload", "--settings", "BAD5.INI"], 5,
             "tickset: №5 Места временных задержек = -3: Illegal function call"),
            (["--upload", "--store", "--settings", "BIG3.INI"], 6,
             "tickset: №3 Места временных задержек = 3E+09: Overflow"),
            (["--upload", "--settings", "COM3.INI"], 52,
             "tickset: port 3: Bad file name or number (only ports 1 and 2 exist)"),
            (["--store", "--port", "/dev/tick-absent"], 68,
             "tickset: /dev/tick-absent: Device unavailable (absent)"),
            (["--upload", "--offset", "1"], 2, "tickset: unknown option '--offset'"),
            (["--store", "now"], 2, "tickset: unexpected operand 'now'"),
            (["--store", "--port="], 2, "tickset: --port needs a port number or a device"),
        ]
        for arguments, status, line in cases:
            with self.subTest(arguments=arguments):
                done = self.run_.script(*arguments)
                self.assertEqual((done.returncode, done.stdout), (status, b""), done.stderr)
                self.assertEqual(done.stderr.decode().splitlines()[0], line)
                self.assertEqual(self.received(), (b"", b""))

    def test_a_dry_run_names_each_value_and_its_frame(self):
        self.run_.write("TICKSET.INI", parameter_file(port="9", no11="300"))
        done = self.run_.script("--upload", "--store", "--dry-run", "--port", "/dev/tick-absent")
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        lines = done.stdout.decode().splitlines()
        self.assertEqual(len(lines), 19)
        self.assertEqual(lines[0], "№1 Места временных задержек = 1: 01 00 01")
        self.assertEqual(lines[10], "№11 Начало бег. строки = 300: 0B 01 2C")
        self.assertEqual(lines[17], "№18 Множитель развертки = 18: 12 00 12")
        self.assertEqual(lines[18], "store: 13 00 00")
        self.assertEqual(self.received(), (b"", b""))

    def test_a_port_held_by_another_program(self):
        self.run_.write("TICKSET.INI", parameter_file())
        holder = os.open(self.run_.com1.path, os.O_RDWR | os.O_NOCTTY)
        self.addCleanup(lambda: os.close(holder) if holder >= 0 else None)
        fcntl.flock(holder, fcntl.LOCK_EX)
        done = self.run_.script("--upload")
        self.assertEqual(done.returncode, 68)
        self.assertIn("Device unavailable (held by another program)", done.stderr.decode())
        threading.Timer(1.0, fcntl.flock, (holder, fcntl.LOCK_UN)).start()
        start = time.monotonic()
        done = self.run_.script("--upload", "--wait", "20")
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertGreaterEqual(time.monotonic() - start, 0.9)
        self.assertEqual(self.received(), (upload_bytes(range(1, 19)), b""))

    def test_an_end_signal_on_a_port_that_takes_nothing(self):
        self.run_.write("TICKSET.INI", parameter_file())
        # The run closes it at the end.
        stuck = StuckPort()
        self.run_.com1.close()
        self.run_.com1 = stuck
        for number, name in ((signal.SIGINT, "SIGINT (Ctrl+C)"), (signal.SIGTERM, "SIGTERM")):
            with self.subTest(signal=name):
                upload = self.run_.start("--upload")
                self.assertTrue(stuck.wait_until_held_by(upload.pid))
                time.sleep(0.2)
                status, out, err = interrupt(upload, number)
                self.assertEqual((status, out), (128 + number, b""))
                self.assertEqual(err.decode(), f"tickset: ended by {name} after 0 of 18 frames "
                                               f"sent\n")


if __name__ == "__main__":
    unittest.main()
