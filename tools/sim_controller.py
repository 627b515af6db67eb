#!/usr/bin/env python3
"""A simulated display controller on a pty: it prints every frame that reaches it.

Usage: sim_controller.py LINKFILE [LOGFILE]
Writes the path of its serial port (the pty's slave) to LINKFILE, so that a program can be
pointed at it with TICK_COM1; then decodes the frames it receives until it is stopped.
"""

import os
import select
import signal
import sys
import tty

NAMES = {
    11: "start of the running line", 12: "end of the running line",
    13: "time delay duration", 14: "running line speed", 15: "LED matrix length",
    16: "scan frequency", 17: "EEPROM write delay duration", 18: "scan frequency multiplier",
}
FRAME_LENGTH = {0: 4, 19: 3}


def describe(frame):
    command = frame[0]
    if command == 0:
        address = frame[1] * 256 + frame[2]
        return f"graphics  address {address:5d}  row {frame[3] ^ 0xFF:08b}"
    if command == 19:
        return "store parameters in non-volatile memory"
    value = frame[1] * 256 + frame[2]
    name = NAMES.get(command, f"time delay position {command}")
    return f"No{command:<2d} = {value:5d}  ({name})"


def main():
    master, slave = os.openpty()
    tty.setraw(slave)
    with open(sys.argv[1], "w") as f:
        f.write(os.ttyname(slave))
    log = open(sys.argv[2], "a") if len(sys.argv) > 2 else sys.stdout
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    pending = bytearray()
    while True:
        ready, _, _ = select.select([master], [], [], 1.0)
        if not ready:
            continue
        try:
            pending += os.read(master, 4096)
        except OSError:
            continue
        while pending:
            command = pending[0]
            if command > 19:
                print(f"unknown command byte {command}", file=log, flush=True)
                del pending[0]
                continue
            length = FRAME_LENGTH.get(command, 3)
            if len(pending) < length:
                break
            print(describe(pending[:length]), file=log, flush=True)
            del pending[:length]


if __name__ == "__main__":
    main()
