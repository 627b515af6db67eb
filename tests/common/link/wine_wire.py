#!/usr/bin/env python3
"""The wire of a serial port for a Windows test program under Wine.

Usage: wine_wire.py PREFIX COMMAND...
  PREFIX   the Wine prefix the test program runs in (made before, by the tests' fixture)
  COMMAND  runs the test program there, e.g. tests/support/wine-run PREFIX PROGRAM.exe ARGS

Three pseudo-terminals become COM ports of the prefix:
  the port     TICK_TEST_PORT: the device under test; its slave keeps the line a fresh pty
               has (line ends changed, XON/XOFF on), so only the device's set-up makes it raw.
  the wire     TICK_TEST_WIRE: every byte that left the port arrives here, for the test to read.
  the control  TICK_TEST_CONTROL: one byte asks, and a line answers on it:
                 F  the port's reader stops and the port is filled until it takes no more (a
                    stuck adapter: the next write waits); answers the count of bytes it took
                 R  the reader goes on (what filled the port goes on the wire first); K
                 U  the port's master closes (the adapter is unplugged); K
                 L  the port's line: speed=N raw=0|1 cs8=0|1 parity=0|1 stop2=0|1
                    rtscts=0|1 xonxoff=0|1
TICK_TEST_MISSING names a COM port the prefix does not have. The test program's status is
this script's status.
"""

import os
import select
import subprocess
import sys
import termios
import time
import tty

SPEEDS = {getattr(termios, name): int(name[1:]) for name in dir(termios)
          if name.startswith("B") and name[1:].isdigit()}


def devices_of(prefix):
    """The prefix's folder of devices; the prefix is made before the tests, by their fixture."""
    devices = os.path.join(prefix, "dosdevices")
    if not os.path.isdir(devices):
        sys.exit(f"wine_wire.py: no Wine prefix at {prefix}")
    return devices


class Ports:
    """COM names claimed in the prefix for this run: tests running side by side never share
    one, since a claim is the atomic creation of its link."""

    def __init__(self, devices):
        self.devices = devices
        self.claimed = []

    def claim(self, target):
        for number in range(20, 250):
            link = os.path.join(self.devices, f"com{number}")
            try:
                os.symlink(target, link)
            except FileExistsError:
                continue
            self.claimed.append(link)
            return f"COM{number}"
        raise RuntimeError("no free COM port in the prefix")

    def missing(self):
        for number in [6] + list(range(250, 20, -1)):
            if not os.path.lexists(os.path.join(self.devices, f"com{number}")):
                return f"COM{number}"
        raise RuntimeError("every COM port is taken")

    def release(self):
        for link in self.claimed:
            os.remove(link)


class Pty:
    def __init__(self, raw):
        self.master, self.slave = os.openpty()
        if raw:
            tty.setraw(self.slave)
        # The slave stays open here too, so the master never reads an end while the program
        # has not opened the port yet.
        self.path = os.ttyname(self.slave)

    def take_waiting(self):
        """What the port sent and the reader has not taken yet."""
        taken = bytearray()
        while select.select([self.master], [], [], 0)[0]:
            taken += os.read(self.master, 65536)
        return taken

    def fill(self):
        """Writes into the port from a second opening of its slave until it takes no more, as
        a reader that stopped leaves it. The pty moves bytes on to the reader's side a moment
        later, so it is full only when a pass after a pause takes nothing."""
        filler = os.open(self.path, os.O_WRONLY | os.O_NOCTTY | os.O_NONBLOCK)
        filled, passed = 0, 1
        while passed:
            passed = 0
            size = 256
            while size:
                try:
                    passed += os.write(filler, b"x" * size)
                except BlockingIOError:
                    size //= 2  # the last bytes of room a few at a time
            filled += passed
            time.sleep(0.1)
        os.close(filler)
        return filled

    def line(self):
        iflag, oflag, cflag, lflag, _, ospeed, _ = termios.tcgetattr(self.slave)
        raw = (iflag & (termios.ICRNL | termios.INLCR | termios.IGNCR | termios.ISTRIP)) == 0 \
            and (oflag & termios.OPOST) == 0 \
            and (lflag & (termios.ICANON | termios.ECHO | termios.ISIG | termios.IEXTEN)) == 0
        fields = {
            "speed": SPEEDS.get(ospeed, 0),
            "raw": int(raw),
            "cs8": int(cflag & termios.CSIZE == termios.CS8),
            "parity": int(cflag & termios.PARENB != 0),
            "stop2": int(cflag & termios.CSTOPB != 0),
            "rtscts": int(cflag & termios.CRTSCTS != 0),
            "xonxoff": int(iflag & (termios.IXON | termios.IXOFF) != 0),
        }
        return " ".join(f"{k}={v}" for k, v in fields.items()) + "\n"


def main():
    devices = devices_of(os.path.abspath(sys.argv[1]))
    port, wire, control = Pty(raw=False), Pty(raw=True), Pty(raw=True)
    ports = Ports(devices)
    try:
        environment = dict(os.environ)
        environment["TICK_TEST_PORT"] = ports.claim(port.path)
        environment["TICK_TEST_WIRE"] = ports.claim(wire.path)
        environment["TICK_TEST_CONTROL"] = ports.claim(control.path)
        environment["TICK_TEST_MISSING"] = ports.missing()
        program = subprocess.Popen(sys.argv[2:], env=environment)
        os.set_blocking(wire.master, False)
        reading = True
        to_wire = bytearray()  # what left the port and the test has not taken yet
        while program.poll() is None:
            watched = [control.master] + ([port.master] if reading and port.master >= 0 else [])
            ready, writable, _ = select.select(watched, [wire.master] if to_wire else [], [],
                                               0.1)
            if port.master in ready:
                try:
                    to_wire += os.read(port.master, 65536)
                except OSError:
                    pass  # no slave open for a moment: nothing was sent
            if writable:
                try:
                    del to_wire[:os.write(wire.master, to_wire)]
                except BlockingIOError:
                    pass
            if control.master in ready:
                for ask in os.read(control.master, 64):
                    answer = b"K\n"
                    if ask == ord("F"):
                        reading = False
                        to_wire += port.take_waiting()
                        answer = f"{port.fill()}\n".encode()
                    elif ask == ord("R"):
                        reading = True
                    elif ask == ord("U") and port.master >= 0:
                        os.close(port.master)
                        port.master = -1
                    elif ask == ord("L"):
                        answer = port.line().encode()
                    os.write(control.master, answer)
        return program.returncode
    finally:
        ports.release()


if __name__ == "__main__":
    sys.exit(main())
