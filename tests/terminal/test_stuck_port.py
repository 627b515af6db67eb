"""An upload or a bitmap run on a port whose adapter takes no bytes, ended by signals or
Ctrl+C, in a real terminal."""

import os
import shlex
import shutil
import signal
import tempfile
import time
import unittest

from program_harness import StuckPort
from tmux_harness import Pane, needs_tmux, program_path

SETTINGS = b"".join(v + b"\r\n" for v in [b"1"] + [str(k).encode() for k in range(1, 19)])


@needs_tmux
class StuckUpload(unittest.TestCase):
    def test_end_signals_restore_the_terminal(self):
        # The last signal gives the status: a second one ends at once, before the first's bound.
        for signals in ([signal.SIGTERM], [signal.SIGTERM, signal.SIGHUP]):
            with self.subTest(signals=signals):
                port = StuckPort()
                self.addCleanup(port.close)
                folder = tempfile.mkdtemp(prefix="tick-stuck-")
                self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
                with open(os.path.join(folder, "TICKSET.INI"), "wb") as f:
                    f.write(SETTINGS)
                pane = Pane(shlex.quote(program_path("TICKSET")), cwd=folder,
                            env={"TICK_COM1": port.path})
                self.addCleanup(pane.close)
                pane.wait_for_text("Z или X для установки соответствующего COM порта")
                pane.send_keys("Enter")
                pid = pane.program_pid("tickset")
                self.assertTrue(port.wait_until_held_by(pid), "the port was not opened")
                time.sleep(0.2)  # the first frame is waiting for room by then
                for sig in signals:
                    os.kill(pid, sig)
                    time.sleep(0.1)
                self.assertEqual(pane.wait_for_status(), 128 + signals[-1])
                before, after = pane.stty()
                self.assertEqual(before, after)
                self.assertTrue(pane.cursor()[2], "the cursor is shown again")

    def test_ctrl_c_breaks_a_bitmap_run_on_a_stuck_port(self):
        port = StuckPort()
        self.addCleanup(port.close)
        folder = tempfile.mkdtemp(prefix="tick-stuck-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with open(os.path.join(folder, "TICKGFX.INI"), "wb") as f:
            f.write(b'"ROWS"\r\n1\r\n1\r\n0\r\n')
        with open(os.path.join(folder, "ROWS.bmp"), "wb") as f:
            f.write(bytes(62 + 4 * 50))
        pane = Pane(shlex.quote(program_path("TICKGFX")), cwd=folder,
                    env={"TICK_COM1": port.path})
        self.addCleanup(pane.close)
        pane.wait_for_text("X для изменения смещения загрузки относительно начала строки")
        pane.send_keys("Enter")
        pid = pane.program_pid("tickgfx")
        self.assertTrue(port.wait_until_held_by(pid), "the port was not opened")
        time.sleep(0.2)  # the first frame is waiting for room by then
        pane.send_keys("C-c")
        pane.wait_for_text("Hit any key to return to system")
        self.assertEqual(pane.rows()[:3], ["Загружается байт: 0", "*Break*",
                                           "Hit any key to return to system"])
        time.sleep(0.7)  # keys typed during the report's pause are discarded
        pane.send_keys("x")
        self.assertEqual(pane.wait_for_status(), 130)
        before, after = pane.stty()
        self.assertEqual(before, after)
        with open(os.path.join(folder, "TICKGFX.INI"), "rb") as f:
            self.assertEqual(f.read(), b'"ROWS"\r\n1\r\n1\r\n0\r\n')


if __name__ == "__main__":
    unittest.main()
