"""The Windows zip as a person gets it: its programs unpacked and run under Wine on nothing but
its example files (windows.dist checks what the zip holds)."""

import os
import shutil
import tempfile
import unittest
import zipfile

from bmp_file import loader_rows
from program_harness import graphics_frame, upload_bytes
from wine_harness import WineRun, WineTest, needs_wine

ENTER = b"\r"
ESC = b"\x1b"


def zip_path():
    path = os.environ.get("TICK_DIST_ZIP")
    if not path:
        raise unittest.SkipTest("TICK_DIST_ZIP is not set: run through ctest")
    return path


@needs_wine
class DistZip(WineTest):
    def setUp(self):
        self.assertTrue(os.path.isfile(zip_path()), f"{zip_path()} is not made")
        self.folder = tempfile.mkdtemp(prefix="tick-zip-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        with zipfile.ZipFile(zip_path()) as packed:
            self.names = packed.namelist()
            packed.extractall(self.folder)

    def unpacked_file(self, name):
        """The one file of the zip called `name`, wherever it sits in the zip."""
        [path] = [n for n in self.names if os.path.basename(n) == name]
        return os.path.join(self.folder, path)

    def unpacked(self, name):
        with open(self.unpacked_file(name), "rb") as f:
            return f.read()

    def test_tickset_from_the_zip_starts_uploads_and_saves_the_example(self):
        run = WineRun(self.unpacked_file("tickset.exe"), self.prefix)
        self.addCleanup(run.close)
        example = self.unpacked("TICKSET.INI")
        run.write("TICKSET.INI", example)
        done = run.run(ENTER + ESC)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn("Порт: COM 1".encode("cp866"), done.stdout)
        values = [int(line) for line in example.split(b"\r\n")[1:19]]
        self.assertEqual(run.com1.received(), upload_bytes(values))
        self.assertEqual(run.read("TICKSET.INI"), example)
        self.assertEqual(run.files(), ["TICKSET.INI"])

    def test_tickgfx_from_the_zip_loads_the_example_bitmap(self):
        run = WineRun(self.unpacked_file("tickgfx.exe"), self.prefix)
        self.addCleanup(run.close)
        settings, bitmap = self.unpacked("TICKGFX.INI"), self.unpacked("PRIVET.BMP")
        run.write("TICKGFX.INI", settings)
        run.write("PRIVET.BMP", bitmap)
        done = run.run(ENTER + ESC)
        self.assertEqual(done.returncode, 0, done.stdout)
        # The example's load offset is its last line.
        offset = int(settings.split(b"\r\n")[3])
        self.assertEqual(run.com1.received(), b"".join(
            graphics_frame(offset + n, row) for n, row in enumerate(loader_rows(bitmap))))
        self.assertEqual(run.read("TICKGFX.INI"), settings)
        self.assertEqual(run.files(), ["PRIVET.BMP", "TICKGFX.INI"])

    def test_the_batch_files_start_their_program_in_its_folder_on_com5(self):
        # COM5 is the pty of port 1, and TICK_COM1 names another port before the start: the
        # batch file alone makes port 1 COM5. The example settings beside it are the ones
        # read and saved, whichever folder it is started from.
        for program in ("tickset", "tickgfx"):
            with self.subTest(program=program):
                run = WineRun(self.unpacked_file(f"{program}.exe"), self.prefix)
                self.addCleanup(run.close)
                batch = "Z:" + self.unpacked_file(f"{program}-COM5.bat").replace("/", "\\")
                done = run.run(ENTER + ESC, command=[*self.prefix.command("cmd"), "/c", batch],
                               env={"TICK_COM1": "COM6"})
                self.assertEqual(done.returncode, 0, done.stdout)
                self.assertEqual(run.com2.received(), b"")
                self.assertEqual(run.files(), [])
                if program == "tickset":
                    example = self.unpacked("TICKSET.INI")
                    values = [int(line) for line in example.split(b"\r\n")[1:19]]
                    self.assertEqual(run.com1.received(), upload_bytes(values))
                    self.assertEqual(self.unpacked("TICKSET.INI"), example)
                else:
                    settings = self.unpacked("TICKGFX.INI")
                    offset = int(settings.split(b"\r\n")[3])
                    rows = loader_rows(self.unpacked("PRIVET.BMP"))
                    self.assertEqual(run.com1.received(), b"".join(
                        graphics_frame(offset + n, row) for n, row in enumerate(rows)))
                    self.assertEqual(self.unpacked("TICKGFX.INI"), settings)

    def test_the_prompt_batch_file_opens_a_prompt_in_its_folder(self):
        run = WineRun(self.unpacked_file("tickset.exe"), self.prefix)
        self.addCleanup(run.close)
        batch = "Z:" + self.unpacked_file("command-prompt.bat").replace("/", "\\")
        # The prompt reads its commands from the keys: the programs are found by name there.
        done = run.run(b"tickset --version\r\ncd\r\nexit\r\n",
                       command=[*self.prefix.command("cmd"), "/c", batch])
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn(b"tickset 1.", done.stdout)
        folder = os.path.dirname(self.unpacked_file("tickset.exe"))
        self.assertIn(os.path.basename(folder).encode(), done.stdout)

    def test_tickbmp_from_the_zip_draws_the_example_with_the_font_beside_it(self):
        # The default font is the one in the zip's folder, found through the program's path,
        # whatever folder the program runs in.
        run = WineRun(self.unpacked_file("tickbmp.exe"), self.prefix)
        self.addCleanup(run.close)
        done = run.run(command=[*self.prefix.command(run.program), "text", "ПРИВЕТ!", "P.BMP"],
                       env={"LANG": "C.UTF-8"})
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(run.read("P.BMP"), self.unpacked("PRIVET.BMP"))
        self.assertEqual(run.files(), ["P.BMP"])


if __name__ == "__main__":
    unittest.main()
