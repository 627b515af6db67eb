"""A screen drawn through the console model shows in tmux exactly as the model holds it."""

import os
import re
import signal
import time
import unittest

from tmux_harness import Pane, needs_tmux, program_path

# Foreground SGR numbers as the terminal shows the palette by name.
LIGHT_RED, LIGHT_GREEN, WHITE, LIGHT_CYAN, BLUE, LIGHT_GREY = "91", "92", "97", "96", "34", "37"


def foreground_of(parameters):
    """The foreground SGR number in one capture-pane -e parameter list, or the default."""
    numbers = [p for p in parameters.split(";") if p]
    codes = [n for n in numbers if (30 <= int(n) <= 37) or (90 <= int(n) <= 97)]
    return codes[-1] if codes else ""


def coloured_rows(captured):
    """Per row, the (text, foreground) runs of capture-pane -e, blanks-only runs left out.
    The colour carries over from one row to the next, as capture-pane writes it."""
    rows, foreground = [], ""
    for line in captured.split("\n"):
        runs = []
        for part in re.split(r"(\x1b\[[0-9;]*m)", line):
            if part.startswith("\x1b["):
                parameters = part[2:-1]
                if parameters in ("", "0"):
                    foreground = ""
                else:
                    foreground = foreground_of(parameters) or foreground
            elif part.strip():
                runs.append((part.strip(), foreground))
        rows.append(runs)
    return rows


@needs_tmux
class ConsoleScreen(unittest.TestCase):
    def setUp(self):
        self.pane = Pane(program_path("CONSOLE_DEMO"))
        self.addCleanup(self.pane.close)
        self.pane.wait_for_text("bottom row of the area")

    def test_characters_and_colours_match_the_model(self):
        rows = self.pane.rows()
        self.assertEqual(rows[0], "Порт: COM 1")
        self.assertEqual(rows[1], "Нажми Enter для загрузки")
        self.assertEqual(rows[2], "white" + " " * 24 + "ёЁ №")
        self.assertEqual(rows[3], "blue")
        self.assertEqual(rows[4], "☺♥↑⌂░")
        self.assertEqual(rows[23], "bottom row of the area")
        self.assertEqual(rows[24], "")
        coloured = coloured_rows(self.pane.capture(colours=True))
        self.assertEqual((coloured[0]), [("Порт: COM 1", LIGHT_RED)])
        self.assertEqual((coloured[1]), [("Нажми Enter для загрузки", LIGHT_GREEN)])
        self.assertEqual((coloured[2]), [("white", WHITE), ("ёЁ №", LIGHT_CYAN)])
        self.assertEqual((coloured[3]), [("blue", BLUE)])
        self.assertEqual((coloured[4]), [("☺♥↑⌂░", LIGHT_GREY)])
        # The cursor is hidden while the program waits at its screen.
        row, column, shown = self.pane.cursor()
        self.assertFalse(shown)
        self.assertEqual((row, column), (24, 23))

    def test_key_ends_with_terminal_restored_and_cursor_shown(self):
        self.pane.send_keys("x")
        self.assertEqual(self.pane.wait_for_status(), 0)
        before, after = self.pane.stty()
        self.assertEqual(before, after)
        self.assertTrue(self.pane.cursor()[2])
        # The screen keeps its contents.
        self.assertEqual(self.pane.rows()[0], "Порт: COM 1")

    def test_resize_repaints_the_whole_screen(self):
        drawn = self.pane.rows()
        # Wipe the pane behind the program's back; only a full repaint brings the screen back.
        tty = self.pane._tmux("display-message", "-p", "#{pane_tty}").stdout.strip()
        with open(tty, "w") as terminal:
            terminal.write("\x1b[2J")
        time.sleep(0.3)
        self.assertNotEqual(self.pane.rows(), drawn)
        self.pane._tmux("resize-window", "-x", "79", "-y", "25")
        self.pane._tmux("resize-window", "-x", "80", "-y", "25")
        end = time.monotonic() + 10
        while self.pane.rows() != drawn and time.monotonic() < end:
            time.sleep(0.05)
        self.assertEqual(self.pane.rows(), drawn)

    def test_end_signal_restores_the_terminal(self):
        os.kill(self.pane.program_pid("console_demo"), signal.SIGTERM)
        self.assertEqual(self.pane.wait_for_status(), 128 + signal.SIGTERM)
        before, after = self.pane.stty()
        self.assertEqual(before, after)
        self.assertTrue(self.pane.cursor()[2])


if __name__ == "__main__":
    unittest.main()
