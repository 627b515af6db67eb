"""Line entry, the break and key polling on a real terminal (tmux), and the idle processor time."""

import os
import re
import time
import unittest

from cases import slow
from tmux_harness import Pane, needs_tmux, program_path

HIT_ANY_KEY = "Hit any key to return to system"


def demo(mode=""):
    return program_path("ENTRY_DEMO") + (" " + mode if mode else "")


def program_pid(pane):
    """The program's process: the child of the pane's wrapper shell."""
    shell = pane._tmux("display-message", "-p", "#{pane_pid}").stdout.strip()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        with open(f"/proc/{shell}/task/{shell}/children") as f:
            children = f.read().split()
        if children:
            return int(children[0])
        time.sleep(0.05)
    raise AssertionError("the program did not start")


def processor_ticks(pid):
    """utime + stime of a process, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # fields 14 and 15 of the whole line


@needs_tmux
class LineEntryOnTerminal(unittest.TestCase):
    def test_rejected_line_shows_redo_from_start_two_rows_below(self):
        with Pane(demo()) as pane:
            pane.wait_for_text("Value:")
            pane.send_keys("12abc", literal=True)
            pane.send_keys("Enter")
            pane.wait_for_text("Redo from start")
            rows = pane.rows()
            self.assertEqual(rows[0], "Value:12abc")
            self.assertEqual(rows[1], "")
            self.assertEqual(rows[2], "Redo from start")
            self.assertEqual(rows[3], "Value:")
            self.assertEqual(pane.cursor(), (4, 7, True))
            pane.send_keys("42", literal=True)
            pane.send_keys("Enter")
            pane.wait_for_text("= 42")
            self.assertEqual(pane.rows()[4], "= 42")

    def test_overflow_then_redo_from_start(self):
        with Pane(demo()) as pane:
            pane.wait_for_text("Value:")
            pane.send_keys("3.5E38", literal=True)
            pane.send_keys("Enter")
            pane.wait_for_text("Redo from start")
            self.assertEqual(pane.rows()[:5],
                             ["Value:3.5E38", "", "Overflow", "Redo from start", "Value:"])

    def test_editing_keys_and_russian_text(self):
        with Pane(demo("text")) as pane:
            pane.wait_for_text("Text:")
            pane.send_keys("abc ёж", literal=True)
            pane.send_keys("Home", "IC")
            pane.send_keys("Я", literal=True)
            pane.send_keys("End", "BSpace", "Enter")
            pane.wait_for_text("[")
            self.assertEqual(pane.rows()[:2], ["Text:Яabc ё", "[Яabc ё]"])

    def test_break_shows_break_after_the_text_and_ends_with_130(self):
        with Pane(demo()) as pane:
            pane.wait_for_text("Value:")
            pane.send_keys("12345", literal=True)
            pane.send_keys("Home", "C-c")
            pane.wait_for_text(HIT_ANY_KEY)
            rows = pane.rows()
            self.assertEqual(rows[0], "Value:12345*Break*")
            self.assertEqual(rows[1], HIT_ANY_KEY)
            time.sleep(1.0)
            self.assertFalse(pane.ended())
            pane.send_keys("x")
            self.assertEqual(pane.wait_for_status(), 130)
            before, after = pane.stty()
            self.assertEqual(before, after)

    def test_esc_and_ctrl_c_at_once_are_two_keys(self):
        # One send-keys: the two bytes come together, well inside the Esc wait.
        with Pane(demo()) as pane:
            pane.wait_for_text("Value:")
            pane.send_keys("12", literal=True)
            pane.send_keys("Escape", "C-c")
            pane.wait_for_text(HIT_ANY_KEY)
            self.assertEqual(pane.rows()[0], "Value:*Break*")  # the Esc erased the line
            time.sleep(1.0)
            pane.send_keys("x")
            self.assertEqual(pane.wait_for_status(), 130)
        with Pane(demo("keys")) as pane:
            pane.wait_for_text("keys")
            pane.send_keys("Escape", "C-c")
            self.assertEqual(pane.wait_for_status(), 0)
            self.assertEqual(pane.rows()[1:3], ["#1: 27", ""])


def scan(code):
    return [0, code]


# tmux key names against the key texts the programs receive.
KEYS = (
    [(f"F{n}", scan(58 + n)) for n in range(1, 11)] + [("F11", scan(133)), ("F12", scan(134))]
    + [(f"S-F{n}", scan(83 + n)) for n in range(1, 11)]
    + [("S-F11", scan(135)), ("S-F12", scan(136))]
    + [(f"C-F{n}", scan(93 + n)) for n in range(1, 11)]
    + [("C-F11", scan(137)), ("C-F12", scan(138))]
    + [(f"M-F{n}", scan(103 + n)) for n in range(1, 11)]
    + [("M-F11", scan(139)), ("M-F12", scan(140))]
    + [("Home", scan(71)), ("Up", scan(72)), ("PPage", scan(73)), ("Left", scan(75)),
       ("Right", scan(77)), ("End", scan(79)), ("Down", scan(80)), ("NPage", scan(81)),
       ("IC", scan(82)), ("DC", scan(83)), ("BTab", scan(15)),
       ("C-Left", scan(115)), ("C-Right", scan(116)), ("C-End", scan(117)),
       ("C-NPage", scan(118)), ("C-Home", scan(119)), ("C-PPage", scan(132))]
    + [(f"M-{c}", scan(16 + i)) for i, c in enumerate("qwertyuiop")]
    + [(f"M-{c}", scan(30 + i)) for i, c in enumerate("asdfghjkl")]
    + [(f"M-{c}", scan(44 + i)) for i, c in enumerate("zxcvbnm")]
    + [(f"M-{c}", scan(120 + i)) for i, c in enumerate("123456789")]
    + [("M-0", scan(129)), ("M--", scan(130)), ("M-=", scan(131))]
    + [("Enter", [13]), ("BSpace", [8]), ("Tab", [9]), ("Escape", [27]), ("C-a", [1]),
       ("C-Space", scan(3)), ("a", [97]), ("A", [65])]
)

# Keys that give no key text: nothing reaches the program.
DROPPED = ["C-Up", "C-Down", "M-Up", "M-Home", "M-Enter", "M-BSpace", "C-DC"]


@needs_tmux
class KeysFromTerminal(unittest.TestCase):
    def test_every_key_reaches_the_program_as_its_key_text(self):
        got = {}
        with Pane(demo("keys")) as pane:
            pane.wait_for_text("keys")
            count = 0
            for name, _ in KEYS:
                pane.send_keys(name)
                count += 1
                screen = pane.wait_for_text(f"#{count}:", deadline=5)
                line = re.search(rf"^#{count}:((?: \d+)*)$", screen, re.M)
                got[name] = [int(b) for b in line.group(1).split()]
            for name in DROPPED:
                pane.send_keys(name)
            pane.send_keys("ж", literal=True)
            count += 1
            screen = pane.wait_for_text(f"#{count}:", deadline=5)
            # the dropped keys left no row: the next row is the Russian letter's
            self.assertRegex(screen, rf"(?m)^#{count}: 166$")
            pane.send_keys("C-c")
            self.assertEqual(pane.wait_for_status(), 0)
        self.assertEqual(got, dict(KEYS))


@slow
@needs_tmux
class IdleProcessorTime(unittest.TestCase):
    def measure(self, mode, ready):
        with Pane(demo(mode)) as pane:
            pane.wait_for_text(ready)
            pid = program_pid(pane)
            with open(f"/proc/{pid}/comm") as f:
                self.assertEqual(f.read().strip(), "entry_demo")
            time.sleep(0.5)
            before = processor_ticks(pid)
            time.sleep(10)
            after = processor_ticks(pid)
            ticks = after - before
            seconds = ticks / os.sysconf("SC_CLK_TCK")
            print(f"\nprocessor time over 10 s waiting ({mode or 'prompt'}): {seconds:.3f} s "
                  f"({ticks} ticks)")
            # waiting in poll(2) costs nothing; a spinning loop would take most of the 10 s
            self.assertLessEqual(ticks, 2)

    def test_key_loop_waits_without_processor_time(self):
        self.measure("keys", "keys")

    def test_prompt_waits_without_processor_time(self):
        self.measure("", "Value:")


class RedirectedInput(unittest.TestCase):
    def run_demo(self, mode, given):
        import subprocess
        args = [program_path("ENTRY_DEMO")] + ([mode] if mode else [])
        return subprocess.run(args, input=given, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=20, start_new_session=True)

    def test_lines_without_echo_then_input_past_end(self):
        run = self.run_demo("", b"12\r\nx\n\r\n")
        self.assertEqual(run.returncode, 62)
        text = run.stdout.decode("ascii")
        # no echo; the CR LF is one line end, so the empty line after x reads as 0
        self.assertTrue(text.startswith(
            "Value:\r\n= 12 \r\nValue:\r\n\r\nRedo from start\r\n"
            "Value:\r\n= 0 \r\nValue:\r\nInput past end of file in module "), text)
        self.assertIn("Input past end of file in module ENTRDEMO at address ", text)
        self.assertNotIn("\x1b", text)

    def test_key_loop_takes_bytes_and_ends_with_status_0_at_the_end(self):
        run = self.run_demo("keys", b"a\x1b[A")
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stdout.decode("ascii"),
                         "keys\r\n#1: 97\r\n#2: 27\r\n#3: 91\r\n#4: 65\r\n")


if __name__ == "__main__":
    unittest.main()
