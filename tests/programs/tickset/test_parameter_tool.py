"""tickset with redirected keys: entry, upload and store over ptys standing in for COM1/COM2."""

import unittest

from program_harness import ProgramRun, parameter_file, upload_bytes

ESC = b"\x1b"
ENTER = b"\r"


def cp866(text):
    return text.encode("cp866")


class ParameterTool(unittest.TestCase):
    def setUp(self):
        self.run_ = ProgramRun("tickset")

    def tearDown(self):
        self.run_.close()

    def start(self, keys, **file):
        self.run_.write("TICKSET.INI", parameter_file(**file))
        done = self.run_.run(keys)
        return done, self.run_.com1.received(), self.run_.com2.received()

    def test_enter_sends_the_54_bytes_in_order(self):
        done, com1, com2 = self.start(ENTER + ENTER)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(com1, upload_bytes(range(1, 19)) * 2)
        self.assertEqual(com2, b"")

    def test_store_frame(self):
        done, com1, _ = self.start(b"s")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(com1, bytes([19, 0, 0]))

    def test_x_chooses_com2_and_is_not_saved_without_esc(self):
        done, com1, com2 = self.start(b"x" + ENTER)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(com1, b"")
        self.assertEqual(com2, upload_bytes(range(1, 19)))
        self.assertEqual(self.run_.read("TICKSET.INI"), parameter_file())

    def test_port_keys_are_saved_on_esc(self):
        done, _, _ = self.start(b"xzx" + ESC)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(self.run_.read("TICKSET.INI"), parameter_file(port="2"))

    def test_port_number_3_sends_nothing_and_ends_with_52(self):
        done, com1, com2 = self.start(ENTER + ESC, port="3")
        self.assertEqual(done.returncode, 52)
        self.assertIn(b"Bad file name or number in module TICKSET2 at address ", done.stdout)
        self.assertEqual((com1, com2), (b"", b""))
        self.assertEqual(self.run_.read("TICKSET.INI"), parameter_file(port="3"))

    def test_frames_that_do_not_fit_stop_the_upload_whole(self):
        cases = [
            ({"no5": "-3"}, 5, 4, b"Illegal function call"),
            ({"no3": "65535.5"}, 5, 2, b"Illegal function call"),
            ({"no2": "8388608"}, 6, 1, b"Overflow"),
            ({"no1": "3E+09"}, 6, 0, b"Overflow"),
        ]
        for changes, status, whole_frames, message in cases:
            with self.subTest(changes=changes):
                self.run_.com1.received()
                before = len(self.run_.com1.received())
                done, com1, _ = self.start(ENTER + ESC, **changes)
                self.assertEqual(done.returncode, status)
                self.assertIn(message + b" in module TICKSET2", done.stdout)
                self.assertEqual(com1[before:], upload_bytes(range(1, 19))[:3 * whole_frames])
                self.assertEqual(self.run_.read("TICKSET.INI"), parameter_file(**changes))

    def test_loaded_values_are_sent_without_entry_limits(self):
        done, com1, _ = self.start(ENTER, no13="300", no1="12.75", no2="2.5", no4="255.5")
        self.assertEqual(done.returncode, 0)
        values = list(range(1, 19))
        values[12], values[0], values[1], values[3] = 300, 13, 2, 256
        self.assertEqual(com1, upload_bytes(values))
        self.assertEqual(com1[36:39], bytes([13, 1, 44]))

    def test_entry_then_upload_then_save(self):
        done, com1, _ = self.start(b"17" + ENTER + ENTER + ESC)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(com1, upload_bytes([7] + list(range(2, 19))))
        self.assertEqual(self.run_.read("TICKSET.INI"), parameter_file(no1="7"))

    def test_entry_limits_ask_again(self):
        prompt = cp866("Длительность временной задержки (№13):")
        done, _, _ = self.start(b"e256" + ENTER + b"255" + ENTER + ESC)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout.count(prompt), 2)
        self.assertEqual(self.run_.read("TICKSET.INI"), parameter_file(no13="255"))

        for key, typed, saved in [(b"1", b"65535", "65535"), (b"1", b"12.75", "12.75"),
                                  (b"i", b"", "0"), (b"0", b"-7", "-7"), (b"q", b"&HFF", "255")]:
            with self.subTest(key=key, typed=typed):
                done, _, _ = self.start(key + typed + ENTER + ESC)
                self.assertEqual(done.returncode, 0)
                number = "1234567890qwertyui".index(key.decode()) + 1
                self.assertEqual(self.run_.read("TICKSET.INI"),
                                 parameter_file(**{f"no{number}": saved}))

        done, _, _ = self.start(b"1" + b"65536" + ENTER + b"65535.5" + ENTER + b"1" + ENTER + ESC)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout.count(cp866("Место временной задержки №1:")), 3)
        self.assertEqual(self.run_.read("TICKSET.INI"), parameter_file(no1="1"))

    def test_bad_entry_redo_from_start(self):
        done, _, _ = self.start(b"2" + b"12abc" + ENTER + b"3.5E38" + ENTER + b"5" + ENTER + ESC)
        self.assertEqual(done.returncode, 0)
        self.assertIn(b"Redo from start", done.stdout)
        self.assertIn(b"Overflow", done.stdout)
        self.assertEqual(self.run_.read("TICKSET.INI"), parameter_file(no2="5"))

    def test_keys_outside_the_table_do_nothing(self):
        done, com1, com2 = self.start(b"QZSX \x00\x07ab" + ESC)
        self.assertEqual(done.returncode, 0)
        self.assertEqual((com1, com2), (b"", b""))
        self.assertEqual(self.run_.read("TICKSET.INI"), parameter_file())

    def test_end_of_keys_in_an_entry_is_input_past_end(self):
        done, _, _ = self.start(b"1" + b"12")
        self.assertEqual(done.returncode, 62)
        self.assertIn(b"Input past end of file in module TICKSET2", done.stdout)
        self.assertEqual(self.run_.read("TICKSET.INI"), parameter_file())


if __name__ == "__main__":
    unittest.main()
