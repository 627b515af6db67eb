"""tickgfx start-up, its menu, keys and entries, and the save on Esc, with redirected keys."""

import unittest

from program_harness import ProgramRun, loader_settings, output_lines

ESC = b"\x1b"
ENTER = b"\r"
LOGO = loader_settings("LOGO", "1", "5", "0")
TITLE = "Загрузчик BMP файла графики через COM в 'бегущую строку'"
HELP_END = "X для изменения смещения загрузки относительно начала строки"


def menu_values(lines, start=0):
    """Rows 5 to 8 of the first menu drawn at or after line `start`: port, file, offset, pause."""
    at = next(i for i in range(start, len(lines)) if lines[i].startswith("Порт: COM"))
    return lines[at:at + 4]


class LoaderMenu(unittest.TestCase):
    def setUp(self):
        self.run_ = ProgramRun("tickgfx")

    def tearDown(self):
        self.run_.close()

    def start(self, keys, settings=LOGO):
        self.run_.write("TICKGFX.INI", settings)
        return self.run_.run(keys)

    def test_menu_shows_the_four_settings(self):
        done = self.start(b"")
        self.assertEqual(done.returncode, 0, done.stdout)
        lines = output_lines(done)
        # Where the title's column 13 lies is the screen's business: here it is text alone.
        self.assertEqual(lines[0].strip(), TITLE)
        self.assertEqual(lines[1:16], [
            "",
            "BMP должен иметь параметры: ширина 8, высота 1-65536 точек, черно-белый",
            "",
            "Порт: COM 1 ",
            "Файл: LOGO.BMP",
            "Смещение:  0 ",
            "Скорость загрузки: 5 ",
            "",
            "Нажми Enter для начала загрузки",
            "ESC для выхода",
            "F для смены имени файла",
            "1 или 2 для установки соответствующего COM порта",
            "S для изменения времени задержки записи в EEPROM графики",
            HELP_END,
            "",
        ])
        # The end of the keys ends the program without saving.
        self.assertEqual(self.run_.read("TICKGFX.INI"), LOGO)
        self.assertEqual(self.run_.files(), ["TICKGFX.INI"])

    def test_loaded_values_are_shown_and_saved_as_they_are(self):
        odd = b'  ""  \r\n3\r\n0.5\r\n70000\r\n'
        done = self.start(ESC, odd)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(menu_values(output_lines(done)),
                         ["Порт: COM 3 ", "Файл: .BMP", "Смещение:  70000 ",
                          "Скорость загрузки: .5 "])
        self.assertEqual(self.run_.read("TICKGFX.INI"), loader_settings("", "3", ".5", "70000"))

    def test_esc_at_once_writes_the_same_file(self):
        self.assertEqual(self.start(ESC).returncode, 0)
        self.assertEqual(self.run_.read("TICKGFX.INI"), LOGO)
        self.assertEqual(self.run_.files(), ["TICKGFX.INI"])

    def test_port_keys(self):
        for keys, port in [(b"2", "2"), (b"21", "1"), (b"11", "1")]:
            with self.subTest(keys=keys):
                done = self.start(keys + ESC)
                self.assertEqual(done.returncode, 0)
                lines = output_lines(done)
                # Each key draws the menu again, with the new port.
                ports = [line for line in lines if line.startswith("Порт: COM")]
                self.assertEqual(ports, ["Порт: COM 1 "] + [f"Порт: COM {k} " for k in
                                                             keys.decode()])
                self.assertEqual(self.run_.read("TICKGFX.INI"),
                                 loader_settings("LOGO", port, "5", "0"))

    def test_capital_letters_do_nothing_and_f_opens_the_entry(self):
        done = self.start(b"FSX" + b"f" + b"NEW" + ENTER + ESC)
        self.assertEqual(done.returncode, 0, done.stdout)
        lines = output_lines(done)
        # One menu at start, one after the entry: the capitals drew nothing and read no line.
        first_end = lines.index(HELP_END)
        self.assertEqual([line.strip() for line in lines[first_end + 1:first_end + 4]],
                         ["", "Имя файла:", TITLE])
        self.assertEqual(lines.count(HELP_END), 2)
        self.assertEqual(menu_values(lines, first_end)[1], "Файл: NEW.BMP")
        self.assertEqual(self.run_.read("TICKGFX.INI"), loader_settings("NEW", "1", "5", "0"))

    def test_entries_take_any_value_they_are_given(self):
        # (key, typed line, field as saved, its menu row after the entry)
        cases = [
            (b"s", b"-5", ("LOGO", "1", "-5", "0"), "Скорость загрузки:-5 "),
            (b"s", b"0.5", ("LOGO", "1", ".5", "0"), "Скорость загрузки: .5 "),
            (b"x", b"-3", ("LOGO", "1", "5", "-3"), "Смещение: -3 "),
            (b"x", b"100.25", ("LOGO", "1", "5", "100.25"), "Смещение:  100.25 "),
            (b"f", b"", ("", "1", "5", "0"), "Файл: .BMP"),
            (b"f", b'  "a,b " ', ("a,b ", "1", "5", "0"), "Файл: a,b .BMP"),
            (b"f", "ПАПКА\\Лого".encode("cp866"), ("ПАПКА\\Лого", "1", "5", "0"),
             "Файл: ПАПКА\\Лого.BMP"),
        ]
        for key, typed, saved, row in cases:
            with self.subTest(key=key, typed=typed):
                done = self.start(key + typed + ENTER + ESC)
                self.assertEqual(done.returncode, 0, done.stdout)
                lines = output_lines(done)
                self.assertIn(row, menu_values(lines, lines.index(HELP_END) + 1))
                self.assertEqual(self.run_.read("TICKGFX.INI"), loader_settings(*saved))

    def test_offset_above_65536_is_asked_again(self):
        done = self.start(b"x" + b"70000" + ENTER + b"65536.5" + ENTER + b"65536" + ENTER + ESC)
        self.assertEqual(done.returncode, 0, done.stdout)
        lines = output_lines(done)
        first_end = lines.index(HELP_END)
        # Each prompt follows one empty line; nothing else comes between them.
        self.assertEqual([line.strip() for line in lines[first_end + 1:first_end + 8]],
                         ["", "Смещение:", "", "Смещение:", "", "Смещение:", TITLE])
        self.assertEqual(menu_values(lines, first_end)[2], "Смещение:  65536 ")
        self.assertEqual(self.run_.read("TICKGFX.INI"), loader_settings("LOGO", "1", "5", "65536"))

    def test_bad_entries_are_redone(self):
        done = self.start(b"s" + b"12abc" + ENTER + b"3.5E38" + ENTER + b"7" + ENTER + ESC)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(output_lines(done).count("Redo from start"), 2)
        self.assertEqual(self.run_.read("TICKGFX.INI"), loader_settings("LOGO", "1", "7", "0"))

    def test_failures_at_start(self):
        done = self.run_.run(ESC)
        self.assertEqual(done.returncode, 53)
        self.assertRegex(done.stdout, rb"^\r\nFile not found in module TICKGFXR at address "
                                      rb"[0-9A-F]{4}:[0-9A-F]{4}\r\n$")
        self.assertEqual(self.run_.files(), [])

        short = b'"LOGO"\r\n1\r\n5\r\n'
        done = self.start(ESC, short)
        self.assertEqual(done.returncode, 62)
        self.assertRegex(done.stdout, rb"^\r\nInput past end of file in module TICKGFXR at ")
        self.assertEqual(self.run_.read("TICKGFX.INI"), short)

        done = self.start(ESC, LOGO + b"99\r\n")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(self.run_.read("TICKGFX.INI"), LOGO)


if __name__ == "__main__":
    unittest.main()
