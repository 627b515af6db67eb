"""Runs a test program of the Windows build on a console of its own: Wine makes one only for a
program whose standard streams are a terminal, so the program runs on an 80 by 25 pty. Its
report, as Wine drew it there, is printed as plain text; the exit status is the program's.

    on_console.py TIMEOUT COMMAND...
"""

import os
import re
import sys

from pty_terminal import PtyTerminal


def plain_text(output):
    """The terminal's bytes as text: Wine's cursor moves along a row become the blanks they
    skip, every other control sequence goes."""
    text = output.decode("utf-8", errors="replace").replace("\r", "")
    text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), text)
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text)


def main():
    timeout = float(sys.argv[1])
    terminal = PtyTerminal(sys.argv[2:], cwd=os.getcwd(), env=os.environ)
    try:
        status = terminal.wait(deadline=timeout)
    finally:
        output = terminal.output()
        terminal.close()
        sys.stdout.write(plain_text(output))
    sys.exit(status)


if __name__ == "__main__":
    main()
