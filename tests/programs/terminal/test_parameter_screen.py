"""The parameter tool's screen in a real terminal: rows, colours, keys that do nothing."""

import os
import shlex
import shutil
import tempfile
import unittest

from tmux_harness import Pane, needs_tmux, program_path

SETTINGS = b"".join(v + b"\r\n" for v in
                    [b"1", b"65535", b"2", b"3", b"4", b"-5", b"6", b"7", b"8", b"9", b"10",
                     b"11", b"12", b"13", b"14", b"15", b"16", b"17", b"12.5"])



def two(left, right):
    """A row with a right column: its text starts at column 30."""
    return left.ljust(29) + right


ROWS = [
    ("Порт: COM 1", "91"),
    ("", None),
    ("Нажми соответствующую клавишу для изменения значения:", "92"),
    ("", None),
    ("Места временных задержек:", "37"),
    (two("'1' - №1: 65535", "'Q' - Начало бег. строки    (№11): 11"), "97"),
    (two("'2' - №2: 2", "'W' - Конец бег. строки     (№12): 12"), "97"),
    (two("'3' - №3: 3", "'E' - Длительность задержки (№13): 13"), "97"),
    (two("'4' - №4: 4", "'R' - Скорость бег. строки  (№14): 14"), "97"),
    ("'5' - №5:-5", "97"),
    (two("'6' - №6: 6", "'T' - Длина матрицы LEDов   (№15): 15"), "97"),
    (two("'7' - №7: 7", "'Y' - Частота развертки     (№16): 16"), "97"),
    (two("'8' - №8: 8", "'U' - Длит. задержки записи (№17): 17"), "97"),
    (two("'9' - №9: 9", "'I' - Множитель развертки   (№18): 12.5"), "97"),
    ("'0'- №10: 10", "97"),
    ("                             'Z' - COM1, 'X' - COM2", "97"),
    ("'S' - сохранить параметры в энергонезависимой памяти контроллера", "97"),
    ("", None),
    ("Нажми Enter для загрузки новых параметров", "37"),
    ("ESC для выхода", "37"),
    ("Z или X для установки соответствующего COM порта", "37"),
]


@needs_tmux
class ParameterScreen(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tick-screen-")
        with open(os.path.join(self.folder, "TICKSET.INI"), "wb") as f:
            f.write(SETTINGS)
        command = shlex.quote(program_path("TICKSET"))
        self.pane = Pane(command, cwd=self.folder)
        self.pane.wait_for_text("Z или X для установки соответствующего COM порта")

    def tearDown(self):
        self.pane.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_rows_and_colours(self):
        self.pane.check_rows_in_colour(self, ROWS)
        self.assertEqual(self.pane.rows()[21:], ["", "", "", ""])
        self.assertEqual(self.pane.cursor(), (22, 1, False))

    def test_keys_outside_the_table_change_nothing_and_q_opens_an_entry(self):
        before = self.pane.coloured_rows()
        for key in ["Q", "F1", "Left", "Space", "S", "Home"]:
            self.pane.send_keys(key)
        # Keys are taken in order: once 'x' has shown COM 2, the keys before it are done; 'z'
        # then gives back the screen of before.
        self.pane.send_keys("x")
        self.pane.wait_for_text("Порт: COM 2")
        self.pane.send_keys("z")
        self.pane.wait_for_text("Порт: COM 1")
        self.assertEqual(self.pane.coloured_rows(), before)
        self.assertFalse(self.pane.ended())

        self.pane.send_keys("q")
        self.pane.wait_for_text("Начало бегущей строки (№11):")
        rows = self.pane.rows()
        self.assertEqual(rows[0], "Начало бегущей строки (№11):")
        self.assertEqual(rows[1:], [""] * 24)
        prompt_length = len("Начало бегущей строки (№11):")
        self.assertEqual(self.pane.cursor(), (1, prompt_length + 1, True))

        self.pane.send_keys("4321", "Enter")
        self.pane.wait_for_text("(№11): 4321")
        self.pane.send_keys("Escape")
        self.assertEqual(self.pane.wait_for_status(), 0)
        with open(os.path.join(self.folder, "TICKSET.INI"), "rb") as f:
            self.assertEqual(f.read(), SETTINGS.replace(b"\r\n11\r\n", b"\r\n4321\r\n"))
        # The screen stays on the terminal, and the terminal is as it was.
        self.assertIn("(№11): 4321", self.pane.capture())
        before_stty, after_stty = self.pane.stty()
        self.assertEqual(before_stty, after_stty)
        self.assertTrue(self.pane.cursor()[2], "the cursor is shown again")


if __name__ == "__main__":
    unittest.main()
