"""The graphics loader in a real terminal: its menu, the progress line of a run, the break."""

import os
import re
import shlex
import shutil
import tempfile
import time
import unittest

from bmp_file import bmp_file
from program_harness import FakePort, graphics_frame, loader_settings
from tmux_harness import Pane, needs_tmux, program_path

HIT_ANY_KEY = "Hit any key to return to system"
HELP_END = "X для изменения смещения загрузки относительно начала строки"
PROGRESS = re.compile(r"^Загружается байт: (\d+)$")

ROWS = [
    (" " * 12 + "Загрузчик BMP файла графики через COM в 'бегущую строку'", "92"),
    ("", None),
    ("BMP должен иметь параметры: ширина 8, высота 1-65536 точек, черно-белый", "91"),
    ("", None),
    ("Порт: COM 1", "96"),
    ("Файл: LOGO.BMP", "96"),
    ("Смещение:  0", "96"),
    ("Скорость загрузки: 5", "96"),
    ("", None),
    ("Нажми Enter для начала загрузки", "37"),
    ("ESC для выхода", "37"),
    ("F для смены имени файла", "37"),
    ("1 или 2 для установки соответствующего COM порта", "37"),
    ("S для изменения времени задержки записи в EEPROM графики", "37"),
    (HELP_END, "37"),
]


def picture(height):
    """The top-first rows of a picture whose rows differ from their neighbours."""
    return [(37 * n + 11) % 256 for n in range(height)]


@needs_tmux
class LoaderScreen(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tick-loader-")
        self.port = FakePort()
        self.pane = None

    def tearDown(self):
        if self.pane:
            self.pane.close()
        self.port.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, pause="5", rows=(), port="1"):
        self.settings = loader_settings("LOGO", port, pause, "0")
        with open(os.path.join(self.folder, "TICKGFX.INI"), "wb") as f:
            f.write(self.settings)
        with open(os.path.join(self.folder, "LOGO.bmp"), "wb") as f:
            f.write(bmp_file(list(rows)))
        self.pane = Pane(shlex.quote(program_path("TICKGFX")), cwd=self.folder,
                         env={"TICK_COM1": self.port.path})
        self.pane.wait_for_text(HELP_END)

    def progress(self):
        """The row index that the progress line shows now; the rest of the screen is empty."""
        rows = self.pane.rows()
        shown = PROGRESS.match(rows[0])
        self.assertTrue(shown, rows)
        return int(shown.group(1))

    def test_menu_rows_and_colours(self):
        self.start()
        self.pane.check_rows_in_colour(self, ROWS)
        self.assertEqual(self.pane.rows()[15:], [""] * 10)
        self.assertEqual(self.pane.cursor(), (16, 1, False))

    def test_progress_line_moves_during_a_run(self):
        rows = picture(300)
        self.start(pause="10", rows=rows)
        self.pane.send_keys("Enter")
        self.pane.wait_for_text("Загружается байт:")
        first = self.progress()
        self.assertEqual(self.pane.rows()[1:], [""] * 24)
        self.assertTrue(all(fg == "97" for _, fg, _ in self.pane.coloured_rows()[0]))
        # A key typed during the run waits for the menu.
        self.pane.send_keys("2")
        time.sleep(0.5)
        second = self.progress()
        self.assertGreater(second, first)
        # The run ends by itself, the menu comes back and takes the key.
        self.pane.wait_for_text("Порт: COM 2", deadline=60)
        self.assertEqual(self.pane.rows()[:15], [text for text, _ in ROWS[:4]] +
                         ["Порт: COM 2", "Файл: LOGO.BMP", "Смещение:  0",
                          "Скорость загрузки: 10"] + [text for text, _ in ROWS[8:]])
        self.assertEqual(self.port.received(),
                         b"".join(graphics_frame(n, row) for n, row in enumerate(rows)))
        self.pane.send_keys("Escape")
        self.assertEqual(self.pane.wait_for_status(), 0)

    def test_ctrl_c_during_a_run_is_the_break(self):
        rows = picture(1000)
        self.start(pause="10", rows=rows)
        self.pane.send_keys("Enter")
        deadline = time.monotonic() + 20
        while not (PROGRESS.match(self.pane.rows()[0]) and self.progress() >= 5):
            self.assertLess(time.monotonic(), deadline, self.pane.rows())
            time.sleep(0.05)
        self.pane.send_keys("C-c")
        self.pane.wait_for_text(HIT_ANY_KEY)
        screen = self.pane.rows()
        shown = self.progress()
        self.assertEqual(screen[1:3], ["*Break*", HIT_ANY_KEY])
        time.sleep(1.0)
        self.assertFalse(self.pane.ended())
        self.pane.send_keys("q")
        self.assertEqual(self.pane.wait_for_status(), 130)

        received = self.port.received()
        self.assertEqual(len(received) % 4, 0, "a frame was cut")
        sent = len(received) // 4
        # The break comes between two frames: the row on the screen went out, or is the next.
        self.assertIn(sent, (shown, shown + 1))
        self.assertLess(sent, len(rows))
        self.assertEqual(received, b"".join(graphics_frame(n, row)
                                            for n, row in enumerate(rows[:sent])))
        with open(os.path.join(self.folder, "TICKGFX.INI"), "rb") as f:
            self.assertEqual(f.read(), self.settings)
        before, after = self.pane.stty()
        self.assertEqual(before, after)

    def test_a_failing_run_reports_below_its_progress_line(self):
        self.start(port="3", rows=[1, 2])
        self.pane.send_keys("Enter")
        self.pane.wait_for_text(HIT_ANY_KEY)
        rows = self.pane.rows()
        self.assertEqual(rows[0], "Загружается байт: 0")
        self.assertEqual(rows[1], "")
        self.assertRegex(rows[2], r"^Bad file name or number in module TICKGFXR at address "
                                  r"[0-9A-F]{4}:[0-9A-F]{4}$")
        self.assertEqual(rows[3:5], ["", HIT_ANY_KEY])
        time.sleep(1.0)
        self.pane.send_keys("Enter")
        self.assertEqual(self.pane.wait_for_status(), 52)
        self.assertEqual(self.port.received(), b"")


if __name__ == "__main__":
    unittest.main()
