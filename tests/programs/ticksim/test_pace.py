"""ticksim's pace and its end: bytes are taken no faster than a 9600 bit/s line carries them,
and an end signal reads on until the line is idle."""

import shutil
import signal
import tempfile
import threading
import time
import unittest

from ticksim_harness import Simulator, send

BYTES_PER_SECOND = 960


def graphics_frames(count):
    return b"".join(bytes([0, n // 256, n % 256, n % 256]) for n in range(count))


class Pace(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="ticksim-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def start(self, **options):
        sim = Simulator(self.folder, **options)
        self.addCleanup(sim.close)
        return sim

    def timed_run(self, fast, stream):
        sim = self.start(fast=fast, args=["--quiet"])
        began = time.monotonic()
        sim.send(stream)
        state = sim.finish()
        return time.monotonic() - began, state

    def test_paced_reading_takes_about_the_wire_time_and_fast_much_less(self):
        stream = graphics_frames(500)
        wire = len(stream) / BYTES_PER_SECOND
        paced, state = self.timed_run(False, stream)
        self.assertEqual((state["bytes"], state["frames"]["graphics"]), (2000, 500))
        # Generous bounds: a shared machine may be slow, but never faster than the wire.
        self.assertGreater(paced, wire / 2)
        self.assertLess(paced, wire * 10)

        fast, state = self.timed_run(True, stream)
        self.assertEqual(state["bytes"], 2000)
        self.assertLess(fast, paced / 2)

    def test_every_end_signal_reads_on_until_the_line_is_idle(self):
        stream = graphics_frames(100)  # about 0.4 s on the wire
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=number):
                sim = self.start(fast=False)
                sim.send(stream)
                state = sim.finish(signal_number=number)
                self.assertEqual(sim.returncode, 0)
                self.assertEqual(state["bytes"], len(stream))
                self.assertTrue(state["idle"])

    def test_a_second_end_signal_stops_at_once(self):
        sim = self.start(fast=False)
        stream = graphics_frames(2500)  # more than the pty holds: about 10 s on the wire
        writer = threading.Thread(target=lambda: self._send_quietly(sim.link, stream))
        writer.start()
        time.sleep(0.5)
        began = time.monotonic()
        sim.process.send_signal(signal.SIGTERM)
        time.sleep(0.3)
        state = sim.finish()
        stopped = time.monotonic() - began
        self.assertEqual(sim.returncode, 0)
        self.assertLess(stopped, len(stream) / BYTES_PER_SECOND / 2)
        self.assertLess(state["bytes"], len(stream))
        self.assertGreater(state["bytes"], 0)
        self.assertFalse(state["idle"])
        self.assertIn("before the line was idle", sim.log())
        writer.join(30)

    @staticmethod
    def _send_quietly(link, stream):
        # The line goes away under the writer when the simulator ends.
        try:
            send(link, stream, chunk=64)
        except OSError:
            pass


if __name__ == "__main__":
    unittest.main()
