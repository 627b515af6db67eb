"""Runs a program in a tmux pane of its own (80 by 25) and reads the pane back.

Each Pane starts a fresh tmux server on its own socket (-L), so tests never meet each other
or a user's tmux. The command runs through a small shell wrapper that records `stty -a` of
the pane's terminal before and after the program and writes the exit status to a file.
"""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest

TMUX = shutil.which("tmux")


def needs_tmux(test_item):
    """Decorator: skip a test or a class cleanly when tmux is missing."""
    return unittest.skipIf(TMUX is None, "tmux is not installed")(test_item)


def program_path(variable):
    """A built program, as CTest passes it in the environment."""
    path = os.environ.get(variable)
    if not path:
        raise unittest.SkipTest(f"{variable} is not set: run through ctest")
    return path


class Pane:
    """One program in one 80x25 tmux pane."""

    def __init__(self, command, cwd=None, columns=80, rows=25, env=None):
        self.folder = tempfile.mkdtemp(prefix="tick-tmux-")
        self.socket = "tick-" + os.path.basename(self.folder)
        self.status_file = os.path.join(self.folder, "status")
        self.stty_before = os.path.join(self.folder, "stty-before")
        self.stty_after = os.path.join(self.folder, "stty-after")
        self.cwd = cwd or self.folder
        exports = "".join(
            f"export {name}={shlex.quote(value)}; " for name, value in (env or {}).items())
        # Where the program leaves the terminal's signal keys on (Wine does), Ctrl+C is a
        # SIGINT to the pane's whole process group: the wrapper outlives it, and a trap, unlike
        # an ignored signal, is not handed on to the program.
        wrapper = (
            f"trap : INT; {exports}cd {shlex.quote(self.cwd)}; "
            f"stty -a > {shlex.quote(self.stty_before)}; "
            f"{command}; echo $? > {shlex.quote(self.status_file)}.part; "
            f"stty -a > {shlex.quote(self.stty_after)}; "
            f"mv {shlex.quote(self.status_file)}.part {shlex.quote(self.status_file)}; "
            "exec sleep 600")
        self._tmux("-f", "/dev/null", "new-session", "-d", "-x", str(columns), "-y", str(rows),
                   "sh", "-c", wrapper)
        self._tmux("set-option", "-g", "status", "off")
        self._tmux("resize-window", "-x", str(columns), "-y", str(rows), check=False)

    def _tmux(self, *args, check=True):
        return subprocess.run([TMUX, "-L", self.socket, *args], check=check,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def send_keys(self, *keys, literal=False):
        """tmux send-keys: key names (Enter, F1, C-c ...) or, with literal, plain text."""
        self._tmux("send-keys", *(["-l"] if literal else []), *keys)

    def capture(self, colours=False):
        """The pane's rows as text (with -e: with the colour sequences)."""
        args = ["capture-pane", "-p"] + (["-e"] if colours else [])
        return self._tmux(*args).stdout

    def rows(self):
        """The pane's 25 rows, trailing blanks removed."""
        lines = self.capture().split("\n")
        return [line.rstrip() for line in lines][:25]

    def coloured_rows(self):
        """The pane's rows as runs of non-blank text with their foreground and background."""
        rows, foreground, background = [], "", ""
        # capture-pane -e sends a colour only where it changes, also across rows.
        for row in self.capture(colours=True).split("\n"):
            runs = []
            for part in re.split(r"(\x1b\[[0-9;]*m)", row):
                if part.startswith("\x1b["):
                    for code in part[2:-1].split(";"):
                        if code in ("", "0"):
                            foreground, background = "", ""
                        elif code.startswith(("3", "9")):
                            foreground = code
                        elif code.startswith("4"):
                            background = code
                elif part.strip():
                    runs.append((part.strip(), foreground, background))
            rows.append(runs)
        return rows

    def cells(self):
        """The pane as rows of cells (character, foreground, background, other attributes):
        the colours as their SGR codes (None for the terminal's default), the attributes a
        sorted tuple of the other codes in force (bold 1, reverse 7 ...). Blanks past the end
        of a row, which capture-pane leaves out, are default blanks."""
        columns, rows = (int(n) for n in self._tmux(
            "display-message", "-p", "#{pane_width} #{pane_height}").stdout.split())
        grid, foreground, background, other = [], None, None, set()
        for line in self.capture(colours=True).split("\n")[:rows]:
            row = []
            for part in re.split(r"(\x1b\[[0-9;]*m)", line):
                if not part.startswith("\x1b["):
                    row += [(c, foreground, background, tuple(sorted(other))) for c in part]
                    continue
                codes = part[2:-1].split(";")
                while codes:
                    code = codes.pop(0)
                    if code in ("", "0"):
                        foreground, background, other = None, None, set()
                    elif code in ("38", "48") and codes[:1] == ["5"]:
                        colour = f"{code};5;{codes[1]}"
                        del codes[:2]
                        foreground, background = ((colour, background) if code == "38"
                                                  else (foreground, colour))
                    elif code == "39":
                        foreground = None
                    elif code == "49":
                        background = None
                    elif re.fullmatch(r"3[0-7]|9[0-7]", code):
                        foreground = code
                    elif re.fullmatch(r"4[0-7]|10[0-7]", code):
                        background = code
                    elif re.fullmatch(r"2[1-9]", code):
                        other -= {"1", "2"} if code == "22" else {code[1]}
                    else:
                        other.add(code)
            row += [(" ", None, None, ())] * (columns - len(row))
            grid.append(row)
        return grid + [[(" ", None, None, ())] * columns] * (rows - len(grid))

    def check_rows_in_colour(self, test, rows):
        """Asserts the top rows' texts, and that every non-blank character of each row is in
        that row's foreground colour (None for a row without any) on black."""
        test.assertEqual(self.rows()[:len(rows)], [text for text, _ in rows])
        coloured = self.coloured_rows()
        for number, (_, colour) in enumerate(rows, start=1):
            with test.subTest(row=number):
                test.assertEqual(bool(coloured[number - 1]), colour is not None)
                for run, foreground, background in coloured[number - 1]:
                    test.assertEqual(foreground, colour, run)
                    test.assertIn(background, ("", "40"), run)

    def cursor(self):
        """(row, column) of the pane's cursor, from 1, and whether it is shown."""
        out = self._tmux("display-message", "-p",
                         "#{cursor_y} #{cursor_x} #{cursor_flag}").stdout.split()
        return int(out[0]) + 1, int(out[1]) + 1, out[2] == "1"

    def program_pid(self, name, deadline=10.0):
        """The pid of the program called `name`: the pane runs a wrapper shell, its parent."""
        shell = self._tmux("display-message", "-p", "#{pane_pid}").stdout.strip()
        end = time.monotonic() + deadline
        while True:
            children = subprocess.run(["pgrep", "-P", shell], stdout=subprocess.PIPE,
                                      text=True).stdout.split()
            found = []
            for child in children:
                try:
                    with open(f"/proc/{child}/cmdline") as cmdline:
                        if name in cmdline.read():
                            found.append(int(child))
                except OSError:
                    pass
            if len(found) == 1:
                return found[0]
            if time.monotonic() > end:
                raise AssertionError(f"{name} is not the pane's one program: {found}")
            time.sleep(0.05)

    def wait_for_text(self, text, deadline=10.0):
        """Waits until `text` is on the pane; returns the pane's text or fails."""
        end = time.monotonic() + deadline
        while True:
            screen = self.capture()
            if text in screen:
                return screen
            if time.monotonic() > end:
                raise AssertionError(f"{text!r} did not appear; the pane shows:\n{screen}")
            time.sleep(0.05)

    def wait_for_status(self, deadline=10.0):
        """The program's exit status once it ended, or fails."""
        end = time.monotonic() + deadline
        while not os.path.exists(self.status_file):
            if time.monotonic() > end:
                raise AssertionError("the program did not end; the pane shows:\n" +
                                     self.capture())
            time.sleep(0.05)
        with open(self.status_file) as f:
            return int(f.read().strip())

    def ended(self):
        return os.path.exists(self.status_file)

    def stty(self):
        """(before, after) `stty -a` of the pane's terminal; call after wait_for_status."""
        with open(self.stty_before) as f:
            before = f.read()
        with open(self.stty_after) as f:
            after = f.read()
        return before, after

    def close(self):
        self._tmux("kill-server", check=False)
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def sgr_cells(captured_row):
    """Splits one row of capture-pane -e into (text, sgr parameters) runs."""
    runs = []
    current = ""
    for part in re.split(r"(\x1b\[[0-9;]*m)", captured_row):
        if part.startswith("\x1b["):
            current = part[2:-1]
        elif part:
            runs.append((part, current))
    return runs
