"""Starts the simulated display controller, build/ticksim, for a test and reads what it kept.

    with Simulator(folder) as sim:                # offers the pty at folder/com1
        run the program with TICK_COM1=sim.link
        state = sim.finish()                      # the final JSON state as a dict
        memory = sim.memory()                     # the 65536 bytes of com1.graphics
    width, height, pixel = read_png(path)         # its --png picture, pixel(x, y) = (r, g, b)
"""

import json
import os
import signal
import struct
import subprocess
import time
import zlib

from program_harness import holds_open


def ticksim_path():
    """The built simulator, as CTest passes it in the environment (TICKSIM)."""
    path = os.environ.get("TICKSIM")
    if not path:
        raise RuntimeError("TICKSIM is not set: run through ctest")
    return path


def send(path, data, chunk=None):
    """Opens the serial line at `path` as a program does, writes `data` (in pieces of `chunk`
    bytes when given) and closes it."""
    fd = os.open(path, os.O_WRONLY | os.O_NOCTTY)
    try:
        step = chunk or len(data) or 1
        for at in range(0, len(data), step):
            view = memoryview(data)[at:at + step]
            while view:
                view = view[os.write(fd, view):]
    finally:
        os.close(fd)


def read_png(path):
    """Decodes the 8-bit RGB PNG that ticksim writes; gives its width, its height and a function
    pixel(x, y) that gives the (red, green, blue) of a pixel. Every filter is undone, since the
    writer picks one for each row."""
    with open(path, "rb") as f:
        png = f.read()
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    header, data, at = None, b"", 8
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        crc, = struct.unpack(">I", png[at + 8 + length:at + 12 + length])
        if crc != zlib.crc32(kind + body):
            raise ValueError(f"{path}: bad checksum of {kind}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            data += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 2, 0):
        raise ValueError(f"{path}: not 8-bit RGB without interlace: {header}")
    raw = zlib.decompress(data)
    stride, step = 3 * width, 3
    if len(raw) != height * (stride + 1):
        raise ValueError(f"{path}: {len(raw)} bytes of pixel data for {width} by {height}")
    rows, previous = [], bytes(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                nearest = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                              (abs(estimate - corner), 2, corner))[2]
                line[i] = (line[i] + nearest) & 0xFF
            elif kind != 0:
                raise ValueError(f"{path}: unknown filter {kind} in row {y}")
        rows.append(bytes(line))
        previous = line

    def pixel(x, y):
        return tuple(rows[y][3 * x:3 * x + 3])

    return width, height, pixel


class Simulator:
    """One ticksim run with its link, state and reports in `folder`: the JSON state in
    NAME.json, its standard output in NAME.out and its log in NAME.log."""

    def __init__(self, folder, name="com1", fast=True, args=(), start_timeout=10):
        self.folder = folder
        self.name = name
        self.link = os.path.join(folder, name)
        self.json_path = os.path.join(folder, name + ".json")
        self.state_folder = folder
        args = list(args)
        if "--state" in args:
            self.state_folder = args[args.index("--state") + 1]
        command = [ticksim_path(), "--json", self.json_path]
        if fast:
            command.append("--fast")
        command += args + [self.link]
        self._out = open(os.path.join(folder, name + ".out"), "wb")
        self._log = open(os.path.join(folder, name + ".log"), "wb")
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self._out,
                                        stderr=self._log, start_new_session=True)
        self.returncode = None
        self._wait_for_link(start_timeout)

    def _wait_for_link(self, timeout):
        # Ready once the link points at a pty that this simulator holds: a link left by an
        # earlier run may still be there until it is replaced.
        end = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None:
                self.close()
                raise RuntimeError(f"ticksim ended with {self.process.returncode}: {self.log()}")
            try:
                if holds_open(self.process.pid, os.readlink(self.link)):
                    return
            except OSError:
                pass
            if time.monotonic() > end:
                self.close()
                raise RuntimeError(f"ticksim did not offer {self.link}: {self.log()}")
            time.sleep(0.01)

    def send(self, data, chunk=None):
        """Writes `data` to the link as a program does: open, write, close."""
        send(self.link, data, chunk)

    def output(self):
        """Its standard output so far: the summaries."""
        with open(os.path.join(self.folder, self.name + ".out"), "rb") as f:
            return f.read().decode("utf-8")

    def log(self):
        with open(os.path.join(self.folder, self.name + ".log"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def state(self):
        """The JSON state as last written (at the last idle, summary or the end)."""
        with open(self.json_path, encoding="utf-8") as f:
            return json.load(f)

    def wait_for_bytes(self, count, timeout=30):
        """Waits until the line went idle after at least `count` bytes of this run; gives that
        state. Bytes just written may still be on their way through the pty."""
        end = time.monotonic() + timeout
        while True:
            try:
                state = self.state()
                if state["idle"] and state["bytes"] >= count:
                    return state
            except FileNotFoundError:
                pass
            if time.monotonic() > end:
                raise RuntimeError(f"ticksim did not take {count} bytes: {self.log()}")
            time.sleep(0.02)

    def summary(self, timeout=10):
        """Asks for a summary (SIGUSR1) and gives its text once it has been printed."""
        before = self.output().count("ticksim summary")
        self.process.send_signal(signal.SIGUSR1)
        end = time.monotonic() + timeout
        while self.output().count("ticksim summary") == before:
            if time.monotonic() > end:
                raise RuntimeError("ticksim printed no summary")
            time.sleep(0.01)
        text = self.output()
        return text[text.rindex("ticksim summary"):]

    def finish(self, timeout=60, signal_number=signal.SIGTERM):
        """Ends the run as a test would (it reads on until idle) and gives the final state."""
        self.process.send_signal(signal_number)
        self.returncode = self.process.wait(timeout)
        self._close_files()
        return self.state()

    def memory(self):
        """The graphics memory file, NAME.graphics."""
        with open(os.path.join(self.state_folder, self.name + ".graphics"), "rb") as f:
            return f.read()

    def _close_files(self):
        for f in (self._out, self._log):
            if not f.closed:
                f.close()

    def close(self):
        """Kills the simulator if it still runs."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.returncode is None:
            self.returncode = self.process.returncode
        self._close_files()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
