"""ticksim run for real: what a byte stream on its link leaves in its state, files and reports."""

import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import unittest
import zlib

from ticksim_harness import Simulator, read_png, ticksim_path

GRAPHICS = 0
STORE = bytes([19, 0, 0])


def parameter(number, value):
    return bytes([number, value // 256, value % 256])


def graphics(address, data):
    return bytes([GRAPHICS, address // 256, address % 256, data])


class Folder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="ticksim-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def start(self, **options):
        sim = Simulator(self.folder, **options)
        self.addCleanup(sim.close)
        return sim


class Frames(Folder):
    def test_a_stream_sets_stores_writes_and_counts(self):
        sim = self.start()
        stream = (parameter(1, 258) + parameter(18, 65535) + parameter(13, 7) + STORE
                  + graphics(16, 0xF0) + bytes([20, 255]) + bytes([19, 0, 1])
                  + graphics(65535, 0x81) + parameter(13, 9) + graphics(16, 0x0F))
        sim.send(stream)
        state = sim.finish()

        self.assertEqual(sim.returncode, 0, sim.log())
        self.assertEqual(set(state), {"bytes", "idle", "parameters", "received", "stored",
                                      "frames", "odd", "graphics"})
        self.assertEqual(state["bytes"], len(stream))
        self.assertTrue(state["idle"])
        expected = [0] * 18
        expected[0], expected[17], expected[12] = 258, 65535, 9
        self.assertEqual(state["parameters"], expected)
        self.assertEqual(state["received"], [k in (1, 13, 18) for k in range(1, 19)])
        stored = list(expected)
        stored[12] = 7
        self.assertEqual(state["stored"]["parameters"], stored)
        self.assertTrue(state["stored"]["this_run"])
        self.assertRegex(state["stored"]["at"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        self.assertEqual(state["frames"], {"parameter": 4, "store": 1, "graphics": 3})
        self.assertEqual(state["odd"], {"unknown_command_bytes": 2, "bad_store_frames": 1,
                                        "incomplete_frame": []})
        self.assertEqual(state["graphics"]["written"], [[16, 0xF0], [65535, 0x81], [16, 0x0F]])
        self.assertEqual(state["graphics"]["memory"], os.path.realpath(self.path("com1.graphics")))

        memory = sim.memory()
        self.assertEqual(len(memory), 65536)
        self.assertEqual((memory[16], memory[65535]), (0x0F, 0x81))
        self.assertEqual(memory.count(0), 65534)
        with open(self.path("com1.store"), encoding="ascii") as f:
            self.assertEqual(f.read(), f"stored {state['stored']['at']}\n"
                                       + " ".join(map(str, stored)) + "\n")
        self.assertFalse(os.path.lexists(sim.link))

        summary = sim.output()
        self.assertIn("№1   место временной задержки     258  set in this run", summary)
        self.assertIn("№18  Множитель развертки        65535  set in this run", summary)
        self.assertIn("Odd: unknown command bytes 2, bad store frames 1, incomplete frame none",
                      summary)
        self.assertIn("№13  Длительность задержки          9  set in this run, stored 7",
                      summary)
        # Two columns far apart: the summary draws the first 700 of the range.
        self.assertIn("Line written in this run: 2 columns, addresses 16 to 65535\n"
                      "  (drawn: 16 to 715, as the summary draws at most 700 columns;\n", summary)
        self.assertIn("bit 0   ●\n", summary)
        self.assertIn("bit 7   ·\n", summary)
        log = sim.log()
        self.assertIn("No1 = 258", log)
        self.assertIn("odd: unknown command byte 255 skipped", log)
        self.assertIn("odd: bad store frame 19 0 1, nothing stored", log)
        self.assertTrue(any(line.startswith("idle") for line in log.splitlines()), log)

    def test_a_frame_cut_by_a_close_completes_after_the_next_open(self):
        sim = self.start()
        for piece in (bytes([0, 1]), bytes([44]), bytes([0xAA, 5]), bytes([1, 2, 7])):
            sim.send(piece)
        state = sim.finish()
        self.assertEqual(state["graphics"]["written"], [[300, 0xAA]])
        self.assertEqual(state["parameters"][4], 258)
        self.assertEqual(state["odd"]["incomplete_frame"], [7])
        self.assertIn("incomplete frame 7\n", sim.output())
        self.assertIn("odd: an incomplete frame at the end: 7", sim.log())

    def test_a_restart_keeps_the_store_and_the_graphics_memory(self):
        first = self.start()
        first.send(parameter(2, 500) + STORE + parameter(2, 600) + graphics(7, 0x3C))
        before = first.finish()

        second = self.start()
        second.send(graphics(8, 0x01))
        state = second.finish()
        self.assertEqual(second.returncode, 0)
        stored = [0] * 18
        stored[1] = 500
        # The controller loads its store at power-up; the unstored 600 is gone.
        self.assertEqual(state["parameters"], stored)
        self.assertEqual(state["received"], [False] * 18)
        self.assertEqual(state["stored"], {"parameters": stored, "at": before["stored"]["at"],
                                           "this_run": False})
        self.assertEqual(state["graphics"]["written"], [[8, 0x01]])
        memory = second.memory()
        self.assertEqual((memory[7], memory[8]), (0x3C, 0x01))
        self.assertIn(f"Stored: before this run, at {before['stored']['at']}", second.output())

    def test_a_state_folder_of_its_own(self):
        state_folder = self.path("state")
        os.mkdir(state_folder)
        sim = self.start(args=["--state", state_folder, "--quiet"])
        sim.send(STORE + graphics(1, 2))
        sim.finish()
        self.assertEqual(sorted(os.listdir(state_folder)), ["com1.graphics", "com1.store"])
        self.assertEqual(sim.memory()[1], 2)
        self.assertEqual(sim.log(), "")

    def test_sigusr1_prints_a_summary_and_the_run_goes_on(self):
        sim = self.start()
        sim.send(parameter(11, 42))
        sim.wait_for_bytes(3)
        summary = sim.summary()
        self.assertIn("№11  Начало бег. строки            42  set in this run", summary)
        self.assertEqual(sim.state()["parameters"][10], 42)
        self.assertIsNone(sim.process.poll())
        sim.send(parameter(12, 43))
        state = sim.finish()
        self.assertEqual(state["parameters"][10:12], [42, 43])
        self.assertEqual(sim.output().count("ticksim summary"), 2)

    def test_the_line_as_the_board_shows_it_in_the_summary_and_the_png(self):
        # The line's start at 3, its end at 12 and No1 at 20, beyond the columns written.
        stream = (parameter(11, 3) + parameter(12, 12) + parameter(1, 20) + graphics(3, 0x01)
                  + graphics(4, 0x80) + graphics(6, 0xFF) + graphics(12, 0x3C))
        columns = {3: 0x01, 4: 0x80, 6: 0xFF, 12: 0x3C}
        rows = {  # bit: the LEDs of columns 3 to 12
            0: "●· ●     ·", 1: "·· ●     ·", 2: "·· ●     ●", 3: "·· ●     ●",
            4: "·· ●     ●", 5: "·· ●     ●", 6: "·· ●     ·", 7: "·● ●     ·",
        }
        for flip in (False, True):
            with self.subTest(flip=flip):
                png = self.path(f"line-{flip}.png")
                sim = self.start(name=f"line{int(flip)}",
                                 args=["--png", png] + (["--flip"] if flip else []))
                sim.send(stream)
                sim.finish()
                self.assertEqual(sim.returncode, 0, sim.log())
                top_down = [7 - row for row in range(8)] if flip else list(range(8))
                drawing = ("Line written in this run: 4 columns, addresses 3 to 12\n"
                           "address 3      10\n"
                           "          '    |\n"
                           "№       11       12\n"
                           + "".join(f"bit {bit}   {rows[bit]}\n" for bit in top_down)
                           + "№1 at 20 lies outside the columns 3 to 12\n")
                self.assertTrue(sim.output().endswith(drawing), sim.output())

                width, height, pixel = read_png(png)
                pitch = 5  # an LED of 4 pixels and a line between LEDs
                self.assertEqual((width, height), (10 * pitch + 1, 8 * pitch + 1))
                self.assertGreater(width, height)
                board = pixel(0, 0)

                def led(address, row):
                    return pixel(1 + (address - 3) * pitch + 2, 1 + row * pitch + 2)

                lit, dark = led(6, 0), led(3, top_down.index(1))
                self.assertGreater(lit[0], 200)  # amber: bright red, some green
                self.assertLess(max(dark), 100)
                self.assertNotEqual(dark, board)
                for address in range(3, 13):
                    for row, bit in enumerate(top_down):
                        if address not in columns:
                            expected = board
                        else:
                            expected = lit if columns[address] >> bit & 1 else dark
                        self.assertEqual(led(address, row), expected, (address, row))

    def test_a_word_of_62_columns_has_a_short_summary(self):
        sim = self.start()
        sim.send(b"".join(graphics(address, address * 37 % 256) for address in range(62)))
        sim.finish()
        summary = sim.output()
        lines = summary.splitlines()
        # With the few lines of a demo around it, it fits one screen of 80 by 25.
        self.assertLessEqual(len(lines), 18, summary)
        self.assertTrue(all(len(line) <= 80 for line in lines), summary)
        self.assertIn("Parameters: none arrived in this run, none stored\n", summary)
        self.assertEqual([line[:6] for line in lines if line.startswith("bit ")],
                         [f"bit {bit} " for bit in range(8)])


class StartAndRefusal(Folder):
    def run_ticksim(self, *args):
        return subprocess.run([ticksim_path(), *args], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=30)

    def test_a_link_taken_by_another_file_is_refused(self):
        link = self.path("com1")
        with open(link, "wb") as f:
            f.write(b"keep me")
        done = self.run_ticksim("--fast", link)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"not a symbolic link", done.stderr)
        with open(link, "rb") as f:
            self.assertEqual(f.read(), b"keep me")
        self.assertEqual(sorted(os.listdir(self.folder)), ["com1"])

    def test_a_dangling_link_or_one_into_dev_pts_is_replaced(self):
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        for target in ("/nowhere", self.path("gone"), os.ttyname(slave)):
            with self.subTest(target=target):
                os.symlink(target, self.path("com1"))
                sim = self.start()
                self.assertTrue(os.readlink(sim.link).startswith("/dev/pts/"))
                self.assertNotEqual(os.readlink(sim.link), target)
                sim.finish()
                self.assertEqual(sim.returncode, 0, sim.log())
                self.assertFalse(os.path.lexists(sim.link))

    def test_any_other_link_is_left_alone(self):
        with open(self.path("notes"), "wb") as f:
            f.write(b"keep me")
        for target in ("/etc/passwd", self.path("notes"), self.folder, "notes"):
            with self.subTest(target=target):
                link = self.path("com1")
                os.symlink(target, link)
                before = sorted(os.listdir(self.folder))
                done = self.run_ticksim("--fast", link)
                self.assertEqual(done.returncode, 1)
                self.assertIn(link.encode() + b" is a symbolic link to " + target.encode(),
                              done.stderr)
                self.assertIn(b"left alone", done.stderr)
                self.assertEqual(os.readlink(link), target)
                self.assertEqual(sorted(os.listdir(self.folder)), before)
                os.unlink(link)
        with open(self.path("notes"), "rb") as f:
            self.assertEqual(f.read(), b"keep me")

    def test_a_link_that_a_running_ticksim_serves_is_refused(self):
        first = self.start()
        first.send(graphics(5, 0x42))
        first.wait_for_bytes(4)
        served = os.readlink(first.link)
        for args in ([], ["--state", self.folder]):
            with self.subTest(args=args):
                done = self.run_ticksim("--fast", *args, first.link)
                self.assertEqual(done.returncode, 1)
                self.assertIn(first.link.encode() + b" is served by a running ticksim",
                              done.stderr)
                self.assertEqual(os.readlink(first.link), served)
        # The first one goes on undisturbed, its line and its memory whole.
        self.assertIsNone(first.process.poll())
        first.send(graphics(6, 0x24))
        state = first.finish()
        self.assertEqual(first.returncode, 0, first.log())
        self.assertEqual(state["graphics"]["written"], [[5, 0x42], [6, 0x24]])
        self.assertEqual(first.memory()[5:7], bytes([0x42, 0x24]))

    def test_cannot_start_or_usage(self):
        cases = [
            (["--state", self.path("missing"), self.path("com1")], 1, b"cannot keep the state"),
            ([self.path("missing/com1")], 1, b"cannot keep the state"),
            ([], 2, b"LINK is missing"),
            (["--slow", self.path("com1")], 2, b"unknown option --slow"),
            (["--json"], 2, b"--json needs a value"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                done = self.run_ticksim(*args)
                self.assertEqual(done.returncode, status)
                self.assertIn(message, done.stderr)
        with open(self.path("com1.graphics"), "wb") as f:
            f.write(b"short")
        done = self.run_ticksim(self.path("com1"))
        self.assertEqual(done.returncode, 1)
        self.assertFalse(os.path.lexists(self.path("com1")))

    def test_help_and_version(self):
        done = self.run_ticksim("--version")
        self.assertEqual(done.returncode, 0)
        self.assertRegex(done.stdout, rb"^ticksim \d+\.\d+\.\d+\n$")
        done = self.run_ticksim("--help")
        self.assertEqual(done.returncode, 0)
        self.assertIn(b"usage: ticksim", done.stdout)


if __name__ == "__main__":
    unittest.main()
