"""tickbmp in a pipeline: the text from a file or standard input, the bitmap to standard output,
and straight into tickgfx --load - as a script does it."""

import os
import subprocess
import unittest

from program_harness import program_path
from scripted_runs import ScriptRun, with_terminal_stderr


class Pipeline(unittest.TestCase):
    def setUp(self):
        self.run_ = ScriptRun("tickgfx")
        self.addCleanup(self.run_.close)

    def tickbmp(self, *arguments, stdin=b""):
        return self.run_.script(*arguments, stdin=stdin, program="tickbmp")

    def test_the_text_from_a_file_or_standard_input_draws_as_the_argument_does(self):
        self.assertEqual(self.tickbmp("text", "Курс 42,5", "ARG.bmp").returncode, 0)
        drawn = self.run_.read("ARG.bmp")
        for content in (b"\xef\xbb\xbf\xd0\x9a\xd1\x83\xd1\x80\xd1\x81 42,5\r\n",
                        "Курс 42,5\n".encode(), "Курс 42,5".encode()):
            with self.subTest(content=content):
                self.run_.write("text.txt", content)
                done = self.tickbmp("text", "--from", "text.txt", "OUT.bmp")
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertEqual(self.run_.read("OUT.bmp"), drawn)
                done = self.tickbmp("text", "--from", "-", "-", stdin=content)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertEqual(done.stdout, drawn)

    def test_what_is_refused(self):
        # (arguments, standard input, status, message)
        cases = [
            (["text", "--from", "-", "OUT.bmp"], b"one\ntwo\n", 4,
             "tickbmp: the text has a line end inside it (at byte 4): the line is one line\n"),
            (["text", "--from", "none.txt", "OUT.bmp"], b"", 3,
             "tickbmp: none.txt: File not found\n"),
            (["text", "--from", "-", "TEXT", "OUT.bmp"], b"x", 2,
             "tickbmp: too many operands\nTry 'tickbmp --help'.\n"),
        ]
        for arguments, stdin, status, message in cases:
            with self.subTest(arguments=arguments):
                done = self.tickbmp(*arguments, stdin=stdin)
                self.assertEqual((done.returncode, done.stderr.decode()), (status, message))
        self.assertNotIn("OUT.bmp", self.run_.files())
        # A bitmap never goes to a terminal.
        status, out, shown = with_terminal_stderr(
            ["script", "-qec", f"{program_path('tickbmp')} text hi -", "/dev/null"],
            self.run_.folder, self.run_.environment())
        self.assertEqual(status, 2)
        self.assertIn(b"standard output is a terminal", out + shown)

    def test_a_command_output_goes_onto_the_board_without_a_file(self):
        self.assertEqual(self.tickbmp("text", "Курс 42,5", "ARG.bmp").returncode, 0)
        file_load = self.run_.script("--load", "ARG.bmp", "--port", "1", "--offset", "0",
                                     "--pause", "0")
        self.assertEqual(file_load.returncode, 0)
        from_file = self.run_.com1.received()
        environment = self.run_.environment()
        pipeline = subprocess.run(
            ["sh", "-c", f'RATE=42,5; "{program_path("tickbmp")}" text "Курс $RATE" - | '
                         f'"{program_path("tickgfx")}" --load - --port "$TICK_COM1" --offset 0 '
                         f'--pause 0'],
            cwd=self.run_.folder, env=environment, stdin=subprocess.DEVNULL,
            capture_output=True, timeout=60)
        self.assertEqual((pipeline.returncode, pipeline.stdout, pipeline.stderr), (0, b"", b""))
        self.assertEqual(self.run_.com1.received()[len(from_file):], from_file)
        self.assertEqual(sorted(os.listdir(self.run_.folder)), ["ARG.bmp"])


if __name__ == "__main__":
    unittest.main()
