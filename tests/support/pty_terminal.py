"""Runs a program on a pty of 80 by 25 that is its controlling terminal, with a reader of the
terminal's output that can be held back, and a way to make the terminal go away."""

import fcntl
import os
import platform
import select
import struct
import subprocess
import termios
import threading
import time


# The number of write(2), where the program's system call can be told from /proc.
WRITE_CALL = {"x86_64": 1, "aarch64": 64}.get(platform.machine())


def processor_ticks(pid):
    """utime + stime of a process, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


class PtyTerminal:
    """The program's standard streams are the pty's slave; we read and type on the master."""

    def __init__(self, command, cwd, env, rows=25, columns=80, closed=(), controlling=True,
                 nonblocking=False):
        """`closed`: standard streams (0, 1, 2) that the program finds closed; `controlling`:
        whether the pty is the program's controlling terminal (which sends SIGHUP when it
        goes away); `nonblocking`: the terminal's streams are non-blocking, as another program
        sharing them may leave them."""
        self.master, slave = os.openpty()
        self.resize(rows, columns)
        self.path = os.ttyname(slave)
        # Our own look at the terminal's modes, kept open beside the program's.
        self.modes_fd = os.open(self.path, os.O_RDWR | os.O_NOCTTY)
        self.modes_before = termios.tcgetattr(self.modes_fd)
        self._output = bytearray()
        self._lock = threading.Lock()
        self._reading = threading.Event()
        self._reading.set()
        self._stop = False
        self.process = subprocess.Popen(
            command, cwd=cwd, env=env, stdin=slave, stdout=slave, stderr=slave,
            start_new_session=True,
            preexec_fn=lambda: self._enter(closed, controlling, nonblocking))
        os.close(slave)
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    @staticmethod
    def _enter(closed, controlling, nonblocking):
        if controlling:
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        if nonblocking:
            fcntl.fcntl(0, fcntl.F_SETFL, fcntl.fcntl(0, fcntl.F_GETFL) | os.O_NONBLOCK)
        for fd in closed:
            os.close(fd)

    def _read(self):
        while not self._stop:
            if not self._reading.wait(0.05):
                continue
            try:
                ready, _, _ = select.select([self.master], [], [], 0.05)
                if not ready:
                    continue
                chunk = os.read(self.master, 65536)
            except (OSError, ValueError):
                return  # the terminal went away
            if not chunk:
                return
            with self._lock:
                self._output += chunk

    def resize(self, rows, columns):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def hold_output(self):
        """Stops reading the terminal: the program's writes soon find it full."""
        self._reading.clear()

    def fill_held_output(self, deadline=10.0):
        """Holds the output back and makes the program repaint (window resizes) until its
        write to the terminal waits for room. Where the program's system call cannot be seen,
        a hundred repaints (four times what a pty holds) are taken as enough."""
        self.hold_output()
        end = time.monotonic() + deadline
        columns, repaints = 81, 0
        while time.monotonic() < end:
            call = self._system_call()
            if call is not None and call == WRITE_CALL:
                return
            if call is None and repaints >= 100:
                return
            self.resize(25, columns)
            columns = 161 - columns
            repaints += 1
            time.sleep(0.02)
        raise AssertionError("the program's output did not fill the terminal")

    def _system_call(self):
        """The number of the system call the program is in; None where it cannot be told."""
        if WRITE_CALL is None:
            return None
        try:
            with open(f"/proc/{self.process.pid}/syscall") as f:
                return int(f.read().split()[0])
        except (OSError, ValueError):
            return None

    def release_output(self):
        self._reading.set()

    def output(self):
        with self._lock:
            return bytes(self._output)

    def type(self, data):
        os.write(self.master, data)

    def quiet_output(self, quiet=0.5, deadline=20.0):
        """The output once the program has written nothing for `quiet` seconds."""
        end = time.monotonic() + deadline
        last = None
        while time.monotonic() < end:
            now = self.output()
            if now == last:
                return now
            last = now
            time.sleep(quiet)
        raise AssertionError("the program's output did not settle")

    def wait_for_output(self, data, deadline=10.0):
        """Waits until `data` (UTF-8 text or bytes) has been written to the terminal."""
        if isinstance(data, str):
            data = data.encode("utf-8")
        end = time.monotonic() + deadline
        while data not in self.output():
            if self.process.poll() is not None or time.monotonic() > end:
                raise AssertionError(f"{data!r} was not written; the terminal got:\n"
                                     f"{self.output()[-2000:]!r}")
            time.sleep(0.02)

    def modes(self):
        """The terminal's modes now, as `stty -g` would tell them."""
        return termios.tcgetattr(self.modes_fd)

    def hang_up(self):
        """The terminal goes away: its master side is closed, as when a window is closed."""
        self._stop = True
        self._thread.join()
        os.close(self.master)
        self.master = -1

    def wait(self, deadline=20.0):
        """The exit status (as the shell tells it) once the program ended."""
        try:
            status = self.process.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the program did not end")
        return status if status >= 0 else 128 - status

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.master >= 0:
            self.hang_up()
        os.close(self.modes_fd)
