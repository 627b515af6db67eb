"""--help, --version and usage errors of both programs: answered before a settings file, a
port or the terminal is touched."""

import os
import pty
import select
import shutil
import subprocess
import tempfile
import termios
import unittest

from program_harness import program_path

PROGRAMS = {"tickset": "TICKSET.INI", "tickgfx": "TICKGFX.INI"}


class Options(unittest.TestCase):
    def setUp(self):
        # No settings file: a program that read one would end with "File not found" (53).
        self.folder = tempfile.mkdtemp(prefix="tick-options-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def run_program(self, name, arguments, env=None, **streams):
        streams.setdefault("stdin", subprocess.DEVNULL)
        streams.setdefault("stdout", subprocess.PIPE)
        streams.setdefault("stderr", subprocess.PIPE)
        return subprocess.run([program_path(name), *arguments], cwd=self.folder,
                              env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), **(env or {})},
                              timeout=20, start_new_session=True, **streams)

    def test_help_and_version_answer_without_reading_or_writing_a_file(self):
        version = os.environ["TICK_VERSION"]
        for name, settings in PROGRAMS.items():
            other = next(s for s in PROGRAMS.values() if s != settings)
            for argument in ("--help", "-h"):
                with self.subTest(program=name, argument=argument):
                    done = self.run_program(name, [argument])
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertEqual(done.stderr, b"")
                    lines = done.stdout.decode("ascii").split("\n")
                    self.assertEqual(lines[0], f"Usage: {name} [--help | --version | --ports]")
                    self.assertEqual(lines[-2:], [f"See {name}(1).", ""])
                    self.assertTrue(all(len(line) <= 80 for line in lines), lines)
                    text = "\n".join(lines)
                    for fact in (settings, "TICK_COM1", "/dev/ttyS0", "TICK_COM2", "/dev/ttyS1",
                                 "--ports", "130", "128+n"):
                        self.assertIn(fact, text)
                    self.assertNotIn(other, text)
            for argument in ("--version", "-V"):
                with self.subTest(program=name, argument=argument):
                    done = self.run_program(name, [argument])
                    self.assertEqual((done.returncode, done.stdout, done.stderr),
                                     (0, f"{name} {version}\n".encode(), b""))
        self.assertEqual(os.listdir(self.folder), [])

    def test_ports_names_the_devices_of_both_ports_without_opening_them(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                master, slave = pty.openpty()
                try:
                    before = termios.tcgetattr(slave)
                    device = os.ttyname(slave)
                    # Port 2 names a device that is not there, as a mistyped name does.
                    missing = os.path.join(self.folder, "ttyUSB9")
                    done = self.run_program(name, ["--ports"],
                                            env={"TICK_COM1": device, "TICK_COM2": missing})
                    # The port keeps its line settings.
                    self.assertEqual(termios.tcgetattr(slave), before)
                finally:
                    os.close(slave)
                    os.close(master)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                lines = done.stdout.decode().split("\n")
                self.assertEqual(lines[:2], [
                    f"Port 1 opens {device} (from TICK_COM1).",
                    f"Port 2 opens {missing} (from TICK_COM2), but this system has no device "
                    f"{missing}."])
                # The rest is this machine's ports: a pty is never one of them.
                self.assertIn(lines[3], ("Serial ports of this system:",
                                         "No serial port found on this system."))
                self.assertNotIn(device, "\n".join(lines[2:]))
                self.assertEqual(lines[-1], "")
        self.assertEqual(os.listdir(self.folder), [])

    def test_any_other_argument_is_a_usage_error(self):
        cases = [
            (["foo"], "foo"),
            (["--help", "foo"], "foo"),
            (["-x", "--version"], "-x"),
            (["--hel"], "--hel"),
            (["--ports", "COM5"], "COM5"),
            ([""], ""),
        ]
        for name in PROGRAMS:
            for arguments, unknown in cases:
                with self.subTest(program=name, arguments=arguments):
                    done = self.run_program(name, arguments)
                    self.assertEqual(done.returncode, 2)
                    self.assertEqual(done.stdout, b"")
                    self.assertEqual(
                        done.stderr.decode(),
                        f"{name}: unknown argument '{unknown}'\nTry '{name} --help'.\n")
        self.assertEqual(os.listdir(self.folder), [])

    def test_help_on_a_terminal_leaves_its_modes_alone(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                master, slave = pty.openpty()
                try:
                    before = termios.tcgetattr(slave)
                    done = self.run_program(name, ["--help"], stdin=slave, stdout=slave,
                                            stderr=slave)
                    self.assertEqual(done.returncode, 0)
                    self.assertEqual(termios.tcgetattr(slave), before)
                    shown = b""
                    while select.select([master], [], [], 0.5)[0]:
                        chunk = os.read(master, 65536)
                        if not chunk:
                            break
                        shown += chunk
                finally:
                    os.close(slave)
                    os.close(master)
                # The terminal turned each line end into CR LF as it does in its own modes: the
                # text was written before anything could switch them to raw.
                self.assertTrue(shown.startswith(f"Usage: {name} ".encode()), shown)
                self.assertEqual(shown.count(b"\r\n"), shown.count(b"\n"))
                self.assertGreater(shown.count(b"\r\n"), 10)


if __name__ == "__main__":
    unittest.main()
