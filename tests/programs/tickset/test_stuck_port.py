"""tickset on a serial port whose adapter takes no bytes: an end signal still ends it."""

import signal
import subprocess
import time
import unittest

from program_harness import ProgramRun, StuckPort, settings_file

ORIGINAL = settings_file(["1", "007"] + [str(k) for k in range(2, 19)])


class StuckPortUpload(unittest.TestCase):
    def test_end_signal_ends_a_stuck_upload_without_saving(self):
        # The last signal gives the status: a second one ends at once, before the first's bound.
        for signals in ([signal.SIGTERM], [signal.SIGTERM, signal.SIGQUIT]):
            with self.subTest(signals=signals):
                run = ProgramRun("tickset", com1=StuckPort())
                self.addCleanup(run.close)
                run.write("TICKSET.INI", ORIGINAL)
                program = subprocess.Popen([run.program], cwd=run.folder, env=run.environment(),
                                           stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL, start_new_session=True)
                self.addCleanup(program.wait)
                self.addCleanup(program.kill)
                self.addCleanup(program.stdin.close)
                # Enter uploads; the open pipe keeps the end of the keys from ending it first.
                program.stdin.write(b"\r")
                program.stdin.flush()
                self.assertTrue(run.com1.wait_until_held_by(program.pid), "the port was not opened")
                time.sleep(0.2)  # the first frame is waiting for room by then
                for sig in signals:
                    program.send_signal(sig)
                    time.sleep(0.1)
                program.wait(timeout=10)
                self.assertEqual(program.returncode, 128 + signals[-1])
                self.assertEqual(run.read("TICKSET.INI"), ORIGINAL)


if __name__ == "__main__":
    unittest.main()
