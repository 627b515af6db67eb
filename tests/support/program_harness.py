"""Runs a built program in a temporary folder with redirected keys and ptys for its ports."""

import os
import re
import select
import shutil
import subprocess
import tempfile
import termios
import threading
import time
import tty


def program_path(name):
    """The built program, as CTest passes it in the environment (TICKSET, TICKGFX); a path (a
    program from elsewhere) is taken as it is."""
    if os.sep in name:
        return name
    path = os.environ.get(name.upper())
    if not path:
        raise RuntimeError(f"{name.upper()} is not set: run through ctest")
    return path


def sanitizer_options():
    """The sanitizer options that CTest gives the test, for a program that gets an environment
    of its own: without them a finding would go to the program's output instead of a report
    file that fails the run."""
    return {name: value for name, value in os.environ.items()
            if name in ("ASAN_OPTIONS", "UBSAN_OPTIONS")}


def holds_open(pid, path):
    """Whether process `pid` has `path` open."""
    folder = f"/proc/{pid}/fd"
    try:
        names = os.listdir(folder)
    except OSError:
        return False
    for name in names:
        try:
            if os.readlink(os.path.join(folder, name)) == path:
                return True
        except OSError:
            pass
    return False


class PtyPort:
    """A pty standing in for a serial port: the program opens the slave at `path`; the master
    is the far end of the line. The slave is raw, as the program sets it (a change of the output
    modes would free room in a full pty)."""

    def __init__(self):
        self.master, self._slave = os.openpty()
        tty.setraw(self._slave)
        self.path = os.ttyname(self._slave)

    def unplug(self):
        """The adapter is pulled out: the pty's master side closes, the program's writes fail."""
        if self.master >= 0:
            os.close(self.master)
            self.master = -1

    def close(self):
        self.unplug()
        os.close(self._slave)


class FakePort(PtyPort):
    """A port whose far end we read: it keeps every byte that reached the wire."""

    def __init__(self):
        super().__init__()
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

    def received_now(self):
        """What reached the wire so far, while more may be coming."""
        with self._lock:
            return bytes(self._received)

    def settings(self):
        return termios.tcgetattr(self._slave)

    def unplug(self):
        self._stop = True
        self._thread.join()
        super().unplug()


class StuckPort(PtyPort):
    """A pty standing in for a serial port whose adapter stopped taking bytes: filled to the
    brim before the program opens it and never read, so the program's first write waits."""

    def __init__(self):
        super().__init__()
        self.filled = self._fill()

    def _fill(self):
        writer = os.open(self.path, os.O_WRONLY | os.O_NOCTTY | os.O_NONBLOCK)
        filled = 0
        try:
            # The pty moves bytes on to the reader's side a moment later, so it is full only
            # when a pass after a pause takes nothing.
            while True:
                taken, size = 0, 256
                while size > 0:
                    try:
                        taken += os.write(writer, b"x" * size)
                    except BlockingIOError:
                        size //= 2
                filled += taken
                if taken == 0:
                    return filled
                time.sleep(0.1)
        finally:
            os.close(writer)

    def held_by(self, pid):
        """Whether process `pid` has the port open."""
        return holds_open(pid, self.path)

    def wait_until_held_by(self, pid, deadline=10.0):
        """Waits until process `pid` has opened the port; False if it did not in time."""
        end = time.monotonic() + deadline
        while not self.held_by(pid):
            if time.monotonic() > end:
                return False
            time.sleep(0.02)
        return True


class ProgramRun:
    """A temporary working folder, ports on ptys, and a way to run the program there."""

    def __init__(self, program, com1=None):
        self.program = program_path(program)
        self.folder = tempfile.mkdtemp(prefix="tick-")
        self.com1 = com1 or FakePort()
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

    def environment(self, env=None):
        """The program's whole environment: its ports, the path and the sanitizer options of a
        sanitized build; `env` adds to or replaces them."""
        return {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            **sanitizer_options(),
            "TICK_COM1": self.com1.path,
            "TICK_COM2": self.com2.path,
            **(env or {}),
        }

    def run(self, keys=b"", timeout=30, preexec_fn=None, command=None, env=None):
        """Runs the program with `keys` as its input."""
        done = subprocess.run(
            command or [self.program],
            input=keys,
            cwd=self.folder,
            env=self.environment(env),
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


def parameter_file(port="1", values=None, **changes):
    """A TICKSET.INI with No k = k unless changed (no13="300" sets No13)."""
    values = values or [str(k) for k in range(1, 19)]
    for name, value in changes.items():
        values[int(name[2:]) - 1] = value
    return settings_file([port] + values)


def upload_bytes(values):
    """The 18 parameter frames that an upload of `values` (whole numbers) sends."""
    frames = bytearray()
    for k, value in enumerate(values, start=1):
        frames += bytes([k, value // 256, value % 256])
    return bytes(frames)


def loader_settings(name="LOGO", port="1", pause="0", offset="0"):
    """A TICKGFX.INI: the bitmap name (text, or code page 866 bytes) in quotes, then three numbers."""
    if isinstance(name, str):
        name = name.encode("cp866")
    return b'"' + name + b'"\r\n' + settings_file([port, pause, offset])


def graphics_frame(address, bitmap_byte):
    """The frame that carries one bitmap row: 0, address high, address low, inverted byte."""
    return bytes([0, address // 256, address % 256, bitmap_byte ^ 0xFF])


def numbered_bitmap(rows):
    """A bitmap of `rows` rows after its 62-byte header, whose bytes tell the rows apart."""
    return bytes(62) + bytes((7 * n + 3) % 256 for n in range(4 * rows))


def bitmap_frames(data, first_address, count):
    """The first `count` frames that a run of the bitmap `data` sends, from `first_address`:
    the first byte of each 4-byte row, from the end of the file back."""
    return b"".join(graphics_frame(first_address + n, data[len(data) - 4 * n - 4])
                    for n in range(count))


def output_lines(done):
    """Redirected standard output as text lines: code page 866, each line ended by CR LF."""
    return done.stdout.decode("cp866").split("\r\n")


def progress_rows(done):
    """The row indexes that the loader's progress lines showed, in order."""
    return [int(line[len(PROGRESS):]) for line in output_lines(done) if line.startswith(PROGRESS)]


PROGRESS = "Загружается байт:"


def fault_environment(rules):
    """The environment that loads the fault shim into a program with `rules` armed: "call:n:action"
    joined by commas, as tests/support/faults/fault_shim.h describes (CTest names the shim)."""
    shim = os.environ.get("TICK_FAULT_SHIM")
    if not shim:
        raise RuntimeError("TICK_FAULT_SHIM is not set: run through ctest")
    return {"LD_PRELOAD": shim, "TICK_FAULT": rules}


def leftover_pattern(name):
    """The hidden name of a save's temporary file beside the settings file `name`."""
    return re.compile(r"\." + re.escape(name) + r"\.[0-9a-f]{16}\.tmp")
