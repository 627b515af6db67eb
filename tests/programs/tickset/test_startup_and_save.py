"""tickset start-up, the save on Esc and the failures of the settings file."""

import os
import resource
import shutil
import signal
import subprocess
import unittest

from program_harness import ProgramRun, settings_file

NINETEEN = ["1"] + [str(k) for k in range(1, 19)]
ESC = b"\x1b"


class StartupAndSave(unittest.TestCase):
    def setUp(self):
        self.run_ = ProgramRun("tickset")

    def tearDown(self):
        self.run_.close()

    def test_esc_rewrites_the_file_in_plain_form(self):
        # Blanks, a leading zero, a trailing zero and commas: all come back in plain form.
        odd = b"  1 \r\n0012.50\r\n-0.5,3\r\n" + settings_file(["4E0", "65535", "1E7", ".00000015"]) + \
            settings_file([str(k) for k in range(8, 19)])
        self.run_.write("TICKSET.INI", odd)
        done = self.run_.run(ESC)
        self.assertEqual(done.returncode, 0, done.stdout)
        expected = ["1", "12.5", "-.5", "3", "4", "65535", "1E+07", "1.5E-07"] + \
            [str(k) for k in range(8, 19)]
        self.assertEqual(self.run_.read("TICKSET.INI"), settings_file(expected))
        self.assertEqual(self.run_.files(), ["TICKSET.INI"])

    def test_lf_file_loads_the_same_values_as_its_crlf_twin(self):
        values = ["2", "70000", "-3", "12.5"] + [str(k) for k in range(5, 20)]
        self.run_.write("TICKSET.INI", settings_file(values, b"\n"))
        self.assertEqual(self.run_.run(ESC).returncode, 0)
        from_lf = self.run_.read("TICKSET.INI")
        self.run_.write("TICKSET.INI", settings_file(values))
        self.assertEqual(self.run_.run(ESC).returncode, 0)
        self.assertEqual(from_lf, self.run_.read("TICKSET.INI"))
        self.assertEqual(from_lf, settings_file(values))

    def test_byte_order_mark_is_skipped_and_not_saved(self):
        values = ["2"] + NINETEEN[1:]
        self.run_.write("TICKSET.INI", b"\xEF\xBB\xBF" + settings_file(values))
        self.assertEqual(self.run_.run(ESC).returncode, 0)
        self.assertEqual(self.run_.read("TICKSET.INI"), settings_file(values))

    def test_end_of_keys_ends_without_saving(self):
        original = settings_file(["1", "007"] + [str(k) for k in range(2, 19)])
        self.run_.write("TICKSET.INI", original)
        done = self.run_.run(b"abc")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(self.run_.read("TICKSET.INI"), original)

    def start_at_the_screen(self):
        """tickset with keys through a pipe, once its screen's last row is out: it waits for a
        key."""
        program = subprocess.Popen([self.run_.program], cwd=self.run_.folder,
                                   env=self.run_.environment(), stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, start_new_session=True)
        shown = b""
        while "порта".encode("cp866") not in shown:
            chunk = os.read(program.stdout.fileno(), 4096)
            self.assertTrue(chunk, "the screen was not written")
            shown += chunk
        return program

    def test_end_signals_end_without_saving(self):
        original = settings_file(["1", "007"] + [str(k) for k in range(2, 19)])
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
            with self.subTest(signal=sig):
                self.run_.write("TICKSET.INI", original)
                program = self.start_at_the_screen()
                program.send_signal(sig)
                program.communicate(timeout=10)
                self.assertEqual(program.returncode, 128 + sig)
                self.assertEqual(self.run_.read("TICKSET.INI"), original)

    def test_working_folder_removed_before_esc_is_path_not_found(self):
        self.run_.write("TICKSET.INI", settings_file(NINETEEN))
        program = self.start_at_the_screen()
        shutil.rmtree(self.run_.folder)
        report, _ = program.communicate(ESC, timeout=10)
        self.assertEqual(program.returncode, 76, report)
        self.assertIn(b"Path not found in module TICKSET2", report)

    def test_missing_file_is_file_not_found(self):
        done = self.run_.run(ESC)
        self.assertEqual(done.returncode, 53)
        self.assertRegex(done.stdout,
                         rb"^\r\nFile not found in module TICKSET2 at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")
        self.assertEqual(self.run_.files(), [])

    def test_short_and_long_files(self):
        self.run_.write("TICKSET.INI", settings_file(NINETEEN[:18]))
        done = self.run_.run(ESC)
        self.assertEqual(done.returncode, 62)
        self.assertIn(b"Input past end of file in module TICKSET2", done.stdout)
        self.assertEqual(self.run_.read("TICKSET.INI"), settings_file(NINETEEN[:18]))

        self.run_.write("TICKSET.INI", settings_file(NINETEEN + ["99"]))
        self.assertEqual(self.run_.run(ESC).returncode, 0)
        self.assertEqual(self.run_.read("TICKSET.INI"), settings_file(NINETEEN))

    def test_bad_number_item_reports_its_error(self):
        for item, number, message in [(b"3.5E38", 6, b"Overflow"), (b"40000%", 13, b"Type mismatch")]:
            with self.subTest(item=item):
                original = item + b"\r\n" + settings_file(NINETEEN[1:])
                self.run_.write("TICKSET.INI", original)
                done = self.run_.run(ESC)
                self.assertEqual(done.returncode, number)
                self.assertIn(message + b" in module TICKSET2", done.stdout)
                self.assertEqual(self.run_.read("TICKSET.INI"), original)

    def test_save_killed_by_a_file_size_limit_leaves_the_old_file(self):
        # The old file is larger than the limit, so the new content cannot be written in full.
        original = settings_file(["1"] + ["65535"] * 18)
        self.run_.write("TICKSET.INI", original)

        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (40, 40))

        done = self.run_.run(ESC, preexec_fn=limit)
        self.assertEqual(done.returncode, -signal.SIGXFSZ)
        self.assertEqual(self.run_.read("TICKSET.INI"), original)

    def test_save_refused_by_a_file_size_limit_is_disk_full_and_leaves_nothing(self):
        original = settings_file(["1"] + ["65535"] * 18)
        self.run_.write("TICKSET.INI", original)

        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (40, 40))

        done = self.run_.run(ESC, preexec_fn=limit)
        self.assertEqual(done.returncode, 61, done.stdout)
        self.assertIn(b"Disk full in module TICKSET2", done.stdout)
        self.assertEqual(self.run_.read("TICKSET.INI"), original)
        self.assertEqual(self.run_.files(), ["TICKSET.INI"])

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("unshare"), "needs root and unshare")
    def test_save_on_a_full_disk_leaves_the_old_file(self):
        original = settings_file(["1"] + ["65535"] * 18)
        disk = self.run_.path("disk")
        os.mkdir(disk)
        printf_text = original.decode().replace("\r", "\\r").replace("\n", "\\n")
        # A private mount of a tiny tmpfs: fill it, then save into it.
        script = f"""
            set -e
            mount -t tmpfs -o size=8k tmpfs {disk}
            cd {disk}
            printf '{printf_text}' > TICKSET.INI
            dd if=/dev/zero of=filler bs=1k count=64 2>/dev/null || true
            status=0
            printf '\\033' | {self.run_.program} > {self.run_.folder}/report || status=$?
            echo $status > {self.run_.folder}/status
            cp TICKSET.INI {self.run_.folder}/
            ls -A > {self.run_.folder}/listing
        """
        probe = subprocess.run(["unshare", "-m", "true"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("unshare -m is not allowed here")
        done = self.run_.run(command=["unshare", "-m", "sh", "-c", script])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.run_.read("status").strip(), b"61")
        self.assertIn(b"Disk full in module TICKSET2", self.run_.read("report"))
        self.assertEqual(self.run_.read("TICKSET.INI"), original)
        self.assertEqual(self.run_.read("listing").split(), [b"TICKSET.INI", b"filler"])


if __name__ == "__main__":
    unittest.main()
