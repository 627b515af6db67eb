"""The Windows programs under Wine with redirected keys: the bytes on the wire, the saved file
and the errors of the settings file, as the Linux build gives them; and the bitmap tool's
files and report, the same bytes as the Linux build's."""

import os
import re
import subprocess
import sys
import unittest

from bmp_file import bmp_file
from program_harness import (ProgramRun, graphics_frame, loader_settings, output_lines,
                             parameter_file, progress_rows, settings_file, upload_bytes)
from wine_harness import WineRun, WineTest, linux_program, needs_wine

ENTER = b"\r"
ESC = b"\x1b"


def attributes(listing):
    """The attribute letters of the one file that `wine attrib FILE` lists."""
    [line] = listing.stdout.decode("ascii").splitlines()
    return set(line[:line.index("Z:\\")].replace(" ", ""))


def masked_addresses(output):
    """Redirected output with the report's address left out: it names a place in the sources,
    and the two systems' sources differ where they touch the system."""
    return re.sub(rb"at address [0-9A-F]{4}:[0-9A-F]{4}", b"at address ????:????", output)


@needs_wine
class ParameterTool(WineTest):
    def setUp(self):
        self.run_ = WineRun("tickset", self.prefix)
        self.addCleanup(self.run_.close)

    def test_entry_upload_and_save(self):
        self.run_.write("TICKSET.INI", parameter_file())
        done = self.run_.run(b"17" + ENTER + ENTER + ESC)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(self.run_.com1.received(), upload_bytes([7] + list(range(2, 19))))
        self.assertEqual(self.run_.com2.received(), b"")
        self.assertEqual(self.run_.read("TICKSET.INI"), parameter_file(no1="7"))
        self.assertEqual(self.run_.files(), ["TICKSET.INI"])

    def test_x_store_and_upload_go_to_com2(self):
        self.run_.write("TICKSET.INI", parameter_file(no13="300", no2="2.5"))
        done = self.run_.run(b"xs" + ENTER + ESC)
        self.assertEqual(done.returncode, 0, done.stdout)
        values = list(range(1, 19))
        values[12] = 300
        self.assertEqual(self.run_.com2.received(), bytes([19, 0, 0]) + upload_bytes(values))
        self.assertEqual(self.run_.com1.received(), b"")
        self.assertEqual(self.run_.read("TICKSET.INI"),
                         parameter_file(port="2", no13="300", no2="2.5"))

    def test_esc_rewrites_the_file_in_plain_form(self):
        odd = b"  1 \r\n0012.50\r\n-0.5,3\n" + settings_file(["4E0", "65535", "1E7", ".00000015"])
        self.run_.write("TICKSET.INI", odd + settings_file([str(k) for k in range(8, 19)], b"\n"))
        done = self.run_.run(ESC)
        self.assertEqual(done.returncode, 0, done.stdout)
        expected = ["1", "12.5", "-.5", "3", "4", "65535", "1E+07", "1.5E-07"] + \
            [str(k) for k in range(8, 19)]
        self.assertEqual(self.run_.read("TICKSET.INI"), settings_file(expected))

    def test_output_file_and_wire_as_the_linux_build_gives_them(self):
        linux = ProgramRun(linux_program("tickset"))
        self.addCleanup(linux.close)
        # (settings file, keys): entries asked again, a port change, store and upload, errors
        # of an entry and of an upload, the end of the keys in an entry.
        cases = [
            (parameter_file(), b"17" + ENTER + ENTER + ESC),
            (parameter_file(), b"e256" + ENTER + b"255" + ENTER + b"x" + b"s" + ENTER + ESC),
            (parameter_file(), b"2" + b"12abc" + ENTER + b"3.5E38" + ENTER + b"5" + ENTER + ESC),
            (parameter_file(no5="-3"), ENTER + ESC),
            (parameter_file(port="3"), ENTER + ESC),
            (parameter_file(), b"q" + b"12"),
        ]
        for settings, keys in cases:
            with self.subTest(keys=keys):
                runs = []
                for run in (linux, self.run_):
                    run.write("TICKSET.INI", settings)
                    # What came before has settled at the end of the run before.
                    before = (len(run.com1.received_now()), len(run.com2.received_now()))
                    done = run.run(keys)
                    runs.append((done.returncode, masked_addresses(done.stdout),
                                 run.com1.received()[before[0]:],
                                 run.com2.received()[before[1]:], run.read("TICKSET.INI")))
                self.assertEqual(runs[1], runs[0])

    def test_missing_file_is_file_not_found(self):
        done = self.run_.run(ESC)
        self.assertEqual(done.returncode, 53, done.stdout)
        self.assertRegex(done.stdout, rb"^\r\nFile not found in module TICKSET2 at address "
                                      rb"[0-9A-F]{4}:[0-9A-F]{4}\r\n")
        self.assertEqual(self.run_.files(), [])

    def test_read_only_file_is_an_access_error_and_kept(self):
        # Wine shows a file of mode 0444 as read-only, and makes one read-only so: both ways.
        for way in ("attrib +r", "chmod 0444"):
            with self.subTest(way=way):
                original = parameter_file(no5="55")
                self.run_.write("TICKSET.INI", original)
                if way == "chmod 0444":
                    os.chmod(self.run_.path("TICKSET.INI"), 0o444)
                else:
                    self.assertEqual(self.run_.wine("attrib", "+r", "TICKSET.INI").returncode, 0)
                self.assertIn("R", attributes(self.run_.wine("attrib", "TICKSET.INI")))
                done = self.run_.run(b"5" + b"6" + ENTER + ESC)
                self.assertEqual(done.returncode, 75, done.stdout)
                self.assertIn(b"Path/File access error in module TICKSET2", done.stdout)
                self.assertEqual(self.run_.read("TICKSET.INI"), original)
                self.assertEqual(self.run_.files(), ["TICKSET.INI"])
                self.run_.wine("attrib", "-r", "TICKSET.INI")

    def test_save_keeps_the_attributes_and_hides_nothing(self):
        for given in ([], ["+s"], ["+h"], ["+s", "+h"]):
            with self.subTest(attributes=given):
                self.run_.write("TICKSET.INI", parameter_file())
                # Wine's attrib takes one change a call.
                for change in ["-s", "-h"] + given:
                    self.assertEqual(self.run_.wine("attrib", change, "TICKSET.INI").returncode,
                                     0)
                before = attributes(self.run_.wine("attrib", "TICKSET.INI"))
                self.assertEqual(before, {"A"} | {a[1].upper() for a in given})
                done = self.run_.run(b"e9" + ENTER + ESC)
                self.assertEqual(done.returncode, 0, done.stdout)
                self.assertEqual(self.run_.read("TICKSET.INI"), parameter_file(no13="9"))
                self.assertEqual(attributes(self.run_.wine("attrib", "TICKSET.INI")), before)
                self.assertEqual(self.run_.files(), ["TICKSET.INI"])


@needs_wine
class GraphicsLoader(WineTest):
    def setUp(self):
        self.run_ = WineRun("tickgfx", self.prefix)
        self.addCleanup(self.run_.close)

    def test_a_bitmap_arrives_top_row_first(self):
        rows = [0x18, 0x3C, 0x7E, 0xFF, 0xDB, 0x99, 0x81, 0x00,
                0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80]
        self.run_.write("TICKGFX.INI", loader_settings("PIC", "1", "0", "1000"))
        self.run_.write("PIC.bmp", bmp_file(rows))
        done = self.run_.run(ENTER)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(self.run_.com1.received(),
                         b"".join(graphics_frame(1000 + n, row) for n, row in enumerate(rows)))
        self.assertEqual(self.run_.com2.received(), b"")
        self.assertEqual(progress_rows(done), list(range(16)))
        # The menu is drawn again after the run; the run wrote nothing.
        self.assertEqual(output_lines(done).count("Порт: COM 1 "), 2)
        self.assertEqual(self.run_.read("PIC.bmp"), bmp_file(rows))
        self.assertEqual(self.run_.files(), ["PIC.bmp", "TICKGFX.INI"])

    def test_missing_file_is_file_not_found(self):
        done = self.run_.run(ESC)
        self.assertEqual(done.returncode, 53, done.stdout)
        self.assertTrue(re.match(rb"^\r\nFile not found in module TICKGFXR", done.stdout),
                        done.stdout)
        self.assertEqual(self.run_.files(), [])


FONT = "/usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz"

# The picture cases are the Linux tests' own.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tickbmp"))
from test_picture import damaged_cases, format_cases  # noqa: E402


@needs_wine
class BitmapTool(WineTest):
    def setUp(self):
        self.run_ = WineRun(os.environ["TICKBMP"], self.prefix)
        self.addCleanup(self.run_.close)
        self.linux = ProgramRun(linux_program("tickbmp"))
        self.addCleanup(self.linux.close)

    def tickbmp(self, run, *arguments):
        command = (run.prefix.command(run.program) if run is self.run_ else [run.program])
        # Wine gives the program its arguments as UTF-16 from a UTF-8 locale.
        return run.run(command=[*command, *arguments], env={"LANG": "C.UTF-8"})

    def test_text_and_check_as_the_linux_build_gives_them(self):
        # The font gzip-compressed, read through zlib; the text taken as UTF-16 on Windows.
        with open(FONT, "rb") as f:
            font = f.read()
        # ₽ and … from tickbmp's own font, which the .exe carries in itself.
        cases = [("Привет, Tick!",), ("ПРИВЕТ!", "--proportional", "--flip", "--gap=2"),
                 ("Курс 92,50 ₽…",)]
        for words in cases:
            with self.subTest(words=words):
                outputs, reports = [], []
                for run in (self.linux, self.run_):
                    run.write("FONT.GZ", font)
                    made = self.tickbmp(run, "text", *words, "LINE.BMP", "--font", "FONT.GZ")
                    self.assertEqual(made.returncode, 0, made.stderr)
                    outputs.append(run.read("LINE.BMP"))
                    checked = self.tickbmp(run, "check", "LINE.BMP", "--pause", "5")
                    self.assertEqual(checked.returncode, 0, checked.stderr)
                    reports.append(checked.stdout)
                self.assertEqual(outputs[1], outputs[0])
                # Standard output is text on Windows: each line ends with CR LF there.
                self.assertEqual(reports[1], reports[0].replace(b"\n", b"\r\n"))
                self.assertIn("●".encode(), reports[1])

    def test_pictures_give_the_bitmaps_that_the_linux_build_gives(self):
        # The system's decoders read the same PNG and GIF files to the same pixels; the JPEG
        # cases lie far from the threshold, where a sample that differs by 2 changes nothing.
        for name, data, columns in format_cases():
            with self.subTest(name):
                bitmaps = []
                for run in (self.linux, self.run_):
                    run.write("IN", data)
                    done = self.tickbmp(run, "picture", "IN", "OUT.BMP")
                    self.assertEqual(done.returncode, 0, done.stderr)
                    bitmaps.append(run.read("OUT.BMP"))
                self.assertEqual(bitmaps[1], bitmaps[0])

    def test_hostile_and_damaged_pictures_are_refused_before_the_decoder(self):
        for name, data, status, reason in damaged_cases():
            with self.subTest(name):
                self.run_.write(name, data)
                self.run_.write("OUT.BMP", b"the old file")
                done = self.tickbmp(self.run_, "picture", name, "OUT.BMP")
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertTrue(done.stderr.decode().startswith(f"tickbmp: {name}: {reason}"),
                                done.stderr)
                self.assertEqual(self.run_.read("OUT.BMP"), b"the old file")
                self.assertEqual(sorted(self.run_.files()), sorted([name, "OUT.BMP"]))
                os.remove(self.run_.path(name))

    def test_a_missing_character_writes_nothing(self):
        with open(FONT, "rb") as f:
            self.run_.write("FONT.GZ", f.read())
        done = self.tickbmp(self.run_, "text", "snow ☃", "LINE.BMP", "--font", "FONT.GZ")
        self.assertEqual(done.returncode, 4, done.stderr)
        self.assertIn("U+2603".encode(), done.stderr)
        self.assertEqual(self.run_.files(), ["FONT.GZ"])

    def test_what_cannot_be_used_says_what_it_is(self):
        os.mkdir(self.run_.path("FOLDER"))
        self.run_.write("LOGO.BMP", b"not a picture")
        with open(FONT, "rb") as f:
            self.run_.write("FONT.GZ", f.read())
        # The build folder holds no font beside tickbmp.exe, as an install without it would.
        default = os.path.join(os.path.dirname(os.environ["TICKBMP"]), "FullCyrSlav-VGA8.psf")
        self.assertFalse(os.path.exists(default))
        # (the arguments, the status, the message after "tickbmp: ")
        cases = [
            (("check", "FOLDER"), 3, "FOLDER: is a folder"),
            (("text", "A", "FOLDER", "--font", "FONT.GZ"), 3, "FOLDER: is a folder"),
            (("text", "A", "NUL", "--font", "FONT.GZ"), 3, "NUL: is not a regular file"),
            (("text", "A", "--font", "LOGO.BMP", "OUT.BMP"), 3, "LOGO.BMP: not a PSF font"),
            # Windows takes no Esc in a name.
            (("check", "A\x1b[31m.BMP"), 3, "A<U+001B>[31m.BMP: Bad file name"),
            (("picture", "A", "B", "--threshold", "101"), 2,
             "--threshold needs a number from 0 to 100, not '101'"),
            (("text", "A", "OUT.BMP"), 3, "FullCyrSlav-VGA8.psf: File not found: the default "
             "font, which comes beside tickbmp.exe in the zip; or name a font with --font FILE"),
        ]
        for arguments, status, message in cases:
            with self.subTest(arguments=arguments):
                done = self.tickbmp(self.run_, *arguments)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(message, done.stderr.decode().splitlines()[0])
        self.assertEqual(self.run_.files(), ["FOLDER", "FONT.GZ", "LOGO.BMP"])


if __name__ == "__main__":
    unittest.main()
