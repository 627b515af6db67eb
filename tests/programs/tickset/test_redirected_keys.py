"""tickset with a large amount of redirected keys: time in proportion to them, a small buffer."""

import array
import fcntl
import os
import subprocess
import termios
import threading
import time
import unittest

from program_harness import ProgramRun, settings_file

ESC = b"\x1b"
KB = 1024


def without_quarantine():
    """The sanitized build keeps freed memory aside to catch a later use of it, which would
    count in the peak size; a run that measures it keeps none."""
    options = os.environ.get("ASAN_OPTIONS")
    if options is None:
        return {}
    return {"ASAN_OPTIONS": options + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"}


class RedirectedKeys(unittest.TestCase):
    def setUp(self):
        self.run_ = ProgramRun("tickset")
        self.run_.write("TICKSET.INI", settings_file(["1"] + [str(k) for k in range(1, 19)]))

    def tearDown(self):
        self.run_.close()

    def start(self, stdin, env=None):
        return subprocess.Popen([self.run_.program], cwd=self.run_.folder,
                                env=self.run_.environment(env), stdin=stdin,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)

    def seconds_for(self, keys, limit):
        """Runs tickset on `keys` from a file; gives the seconds it took. A run still going
        after `limit` seconds is killed, so that the test ends either way."""
        self.run_.write("keys", keys)
        with open(self.run_.path("keys"), "rb") as stdin:
            started = time.monotonic()
            program = self.start(stdin)
        try:
            status = program.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
            self.fail(f"{len(keys)} keys took more than {limit:.2f} s")
        self.assertEqual(status, 0)
        return time.monotonic() - started

    def peak_size_after(self, amount, limit):
        """Types `amount` bytes of 'A' into tickset through a pipe, as a program that types
        for ever would, and gives tickset's peak resident size in KB once it has taken them
        all and waits for more; then ends the input."""
        program = self.start(subprocess.PIPE, without_quarantine())
        killer = threading.Timer(limit, program.kill)
        killer.start()
        try:
            piece = b"A" * (64 * KB)
            for _ in range(amount // len(piece)):
                program.stdin.write(piece)
            program.stdin.write(b"A" * (amount % len(piece)))
            program.stdin.flush()
            # Every byte is out of the pipe: the program has taken them and waits in poll.
            unread = array.array("i", [1])
            while unread[0] > 0 and program.poll() is None:
                fcntl.ioctl(program.stdin.fileno(), termios.FIONREAD, unread)
                time.sleep(0.01)
            with open(f"/proc/{program.pid}/status") as status:
                peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
            program.stdin.close()
            self.assertEqual(program.wait(), 0)
        except (BrokenPipeError, FileNotFoundError):
            self.fail(f"killed: {amount} keys took more than {limit:.2f} s")
        finally:
            killer.cancel()
        return peak

    def test_many_keys_take_time_in_proportion_and_a_small_buffer(self):
        # 'A' is no key of the parameter screen: each byte is polled past, one by one.
        small = self.seconds_for(b"A" * (100 * KB) + ESC, 60)
        large = self.seconds_for(b"A" * (1600 * KB) + ESC, 40 * small + 1)
        print(f"100 KB of keys: {small:.3f} s, 1.6 MB: {large:.3f} s")

        one = self.peak_size_after(1, 60)
        many = self.peak_size_after(16 * 1024 * KB, 60 + 400 * small)
        print(f"peak size: {one} KB after one key, {many} KB after 16 MB")
        self.assertLess(many, 2 * one + 4 * KB)


if __name__ == "__main__":
    unittest.main()
