"""Runs a built program in a temporary folder with redirected keys and ptys for its ports."""

import os
import select
import shutil
import subprocess
import tempfile
import termios
import threading
import time
import tty


def program_path(name):
    """The built program, as CTest passes it in the environment (TICKSET, TICKGFX)."""
    path = os.environ.get(name.upper())
    if not path:
        raise RuntimeError(f"{name.upper()} is not set: run through ctest")
    return path


class FakePort:
    """A pty standing in for a serial port: the program opens the slave, we read the master."""

    def __init__(self):
        self.master, self._slave = os.openpty()
        tty.setraw(self._slave)
        self.path = os.ttyname(self._slave)
        self._received = bytearray()
        self._lock = threading.Lock()
        self._stop = False
        self._thread = threading.Thread(target=self._drain, daemon=True)
        self._thread.start()

    def _drain(self):
        while not self._stop:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if not ready:
                continue
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                time.sleep(0.01)
                continue
            with self._lock:
                self._received += chunk

    def received(self, settle=0.2):
        """What reached the wire so far, after the line has been quiet for `settle` seconds."""
        last = -1
        while True:
            with self._lock:
                now = len(self._received)
            if now == last:
                break
            last = now
            time.sleep(settle)
        with self._lock:
            return bytes(self._received)

    def settings(self):
        return termios.tcgetattr(self._slave)

    def close(self):
        self._stop = True
        self._thread.join()
        os.close(self.master)
        os.close(self._slave)


class ProgramRun:
    """A temporary working folder, ports on ptys, and a way to run the program there."""

    def __init__(self, program):
        self.program = program_path(program)
        self.folder = tempfile.mkdtemp(prefix="tick-")
        self.com1 = FakePort()
        self.com2 = FakePort()

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def files(self):
        return sorted(os.listdir(self.folder))

    def environment(self):
        """The program's whole environment: its ports on the two ptys."""
        return {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "TICK_COM1": self.com1.path,
            "TICK_COM2": self.com2.path,
        }

    def run(self, keys=b"", timeout=30, preexec_fn=None, command=None):
        done = subprocess.run(
            command or [self.program],
            input=keys,
            cwd=self.folder,
            env=self.environment(),
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            timeout=timeout,
            preexec_fn=preexec_fn,
            start_new_session=True,
        )
        return done

    def close(self):
        self.com1.close()
        self.com2.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def settings_file(values, line_end=b"\r\n"):
    """A settings file of number texts, one per line."""
    return b"".join(v.encode("ascii") + line_end for v in values)
