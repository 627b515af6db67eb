"""tools/demo on a built tree: tickset and tickgfx against two simulated controllers, what each
controller shows at the end, and the program's own exit status."""

import json
import os
import re
import shutil
import signal
import subprocess
import time
import unittest

from bmp_file import loader_rows
from program_harness import program_path
from tmux_harness import Pane, needs_tmux

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
DEMO = os.path.join(TOP, "tools", "demo")

# The example TICKSET.INI's No1 to No18.
EXAMPLE_PARAMETERS = [10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 160, 5, 3, 96, 200, 10, 2]
PARAMETER_NAMES = ["Начало бег. строки", "Конец бег. строки", "Длительность задержки",
                   "Скорость бег. строки", "Длина матрицы LEDов", "Частота развертки",
                   "Длит. задержки записи", "Множитель развертки"]
LIT, DARK = "●", "·"


class Demo(unittest.TestCase):
    def demo(self, program, keys, *words):
        # The build folder that holds the programs holds the helpers too, so the demo builds
        # nothing.
        build = os.path.dirname(program_path("tickset"))
        done = subprocess.run([DEMO, program, *words, build], input=keys, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120)
        found = re.search(rb"the folder is (\S+)", done.stdout)
        self.assertIsNotNone(found, done.stdout[-2000:] + done.stderr)
        self.folder = found.group(1).decode()
        self.addCleanup(shutil.rmtree, self.folder, True)
        return done

    def state(self, port):
        with open(os.path.join(self.folder, f"{port}.json"), encoding="utf-8") as f:
            return json.load(f)

    def received(self, done, port):
        """The demo's text of what the controller on `port` received: up to the next port's."""
        text = done.stdout.decode("utf-8", "replace")
        start = text.index(f"What the controller on {port} received:\n")
        following = re.search(r"^The controller on COM\d|^What the controller on COM\d",
                              text[start + 1:], re.MULTILINE)
        return text[start:start + 1 + following.start()] if following else text[start:]

    def test_tickset_uploads_the_example_to_com2(self):
        # 'x' chooses COM2 and Enter uploads; then the keys end.
        done = self.demo("tickset", b"x\r")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"tickset ended with status 0", done.stdout)
        self.assertIn(b"The controller on COM1 received nothing.", done.stdout)
        shown = self.received(done, "COM2")
        for name in PARAMETER_NAMES:
            self.assertIn(name, shown)
        com2 = self.state("com2")
        self.assertEqual(com2["parameters"], EXAMPLE_PARAMETERS)
        self.assertEqual(com2["received"], [True] * 18)
        self.assertEqual(com2["frames"], {"parameter": 18, "store": 0, "graphics": 0})
        self.assertEqual(self.state("com1")["bytes"], 0)

    def test_the_demo_exits_with_the_status_of_the_program(self):
        # '1' opens the entry of No1, and the keys end inside it: "Input past end of file".
        done = self.demo("tickset", b"1")
        self.assertEqual(done.returncode, 62, done.stderr)
        self.assertIn(b"tickset ended with status 62", done.stdout)
        for port in (b"COM1", b"COM2"):
            self.assertIn(b"The controller on " + port + b" received nothing.", done.stdout)

    def test_usage_and_a_missing_build(self):
        # (arguments, exit status, what standard error says)
        cases = [
            (["tickset", "build", "more"], 2, b"usage: tools/demo"),
            (["tickfoo", "build"], 2, b"usage: tools/demo"),
            (["tickset", "/nonexistent/build"], 1, b"no folder /nonexistent/build"),
            # A text comes before the build folder.
            (["tickgfx", "ТЕКСТ", "/nonexistent/build"], 1, b"no folder /nonexistent/build"),
            (["tickgfx", "", "build"], 2, b"the text is empty"),
            (["tickgfx", os.path.join(TOP, "examples")], 1, b"/tickgfx is not built"),
        ]
        for arguments, status, message in cases:
            with self.subTest(arguments=arguments):
                done = subprocess.run([DEMO, *arguments], stdin=subprocess.DEVNULL,
                                      capture_output=True, timeout=60)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(message, done.stderr)
                self.assertNotIn(b"the folder is", done.stdout)

    def test_a_signal_leaves_no_simulated_controller_running(self):
        # The keys stay open, so the program waits at its screen when the signal comes.
        # Ctrl+C on a terminal reaches the demo and everything it started; a SIGTERM sent to
        # the demo alone waits for the program, which ends here with its keys.
        for sent, to_group, status in ((signal.SIGINT, True, 130), (signal.SIGTERM, False, 143)):
            with self.subTest(signal=sent.name):
                build = os.path.dirname(program_path("tickset"))
                demo = subprocess.Popen([DEMO, "tickset", build], stdin=subprocess.PIPE,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
                self.addCleanup(demo.kill)
                self.addCleanup(demo.stdin.close)
                end = time.monotonic() + 30
                while "tickset" not in descendants(demo.pid).values() and time.monotonic() < end:
                    time.sleep(0.05)
                started = descendants(demo.pid)
                simulators = [pid for pid, name in started.items() if name == "ticksim"]
                self.assertIn("tickset", started.values())
                self.assertEqual(len(simulators), 2, started)
                folder = os.path.dirname(link_of(simulators[0]))
                self.addCleanup(shutil.rmtree, folder, True)
                if to_group:
                    os.killpg(demo.pid, sent)
                else:
                    os.kill(demo.pid, sent)
                    demo.stdin.close()
                self.assertEqual(demo.wait(timeout=60), status)
                for pid in simulators:
                    self.assertFalse(running(pid), pid)
                for port in ("com1", "com2"):
                    self.assertFalse(os.path.lexists(os.path.join(folder, port)))

    def test_tickgfx_draws_the_example_bitmap_on_com1(self):
        # Enter loads the example bitmap; then the keys end.
        done = self.demo("tickgfx", b"\r")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"tickgfx ended with status 0", done.stdout)
        self.assertIn(b"The controller on COM2 received nothing.", done.stdout)
        with open(os.path.join(TOP, "examples", "PRIVET.BMP"), "rb") as f:
            top_rows = loader_rows(f.read())
        # The controller keeps each row inverted: a black pixel, a 0 bit, is a lit LED.
        stored = [row ^ 0xFF for row in top_rows]
        self.assertEqual(drawn_line(self.received(done, "COM1")), line_of(stored))
        self.assertIn(b"com1.png", done.stdout)
        with open(os.path.join(self.folder, "com1.graphics"), "rb") as f:
            self.assertEqual(f.read(len(stored)), bytes(stored))


    def test_tickgfx_loads_a_text_that_tickbmp_draws(self):
        done = self.demo("tickgfx", b"\r", "Tick!")
        self.assertEqual(done.returncode, 0, done.stderr)
        drawn = subprocess.run([program_path("tickbmp"), "text", "Tick!",
                                os.path.join(self.folder, "again.bmp")], capture_output=True,
                               timeout=60)
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        with open(os.path.join(self.folder, "again.bmp"), "rb") as f:
            stored = [row ^ 0xFF for row in loader_rows(f.read())]
        self.assertEqual(drawn_line(self.received(done, "COM1")), line_of(stored))
        with open(os.path.join(self.folder, "com1.graphics"), "rb") as f:
            self.assertEqual(f.read(len(stored)), bytes(stored))

    @needs_tmux
    def test_the_end_of_the_tickgfx_demo_fits_one_screen(self):
        # As a person sees it on an 80 by 25 terminal: the load, then Esc.
        build = os.path.dirname(program_path("tickset"))
        with Pane(f"{DEMO} tickgfx {build}", env={"LANG": "C.UTF-8"}) as pane:
            pane.wait_for_text("ESC для выхода", deadline=60)
            pane.send_keys("Enter")
            # The 56 rows take about a second at the example's pause; then the menu is back.
            pane.wait_for_text("Загружается байт", deadline=60)
            pane.wait_for_text("ESC для выхода", deadline=60)
            pane.send_keys("Escape")
            self.assertEqual(pane.wait_for_status(deadline=60), 0)
            pane.wait_for_text("com1.png", deadline=60)
            screen = "\n".join(pane.rows())
        found = re.search(r"the folder is (\S+)", screen)
        self.assertIsNotNone(found, screen)
        self.addCleanup(shutil.rmtree, found.group(1), True)
        with open(os.path.join(TOP, "examples", "PRIVET.BMP"), "rb") as f:
            stored = [row ^ 0xFF for row in loader_rows(f.read())]
        # Every row of LEDs is on the screen, and the word reads from left to right.
        self.assertEqual(drawn_line(screen), line_of(stored))
        self.assertIn("tickgfx ended with status 0", screen)


# One row of LEDs in a drawing of the line: its bit, then its LEDs.
LINE_ROW = re.compile(f"^bit ([0-7])   ([{LIT}{DARK} ]*)$")


def drawn_line(text):
    """The rows of LEDs of the line drawn in `text`, by bit, the parts of a long line joined."""
    bits, drawn = [], {}
    for match in map(LINE_ROW.match, text.splitlines()):
        if match:
            bits.append(int(match.group(1)))
            drawn[bits[-1]] = drawn.get(bits[-1], "") + match.group(2)
    assert bits == list(range(8)) * (len(bits) // 8), bits
    return drawn


def line_of(columns):
    """The rows of LEDs that the line's column bytes light, bit 0 on top."""
    return {bit: "".join(LIT if column >> bit & 1 else DARK for column in columns)
            for bit in range(8)}


def descendants(ancestor):
    """The processes below `ancestor`, by pid, with their command names."""
    parents, names = {}, {}
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        names[int(entry)] = stat[stat.index("(") + 1:stat.rindex(")")]
        parents[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
    found, below = {}, {ancestor}
    while below:
        below = {pid for pid, parent in parents.items() if parent in below} - found.keys()
        found.update({pid: names[pid] for pid in below})
    return found


def running(pid):
    """Whether process `pid` still runs (a process that ended unwaited for is no longer)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def link_of(simulator):
    """The link that a running ticksim offers: the last word of its command line."""
    with open(f"/proc/{simulator}/cmdline", "rb") as f:
        return f.read().rstrip(b"\0").split(b"\0")[-1].decode()


if __name__ == "__main__":
    unittest.main()
