"""tickset.exe under Wine in a tmux pane of 80 by 25: its screens cell for cell as the Linux
build shows them, editing keys in an entry, the break, and the save on Esc."""

import os
import shlex
import shutil
import tempfile
import time
import unittest

from bmp_file import bmp_file
from program_harness import FakePort, parameter_file
from tmux_harness import Pane, needs_tmux, program_path
from wine_harness import (PORTS, WineTest, linux_program, needs_wine, pane_command,
                          pane_environment)

SCREEN_END = "Z или X для установки соответствующего COM порта"
HIT_ANY_KEY = "Hit any key to return to system"
SETTINGS = parameter_file(no1="65535", no5="-5", no18="12.5")


def on_screen(cell):
    """What a person sees of a cell on a terminal whose defaults are the console's light grey
    on black: the default foreground is light grey (37) and the default background black (40),
    and a blank shows no foreground at all."""
    char, foreground, background, other = cell
    if background is None:
        background = "40"
    if char == " ":
        foreground = None
    elif foreground is None:
        foreground = "37"
    return char, foreground, background, other


def still_cells(pane, quiet=0.3, deadline=10.0):
    """The pane's cells once nothing on it has changed for `quiet` seconds."""
    end = time.monotonic() + deadline
    last = None
    while time.monotonic() < end:
        now = (pane.capture(colours=True), pane.cursor())
        if now == last:
            return pane.cells()
        last = now
        time.sleep(quiet)
    raise AssertionError("the pane did not settle:\n" + pane.capture())


@needs_tmux
@needs_wine
class ParameterScreenUnderWine(WineTest):
    def setUp(self):
        self.port = FakePort()
        self.addCleanup(self.port.close)
        self.prefix.link_port(PORTS["TICK_COM1"], self.port.path)
        self.folder = self.settings_folder()

    def settings_folder(self):
        folder = tempfile.mkdtemp(prefix="tick-wine-")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, "TICKSET.INI"), "wb") as f:
            f.write(SETTINGS)
        return folder

    def start(self):
        pane = Pane(pane_command(self.prefix, program_path("TICKSET")), cwd=self.folder,
                    env=pane_environment(self.prefix))
        self.addCleanup(pane.close)
        # Wine's first start in a prefix takes a few seconds.
        pane.wait_for_text(SCREEN_END, deadline=60)
        return pane

    def saved(self):
        with open(os.path.join(self.folder, "TICKSET.INI"), "rb") as f:
            return f.read()

    def test_screens_are_the_linux_screens_cell_for_cell(self):
        linux = linux_program("tickset")
        wine = self.start()
        native = Pane(shlex.quote(linux), cwd=self.settings_folder(),
                      env={"TICK_COM1": self.port.path})
        self.addCleanup(native.close)
        native.wait_for_text(SCREEN_END)
        # (keys typed in both, text that shows they are done): the parameter screen, the same
        # after a port change, an entry with its cursor.
        steps = [([], SCREEN_END), (["x"], "Порт: COM 2"), (["e", "25"], "(№13):25")]
        for keys, shown in steps:
            with self.subTest(keys=keys):
                for pane in (native, wine):
                    for key in keys:
                        pane.send_keys(key, literal=True)
                    pane.wait_for_text(shown)
                expected = [[on_screen(cell) for cell in row] for row in still_cells(native)]
                got = [[on_screen(cell) for cell in row] for row in still_cells(wine)]
                self.assertEqual(len(got), 25)
                for number, (want, have) in enumerate(zip(expected, got), start=1):
                    self.assertEqual(have, want, f"row {number}: " + "".join(c for c, *_ in have))
                # A hidden cursor's place is not on the screen.
                want_cursor, cursor = native.cursor(), wine.cursor()
                self.assertEqual(cursor[2], want_cursor[2])
                if cursor[2]:
                    self.assertEqual(cursor, want_cursor)

    def test_left_insert_and_backspace_in_an_entry_then_esc_saves(self):
        pane = self.start()
        pane.send_keys("1", literal=True)
        pane.wait_for_text("Место временной задержки №1:")
        # Overwriting is the start; Left moves, Backspace takes the character on the left,
        # Insert makes the next character push the rest right.
        pane.send_keys("1234", literal=True)
        pane.send_keys("Left", "Left", "BSpace")
        pane.send_keys("9", literal=True)
        pane.send_keys("IC")
        pane.send_keys("5", literal=True)
        pane.wait_for_text("№1:1954")
        # The cursor is on the 4 that the 5 pushed right.
        self.assertEqual(pane.cursor(), (1, len("Место временной задержки №1:195") + 1, True))
        pane.send_keys("Enter")
        pane.wait_for_text("'1' - №1: 1954 ")
        self.assertEqual(self.saved(), SETTINGS)
        pane.send_keys("Escape")
        self.assertEqual(pane.wait_for_status(deadline=30), 0)
        self.assertEqual(self.saved(), parameter_file(no1="1954", no5="-5", no18="12.5"))
        self.assertEqual(sorted(os.listdir(self.folder)), ["TICKSET.INI"])
        self.assertTrue(pane.cursor()[2], "the cursor is shown again")

    def test_ctrl_c_in_an_entry_is_the_break(self):
        pane = self.start()
        pane.send_keys("q", literal=True)
        pane.wait_for_text("Начало бегущей строки (№11):")
        pane.send_keys("12", literal=True)
        pane.send_keys("C-c")
        pane.wait_for_text(HIT_ANY_KEY)
        rows = pane.rows()
        self.assertEqual(rows[:2], ["Начало бегущей строки (№11):12*Break*", HIT_ANY_KEY])
        # A key typed during the report's short pause is dropped with it: type until it ends.
        for _ in range(40):
            if pane.ended():
                break
            pane.send_keys("x", literal=True)
            time.sleep(0.5)
        self.assertEqual(pane.wait_for_status(deadline=30), 130)
        self.assertEqual(self.saved(), SETTINGS)

    def test_esc_then_ctrl_c_erase_the_entry_then_break(self):
        # Two records, as a console gives them. (Wine takes an Esc and a Ctrl+C that reach it in
        # one read from the terminal as Alt+Ctrl+C: that pair is the terminal's, not this one.)
        pane = self.start()
        pane.send_keys("q", literal=True)
        pane.wait_for_text("Начало бегущей строки (№11):")
        pane.send_keys("12", literal=True)
        pane.wait_for_text("(№11):12")
        pane.send_keys("Escape")
        time.sleep(0.05)
        pane.send_keys("C-c")
        pane.wait_for_text(HIT_ANY_KEY)
        self.assertEqual(pane.rows()[0], "Начало бегущей строки (№11):*Break*")

    def test_a_key_without_a_key_text_ends_the_report_wait(self):
        empty = tempfile.mkdtemp(prefix="tick-wine-empty-")
        self.addCleanup(shutil.rmtree, empty, True)
        pane = Pane(pane_command(self.prefix, program_path("TICKSET")), cwd=empty,
                    env=pane_environment(self.prefix))
        self.addCleanup(pane.close)
        pane.wait_for_text(HIT_ANY_KEY, deadline=60)
        time.sleep(1.0)  # past the pause, whose keys are discarded
        pane.send_keys("C-Up")
        self.assertEqual(pane.wait_for_status(deadline=30), 53)


@needs_tmux
@needs_wine
class BitmapToolOnItsOwnConsole(WineTest):
    """Wine makes a console for a program on a terminal alone, as Windows does for a
    double-clicked one (a Command Prompt's console lists two programs). `wine start` makes one
    too, but without a display its window shows nowhere and the handles it passes are not that
    console: the help cannot be read there, nor a key pressed, and the program ends at once."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tick-wine-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def start(self, *arguments, cwd=None):
        command = " ".join([pane_command(self.prefix, program_path("TICKBMP")),
                            *map(shlex.quote, arguments)])
        # Wine gives the program its arguments as UTF-16 from a UTF-8 locale.
        pane = Pane(command, cwd=cwd or self.folder,
                    env=pane_environment(self.prefix, {"LANG": "C.UTF-8"}))
        self.addCleanup(pane.close)
        return pane

    def test_without_arguments_the_help_waits_for_a_key(self):
        pane = self.start()
        screen = pane.wait_for_text("Press any key to close this window.", deadline=60)
        self.assertIn("type cmd and press Enter", screen)
        self.assertIn('tickbmp text "ПРИВЕТ!" PRIVET.BMP', screen)
        self.assertIn(".\\tickbmp", screen)
        time.sleep(1)
        self.assertFalse(pane.ended(), "the window would close before the help is read")
        pane.send_keys("x")
        self.assertEqual(pane.wait_for_status(deadline=20), 2)

    def test_with_arguments_it_never_waits(self):
        for arguments, status in ((("--version",), 0), (("check", "NOSUCH.BMP"), 3)):
            with self.subTest(arguments=arguments):
                pane = self.start(*arguments)
                self.assertEqual(pane.wait_for_status(deadline=60), status, pane.capture())
                self.assertNotIn("Press any key", pane.capture())

    def test_russian_names_and_the_line_drawing_show_as_they_are(self):
        # A folder as a Russian user names it; the console's code page is no UTF-8.
        folder = os.path.join(self.folder, "Мои программы")
        os.mkdir(folder)
        with open(os.path.join(folder, "ЛОГО.BMP"), "wb") as f:
            f.write(bmp_file([0x81, 0xFF]))
        pane = self.start("check", "ЛОГО.BMP", cwd=folder)
        self.assertEqual(pane.wait_for_status(deadline=60), 0, pane.capture())
        self.assertIn("●", pane.capture())
        self.assertIn("·", pane.capture())
        missing = self.start("check", "НЕТ.BMP", cwd=folder)
        self.assertEqual(missing.wait_for_status(deadline=60), 3)
        self.assertIn("НЕТ.BMP: File not found", missing.capture())


if __name__ == "__main__":
    unittest.main()
