"""How tickgfx finds the bitmap file: ".bmp", folders after a backslash, letter case, access."""

import os
import shutil
import tempfile
import unittest

from program_harness import ProgramRun, graphics_frame, loader_settings, progress_rows

ENTER = b"\r"
NOBODY = 65534
ROWS = bytes(62) + bytes([0x0F, 0, 0, 0, 0xF0, 0, 0, 0])
FRAMES = graphics_frame(0, 0xF0) + graphics_frame(1, 0x0F)


class BitmapNames(unittest.TestCase):
    def setUp(self):
        self.run_ = ProgramRun("tickgfx")

    def tearDown(self):
        self.run_.close()

    def place(self, path, data=ROWS):
        """A file below the run's folder; `path` uses slashes and may name new folders."""
        full = self.run_.path(path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)

    def load(self, name, port="1", env=None, preexec_fn=None, command=None):
        self.run_.write("TICKGFX.INI", loader_settings(name, port))
        before = len(self.run_.com1.received())
        done = self.run_.run(ENTER, env=env, preexec_fn=preexec_fn, command=command)
        return done, self.run_.com1.received()[before:]

    def test_names_are_found_without_regard_to_letter_case(self):
        # (files on disk, the name as TICKGFX.INI holds it, the file whose rows arrive)
        cases = [
            (["LOGO.bmp"], "LOGO", "LOGO.bmp"),
            (["LOGO.BMP"], "LOGO", "LOGO.BMP"),
            (["logo.bmp"], "LOGO", "logo.bmp"),
            (["LOGO.bmp", "logo.bmp"], "LOGO", "LOGO.bmp"),
            (["ПАПКА/ЛОГО.bmp"], "ПАПКА\\ЛОГО", "ПАПКА/ЛОГО.bmp"),
            (["папка/лого.bmp"], "ПАПКА\\ЛОГО", "папка/лого.bmp"),
            (["Папка/ЛоГо.BMP"], "пАПКА\\лОГО", "Папка/ЛоГо.BMP"),
            (["sub/Ёлка/Logo.bmp"], "SUB\\ёЛКА\\logo", "sub/Ёлка/Logo.bmp"),
        ]
        for files, name, used in cases:
            with self.subTest(files=files, name=name):
                self.run_.close()
                self.run_ = ProgramRun("tickgfx")
                for number, path in enumerate(files):
                    # Each candidate carries other rows, so the frames tell which was read.
                    self.place(path, ROWS if path == used else bytes(62 + 4 * (number + 3)))
                done, com1 = self.load(name)
                self.assertEqual(done.returncode, 0, done.stdout)
                self.assertEqual(com1, FRAMES)

    def test_settings_as_notepad_saves_them_load_the_named_bitmap(self):
        # The Russian name as UTF-8 (with and without a mark) and the whole file as UTF-16:
        # each reads as the code page 866 file, and Esc saves it so.
        plain = loader_settings("ПАПКА\\ЛОГО")
        text = plain.decode("cp866")
        cases = [text.encode("utf-8"), b"\xef\xbb\xbf" + text.encode("utf-8"),
                 text.encode("utf-16"), b"\xfe\xff" + text.encode("utf-16-be")]
        for settings in cases:
            with self.subTest(settings=settings[:8]):
                self.run_.close()
                self.run_ = ProgramRun("tickgfx")
                self.place("ПАПКА/ЛОГО.bmp")
                self.run_.write("TICKGFX.INI", settings)
                done = self.run_.run(ENTER + b"\x1b")
                self.assertEqual(done.returncode, 0, done.stdout)
                self.assertEqual(self.run_.com1.received(), FRAMES)
                self.assertEqual(self.run_.read("TICKGFX.INI"), plain)

    def test_no_single_match_is_file_not_found_before_the_port_opens(self):
        # (files on disk, the name, port number, error number and message)
        cases = [
            ([], "LOGO", "1", 53, b"File not found"),
            (["logo.bmp", "Logo.bmp"], "LOGO", "1", 53, b"File not found"),
            (["LOGO.bmp"], "LOGO.bmp", "1", 53, b"File not found"),
            ([], "LOGO", "3", 53, b"File not found"),
            ([], "NOSUCH\\LOGO", "1", 76, b"Path not found"),
        ]
        for files, name, port, status, message in cases:
            with self.subTest(files=files, name=name, port=port):
                self.run_.close()
                self.run_ = ProgramRun("tickgfx")
                for path in files:
                    self.place(path)
                listing = self.run_.files()
                # A port that cannot be opened would fail first, were it opened first.
                done, com1 = self.load(name, port, env={"TICK_COM1": self.run_.path("no-port")})
                self.assertEqual(done.returncode, status, done.stdout)
                self.assertIn(message + b" in module TICKGFXR at address ", done.stdout)
                self.assertEqual(progress_rows(done), [])
                self.assertEqual(com1, b"")
                self.assertEqual(self.run_.files(), sorted(listing + ["TICKGFX.INI"]))

    def test_a_port_that_cannot_open_fails_after_the_file_is_found(self):
        self.place("LOGO.bmp")
        done, _ = self.load("LOGO", env={"TICK_COM1": self.run_.path("no-port")})
        self.assertEqual(done.returncode, 68, done.stdout)
        self.assertIn(b"Device unavailable in module TICKGFXR", done.stdout)
        self.assertEqual(progress_rows(done), [])

    @unittest.skipUnless(os.geteuid() == 0, "needs root to run the program as the user nobody")
    def test_access_as_an_unprivileged_user(self):
        # Root reads a file of any mode; the user nobody sees the modes as they are.
        os.chmod(self.run_.folder, 0o755)
        for port in (self.run_.com1, self.run_.com2):
            os.chown(port.path, NOBODY, NOBODY)
        # The build folder may lie where that user cannot reach (a clone in a private folder).
        reachable = tempfile.mkdtemp(prefix="tick-program-")
        self.addCleanup(shutil.rmtree, reachable, ignore_errors=True)
        os.chmod(reachable, 0o755)
        program = shutil.copy(self.run_.program, reachable)

        def as_nobody():
            os.setgroups([])
            os.setgid(NOBODY)
            os.setuid(NOBODY)

        # (mode of the bitmap, exit status, message, frames, progress rows)
        cases = [
            (0o444, 0, None, FRAMES, [0, 1]),
            (0o222, 75, b"Path/File access error", b"", []),
            (0o000, 75, b"Path/File access error", b"", []),
        ]
        for mode, status, message, frames, rows in cases:
            with self.subTest(mode=oct(mode)):
                self.place("LOGO.bmp")
                os.chmod(self.run_.path("LOGO.bmp"), mode)
                done, com1 = self.load("LOGO", preexec_fn=as_nobody, command=[program])
                self.assertEqual(done.returncode, status, done.stdout)
                if message:
                    self.assertIn(message + b" in module TICKGFXR", done.stdout)
                self.assertEqual(com1, frames)
                self.assertEqual(progress_rows(done), rows)
                self.assertEqual(self.run_.read("LOGO.bmp"), ROWS)
                self.assertEqual(os.stat(self.run_.path("LOGO.bmp")).st_mode & 0o777, mode)
                os.chmod(self.run_.path("LOGO.bmp"), 0o644)


if __name__ == "__main__":
    unittest.main()
