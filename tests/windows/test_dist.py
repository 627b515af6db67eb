"""The Windows zip as a person gets it: what it holds, and tickset.exe run from it under Wine on
nothing but the example TICKSET.INI."""

import os
import shutil
import tempfile
import unittest
import zipfile

from program_harness import upload_bytes
from wine_harness import WineRun, WineTest, needs_wine

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
CONTENTS = ["tickset.exe", "tickgfx.exe", "README.txt", "TICKSET.INI", "TICKGFX.INI",
            "PRIVET.BMP"]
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
        self.unpacked = tempfile.mkdtemp(prefix="tick-zip-")
        self.addCleanup(shutil.rmtree, self.unpacked, True)
        with zipfile.ZipFile(zip_path()) as packed:
            self.names = packed.namelist()
            packed.extractall(self.unpacked)

    def unpacked_file(self, name):
        """The one file of the zip called `name`, wherever it sits in the zip."""
        [path] = [n for n in self.names if os.path.basename(n) == name]
        return os.path.join(self.unpacked, path)

    def test_zip_holds_the_programs_the_readme_and_the_examples_in_one_folder(self):
        files = [n for n in self.names if not n.endswith("/")]
        self.assertEqual(sorted(os.path.basename(n) for n in files), sorted(CONTENTS))
        self.assertEqual(len({os.path.dirname(n) for n in files}), 1, files)
        for name in ("TICKSET.INI", "TICKGFX.INI", "PRIVET.BMP"):
            with self.subTest(example=name):
                with open(self.unpacked_file(name), "rb") as got, \
                        open(os.path.join(EXAMPLES, name), "rb") as want:
                    self.assertEqual(got.read(), want.read())
        with open(self.unpacked_file("README.txt"), "rb") as f:
            readme = f.read()
        self.assertIn(b"TICK_COM1", readme)
        self.assertNotIn(b"\n", readme.replace(b"\r\n", b""), "every line ends with CR LF")
        for program in ("tickset.exe", "tickgfx.exe"):
            with self.subTest(program=program), open(self.unpacked_file(program), "rb") as f:
                self.assertEqual(f.read(2), b"MZ")

    def test_tickset_from_the_zip_starts_uploads_and_saves_the_example(self):
        run = WineRun(self.unpacked_file("tickset.exe"), self.prefix)
        self.addCleanup(run.close)
        with open(self.unpacked_file("TICKSET.INI"), "rb") as f:
            example = f.read()
        run.write("TICKSET.INI", example)
        done = run.run(ENTER + ESC)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn("Порт: COM 1".encode("cp866"), done.stdout)
        values = [int(line) for line in example.split(b"\r\n")[1:19]]
        self.assertEqual(run.com1.received(), upload_bytes(values))
        self.assertEqual(run.read("TICKSET.INI"), example)
        self.assertEqual(run.files(), ["TICKSET.INI"])


if __name__ == "__main__":
    unittest.main()
