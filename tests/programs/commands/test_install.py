"""An install puts the programs, the helpers and their manual pages in place, and the pages
render."""

import os
import shutil
import subprocess
import tempfile
import unittest

PROGRAMS = ("tickset", "tickgfx")
# The helper programs, installed with them.
INSTALLED = PROGRAMS + ("tickbmp", "ticksim")
MANUALS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "man")


def manual(name):
    return os.path.join(MANUALS, f"{name}.1")


class Install(unittest.TestCase):
    def test_install_puts_the_programs_and_their_manual_pages(self):
        prefix = tempfile.mkdtemp(prefix="tick-install-")
        try:
            done = subprocess.run([os.environ["CMAKE_COMMAND"], "--install",
                                   os.environ["TICK_BUILD"], "--prefix", prefix],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            self.assertEqual(done.returncode, 0, done.stdout)
            for name in INSTALLED:
                with self.subTest(program=name):
                    program = os.path.join(prefix, "bin", name)
                    self.assertTrue(os.access(program, os.X_OK), program)
                    run = subprocess.run([program, "--version"], stdout=subprocess.PIPE,
                                         timeout=20)
                    self.assertEqual(run.stdout,
                                     f"{name} {os.environ['TICK_VERSION']}\n".encode())
                    with open(os.path.join(prefix, "share", "man", "man1", f"{name}.1"),
                              "rb") as installed, open(manual(name), "rb") as source:
                        self.assertEqual(installed.read(), source.read())
        finally:
            shutil.rmtree(prefix, ignore_errors=True)


class ManualPages(unittest.TestCase):
    @unittest.skipIf(shutil.which("groff") is None, "groff is not installed")
    def test_pages_render_without_a_warning(self):
        for name in INSTALLED:
            with self.subTest(page=name):
                # -k -Tutf8: a page may hold UTF-8 (the bitmap tool's Russian examples).
                done = subprocess.run(["groff", "-k", "-Tutf8", "-man", "-ww", "-z",
                                       manual(name)],
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual((done.returncode, done.stderr.decode()), (0, ""))

    def test_pages_have_their_sections_and_name_each_other(self):
        sections = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT",
                    "EXIT STATUS", "EXAMPLES", "SEE ALSO"]
        for name, other in zip(PROGRAMS, reversed(PROGRAMS)):
            with self.subTest(page=name):
                with open(manual(name), encoding="ascii") as page:
                    lines = page.read().split("\n")
                found = [line[4:].strip('"') for line in lines if line.startswith(".SH ")]
                self.assertEqual([s for s in found if s in sections], sections)
                # The NAME line as the manual's index (whatis, apropos) reads it.
                self.assertRegex(lines[lines.index(".SH NAME") + 1], rf"^{name} \\- \S")
                see_also = "\n".join(lines[lines.index(".SH SEE ALSO"):])
                self.assertIn(f".BR {other} (1)", see_also)
                self.assertIn(".BR ticksim (1)", see_also)


if __name__ == "__main__":
    unittest.main()
