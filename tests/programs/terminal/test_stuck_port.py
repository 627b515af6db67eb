"""An upload or a bitmap run on a port whose adapter takes no bytes, ended by signals or
Ctrl+C, in a real terminal."""

import os
import platform
import re
import select
import shlex
import shutil
import signal
import tempfile
import time
import unittest

from program_harness import PtyPort, StuckPort, loader_settings
from pty_terminal import start_in_folder
from tmux_harness import Pane, needs_tmux, program_path

SETTINGS = b"".join(v + b"\r\n" for v in [b"1"] + [str(k).encode() for k in range(1, 19)])


LOADER_SETTINGS = b'"ROWS"\r\n1\r\n1\r\n0\r\n'

# poll(2) and ppoll(2), where the program's system call can be told from /proc.
POLL_CALLS = {"x86_64": (7, 271), "aarch64": (73,)}.get(platform.machine())


@needs_tmux
class StuckUpload(unittest.TestCase):
    def start_on_stuck_port(self, program, files, last_menu_row):
        """Starts `program` in a folder of `files` (name: bytes) with COM1 on a stuck port,
        presses Enter once its screen shows `last_menu_row`, and gives the pane, the program's
        pid and the folder once the first frame waits for room."""
        port = StuckPort()
        self.addCleanup(port.close)
        folder = tempfile.mkdtemp(prefix="tick-stuck-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        pane = Pane(shlex.quote(program_path(program.upper())), cwd=folder,
                    env={"TICK_COM1": port.path})
        self.addCleanup(pane.close)
        pane.wait_for_text(last_menu_row)
        pane.send_keys("Enter")
        pid = pane.program_pid(program)
        self.assertTrue(port.wait_until_held_by(pid), "the port was not opened")
        time.sleep(0.2)  # the first frame is waiting for room by then
        return pane, pid, folder

    def test_end_signals_restore_the_terminal(self):
        # The last signal gives the status: a second one ends at once, before the first's bound.
        for signals in ([signal.SIGTERM], [signal.SIGTERM, signal.SIGHUP]):
            with self.subTest(signals=signals):
                pane, pid, _ = self.start_on_stuck_port(
                    "tickset", {"TICKSET.INI": SETTINGS},
                    "Z или X для установки соответствующего COM порта")
                for sig in signals:
                    os.kill(pid, sig)
                    time.sleep(0.1)
                self.assertEqual(pane.wait_for_status(), 128 + signals[-1])
                before, after = pane.stty()
                self.assertEqual(before, after)
                self.assertTrue(pane.cursor()[2], "the cursor is shown again")

    def test_ctrl_c_breaks_a_bitmap_run_on_a_stuck_port(self):
        pane, _, folder = self.start_on_stuck_port(
            "tickgfx", {"TICKGFX.INI": LOADER_SETTINGS, "ROWS.bmp": bytes(62 + 4 * 50)},
            "X для изменения смещения загрузки относительно начала строки")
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
            self.assertEqual(f.read(), LOADER_SETTINGS)

    def test_keys_typed_before_an_end_signal_keep_no_wait_busy(self):
        # A bitmap run watches the keys while a frame waits for room; once an end signal asks
        # the program to end, keys that came meanwhile are no longer taken, so watching them
        # would wake the wait at once, again and again, for the whole grace.
        pane, pid, _ = self.start_on_stuck_port(
            "tickgfx", {"TICKGFX.INI": LOADER_SETTINGS, "ROWS.bmp": bytes(62 + 4 * 50)},
            "X для изменения смещения загрузки относительно начала строки")
        os.kill(pid, signal.SIGTERM)
        time.sleep(0.2)
        pane.send_keys("x")
        start = processor_seconds(pid)
        time.sleep(1.0)  # within the grace: the program is still waiting for the port
        used = processor_seconds(pid) - start
        self.assertEqual(pane.wait_for_status(), 128 + signal.SIGTERM)
        # A busy wait would use the whole second; a sleeping one next to nothing.
        self.assertLess(used, 0.5)


class ProgressOnAStuckPort(unittest.TestCase):
    def test_the_progress_line_shows_the_row_in_hand_while_its_frame_waits_for_room(self):
        # A port that nobody reads takes the first few thousand frames, then the next one waits
        # for room for good. The line must come to show that row, the rows before it gone
        # whole, although no frame goes out any more to let it move.
        if POLL_CALLS is None:
            self.skipTest("the program's system call cannot be told on this machine")
        rows = 65536  # many times what a pty holds
        port = PtyPort()
        terminal, _ = start_in_folder(
            self, [program_path("TICKGFX")],
            {"TICKGFX.INI": loader_settings("ROWS", "1", "0", "0"),
             "ROWS.bmp": bytes(62 + 4 * rows)}, port)
        terminal.wait_for_output("X для изменения смещения")
        terminal.type(b"\r")
        pid = terminal.process.pid
        # Nobody reads the port, so once a frame waits for room it waits for good.
        end = time.monotonic() + 60
        while not waits_for_room(pid):
            self.assertLess(time.monotonic(), end, "no frame came to wait for room")
            time.sleep(0.02)
        time.sleep(0.3)  # longer than the 100 ms within which a due progress line goes out
        # Stopped, the program can neither send nor draw: the port then holds every byte that
        # went, and the terminal comes to show what was drawn before the stop.
        os.kill(pid, signal.SIGSTOP)
        self.addCleanup(os.kill, pid, signal.SIGCONT)
        while process_state(pid) != "T":
            time.sleep(0.01)
        gone = len(take_all(port.master))
        self.assertLess(gone // 4, rows)
        # A frame goes whole or waits whole, so the row in hand is the next one.
        expected = f"Загружается байт: {gone // 4}"
        end = time.monotonic() + 10
        while first_row(terminal.output()) != expected and time.monotonic() < end:
            time.sleep(0.05)
        self.assertEqual(first_row(terminal.output()), expected)


def waits_for_room(pid):
    """Whether the program is in the wait of a frame for room: poll on three descriptors (the
    port, the end signal's wake, the keys); the waits for keys and the pause watch fewer."""
    with open(f"/proc/{pid}/syscall") as f:
        fields = f.read().split()
    return len(fields) > 2 and int(fields[0]) in POLL_CALLS and int(fields[2], 16) == 3


def take_all(master):
    """Every byte that reached a pty's master: until none has come for half a second, since
    the bytes written pass to the master side a little later."""
    taken = b""
    while select.select([master], [], [], 0.5)[0]:
        taken += os.read(master, 65536)
    return taken


def process_state(pid):
    """The state letter of process `pid` (T: stopped)."""
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def first_row(output):
    """The top row of the terminal after `output`: the text, the cursor moves and the erase
    of the whole screen applied, every other control sequence passed over."""
    row, column, cells = 1, 1, {}
    for match in re.finditer(r"\x1b\[([0-9;?]*)[ ]?([@-~])|(.)", output.decode("utf-8", "replace"),
                             re.DOTALL):
        parameters, final, character = match.groups()
        if final == "H":
            row, column = ([int(p or 1) for p in parameters.split(";")] + [1, 1])[:2]
        elif final == "J" and parameters == "2":
            cells = {}
        elif character == "\r":
            column = 1
        elif character == "\n":
            row += 1
        elif character is not None and character >= " ":
            if row == 1:
                cells[column] = character
            column += 1
    return "".join(cells.get(c, " ") for c in range(1, 81)).rstrip()


def processor_seconds(pid):
    """The processor time that process `pid` has used so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


if __name__ == "__main__":
    unittest.main()
