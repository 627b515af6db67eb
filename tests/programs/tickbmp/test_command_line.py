"""tickbmp as a command: --help, --version and usage errors, answered without touching a file."""

import os
import shutil
import subprocess
import tempfile
import unittest


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tickbmp-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def tickbmp(self, *arguments):
        return subprocess.run([os.environ["TICKBMP"], *arguments], cwd=self.folder,
                              capture_output=True, timeout=30)

    def test_help_and_version(self):
        for argument in ("--help", "-h"):
            done = self.tickbmp("text", argument)
            self.assertEqual((done.returncode, done.stderr), (0, b""))
            lines = done.stdout.decode("utf-8").split("\n")
            self.assertEqual(lines[0], "Usage: tickbmp check FILE [--offset N] [--pause F] [--flip]")
            self.assertEqual(lines[-2:], ["See tickbmp(1).", ""])
            self.assertEqual([line for line in lines if len(line) > 80], [])
        for argument in ("--version", "-V"):
            done = self.tickbmp(argument)
            self.assertEqual((done.returncode, done.stdout, done.stderr),
                             (0, f"tickbmp {os.environ['TICK_VERSION']}\n".encode(), b""))
        self.assertEqual(os.listdir(self.folder), [])

    def test_usage_errors_have_status_2_and_one_message(self):
        cases = [
            ((), "a subcommand is missing"),
            (("draw", "A.BMP"), "unknown subcommand 'draw'"),
            (("check",), "too few operands"),
            (("text", "A", "B.BMP", "--gap", "x"), "--gap needs a whole number"),
            (("picture", "A.PNG", "B.BMP", "--dither"), "unknown option --dither"),
            (("text", "", "B.BMP"), "empty"),
            (("text", b"\xff\xfe", "B.BMP"), "UTF-8"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                done = self.tickbmp(*arguments)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertEqual(done.stdout, b"")
                self.assertTrue(done.stderr.startswith(b"tickbmp: "), done.stderr)
                self.assertIn(message.encode(), done.stderr)
        self.assertEqual(os.listdir(self.folder), [])

    def test_a_name_that_is_no_file_says_what_it_is(self):
        os.mkdir(os.path.join(self.folder, "FOLDER"))
        os.mkfifo(os.path.join(self.folder, "FIFO"))
        os.symlink("LOOP2", os.path.join(self.folder, "LOOP1"))
        os.symlink("LOOP1", os.path.join(self.folder, "LOOP2"))
        os.symlink("FOLDER", os.path.join(self.folder, "TO-FOLDER"))
        kinds = [("FOLDER", "is a folder"), ("TO-FOLDER", "is a folder"),
                 ("FIFO", "is not a regular file"), ("/dev/null", "is not a regular file"),
                 ("LOOP1", "too many levels of links")]
        # Each name as the file that check reads, the picture, the font and OUT.
        roles = [lambda name: ("check", name), lambda name: ("picture", name, "OUT.BMP"),
                 lambda name: ("text", "A", "OUT.BMP", "--font", name),
                 lambda name: ("text", "A", name)]
        for name, what in kinds:
            for role in roles:
                with self.subTest(arguments=role(name)):
                    done = self.tickbmp(*role(name))
                    self.assertEqual(done.returncode, 3, done.stderr)
                    self.assertEqual(done.stderr, f"tickbmp: {name}: {what}\n".encode())
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ["FIFO", "FOLDER", "LOOP1", "LOOP2", "TO-FOLDER"])

    def test_names_and_arguments_are_shown_with_control_characters_escaped(self):
        # (the arguments, the status, what the message shows)
        cases = [
            (("check", b"LOGO\x1b[31m.BMP"), 3, b"tickbmp: LOGO<U+001B>[31m.BMP: "),
            (("picture", b"\xc2\x9b2J.png", "B.BMP"), 3, b"tickbmp: <U+009B>2J.png: "),
            (("text", "A", "B.BMP", b"--\x1b]0;title\x07"), 2,
             b"tickbmp: unknown option --<U+001B>]0;title<U+0007>\n"),
        ]
        for arguments, status, shown in cases:
            with self.subTest(arguments=arguments):
                done = self.tickbmp(*arguments)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertTrue(done.stderr.startswith(shown), done.stderr)
                self.assertNotRegex(done.stderr, rb"[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]")


if __name__ == "__main__":
    unittest.main()
