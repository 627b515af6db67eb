"""The scripted forms of the Windows build under Wine: tickgfx.exe --load and the zip's batch
file put the text into the simulated controller through a Wine COM port, with the bytes that
the Linux build sends."""

import os
import shutil
import subprocess
import tempfile
import unittest
import zipfile

from bmp_file import bmp_file
from program_harness import FakePort, numbered_bitmap
from test_dist import zip_path
from wine_harness import WineRun, WineTest, linux_program, needs_wine

LOAD = ["--offset", "7", "--pause", "0"]
ROWS = [0x18, 0x3C, 0x7E, 0xFF, 0xDB, 0x99, 0x81, 0x00]


def linux_load(bitmap, *options):
    """The bytes that the Linux build's tickgfx --load sends of `bitmap` (a file's bytes)."""
    port = FakePort()
    folder = tempfile.mkdtemp(prefix="tick-linux-")
    try:
        with open(os.path.join(folder, "X.BMP"), "wb") as f:
            f.write(bitmap)
        done = subprocess.run([linux_program("tickgfx"), "--load", "X.BMP", "--port", port.path,
                               *options], cwd=folder, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)
        assert done.returncode == 0, done.stderr
        return port.received()
    finally:
        port.close()
        shutil.rmtree(folder, ignore_errors=True)


@needs_wine
class ScriptedUnderWine(WineTest):
    def setUp(self):
        self.run_ = WineRun(os.environ["TICKGFX"], self.prefix)
        self.addCleanup(self.run_.close)

    def script(self, *arguments, program=None, stdin=b""):
        return self.run_.run(stdin, command=[*self.prefix.command(program or self.run_.program),
                                             *arguments], env={"LANG": "C.UTF-8"})

    def test_the_bytes_are_those_of_the_linux_build(self):
        # A Cyrillic name, and a bitmap through standard input whose bytes a text stream would
        # change (CR LF, 26).
        data = bmp_file(ROWS)
        odd = numbered_bitmap(3) + b"\r\n\x1a\x00\r\n\r\n"
        for name, bitmap, stdin in (("X.BMP", data, False), ("Курс.bmp", data, False),
                                    ("-", odd, True)):
            with self.subTest(name=name):
                expected = linux_load(bitmap, *LOAD)
                if not stdin:
                    self.run_.write(name, bitmap)
                done = self.script("--load", name, "--port", "COM5", *LOAD,
                                   stdin=bitmap if stdin else b"")
                self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"", b""))
                self.assertEqual(self.run_.com1.received()[-len(expected):], expected)
        self.assertEqual(len(self.run_.com1.received()), 4 * (8 + 8 + 5))

    def test_refusals_and_a_port_that_is_not_there(self):
        self.run_.write("X.BMP", numbered_bitmap(2))
        cases = [(["--load", "X.BMP", "--port", "COM5", "--offset", "65535", "--pause", "0"], 5,
                  "tickgfx: X.BMP: row 1 to address 65536: Illegal function call"),
                 (["--load", "X.BMP", "--port", "COM9", *LOAD], 68,
                  "tickgfx: COM9: Device unavailable (absent)"),
                 (["--load", "Y.BMP", "--port", "COM5", *LOAD], 53,
                  "tickgfx: Y.BMP: File not found")]
        for arguments, status, line in cases:
            with self.subTest(arguments=arguments):
                done = self.script(*arguments)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(done.stderr.decode().splitlines(), [line])
        self.assertEqual(self.run_.com1.received(), b"")

    def test_the_zips_batch_file_puts_its_text_into_the_controller(self):
        if not os.path.isfile(zip_path()):
            self.skipTest(f"{zip_path()} is not made")
        os.environ.setdefault("TICKSIM", linux_program("ticksim"))
        from ticksim_harness import Simulator
        folder = tempfile.mkdtemp(prefix="tick-zip-")
        self.addCleanup(shutil.rmtree, folder, True)
        with zipfile.ZipFile(zip_path()) as packed:
            packed.extractall(folder)
            [batch] = [n for n in packed.namelist() if n.endswith("tickgfx-text.bat")]
        board = os.path.join(folder, os.path.dirname(batch))
        simulator = Simulator(self.run_.folder, name="com5", fast=False)
        self.addCleanup(simulator.close)
        self.prefix.link_port("COM5", simulator.link)
        done = self.run_.run(command=[*self.prefix.command("cmd"), "/c",
                                      "Z:" + os.path.join(folder, batch).replace("/", "\\")],
                             env={"LANG": "C.UTF-8"})
        self.assertEqual((done.returncode, done.stderr), (0, b""), done.stdout)
        simulator.finish()
        # What the Linux build draws of the same text and sends of it.
        drawn = os.path.join(self.run_.folder, "TEXT.BMP")
        made = subprocess.run([linux_program("tickbmp"), "text", "--from",
                               os.path.join(board, "TEXT.TXT"), drawn], capture_output=True,
                              timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)
        with open(drawn, "rb") as f:
            bitmap = f.read()
        with open(os.path.join(board, "TEXT.BMP"), "rb") as f:
            self.assertEqual(f.read(), bitmap)
        wire = linux_load(bitmap, "--offset", "0", "--pause", "20")
        columns = bytes(wire[n + 3] for n in range(0, len(wire), 4))
        self.assertEqual(simulator.memory()[:len(columns)], columns)


if __name__ == "__main__":
    unittest.main()
