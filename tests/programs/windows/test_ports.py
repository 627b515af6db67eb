"""tickset.exe --ports under Wine: the COM ports that the registry's SERIALCOMM lists, with the
ones the test linked and registered, and the devices of port 1 and 2; no file touched. And the
help of both programs, which names the ports of Windows and answers /? as well."""

import os
import unittest

from wine_harness import PORTS, WineRun, WineTest, needs_wine

SERIALCOMM = r"HKLM\HARDWARE\DEVICEMAP\SERIALCOMM"


@needs_wine
class Ports(WineTest):
    def setUp(self):
        # COM5 and COM6 are the run's ptys; Wine itself lists only COM1 in SERIALCOMM, so the
        # test enters them there as a driver would.
        self.run_ = WineRun("tickset", self.prefix)
        self.addCleanup(self.run_.close)
        for number, port in enumerate(sorted(PORTS.values())):
            added = self.run_.wine("reg", "add", SERIALCOMM, "/v", f"\\Device\\TickPty{number}",
                                   "/t", "REG_SZ", "/d", port, "/f")
            self.assertEqual(added.returncode, 0, added.stderr)

    def ports(self, env=None):
        done = self.run_.run(command=[*self.prefix.command(self.run_.program), "--ports"],
                             env=env)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertEqual(self.run_.files(), [])
        return done.stdout.decode("ascii").replace("\r\n", "\n")

    def test_lists_the_registered_ports_and_marks_port_1_and_2(self):
        self.assertEqual(
            self.ports(),
            "Port 1 opens COM5 (from TICK_COM1).\n"
            "Port 2 opens COM6 (from TICK_COM2).\n"
            "\n"
            "Serial ports of this system:\n"
            "  COM1  \\Device\\Serial0\n"
            "  COM5  \\Device\\TickPty0  <- port 1\n"
            "  COM6  \\Device\\TickPty1  <- port 2\n")

    def test_a_port_without_a_device_is_said_to_have_none(self):
        # "5" for "COM5" names no device of Windows: the program would end with error 68.
        text = self.ports({"TICK_COM1": "5", "TICK_COM2": "COM6"})
        self.assertTrue(text.startswith(
            "Port 1 opens 5 (from TICK_COM1), but this system has no device 5.\n"
            "Port 2 opens COM6 (from TICK_COM2).\n"), text)

    def test_without_the_variables_the_ports_are_com1_and_com2(self):
        text = self.ports({"TICK_COM1": "", "TICK_COM2": ""})
        self.assertTrue(text.startswith(
            "Port 1 opens COM1 (the default: TICK_COM1 is not set).\n"
            # Wine's prefix has a COM1 and no COM2.
            "Port 2 opens COM2 (the default: TICK_COM2 is not set), but this system has no "
            "device COM2.\n"), text)
        self.assertIn("  COM1  \\Device\\Serial0  <- port 1\n", text)


@needs_wine
class Help(WineTest):
    def test_help_and_slash_question_mark_name_the_com_ports(self):
        for name in ("tickset", "tickgfx"):
            run = WineRun(name, self.prefix)
            self.addCleanup(run.close)
            answers = {}
            for argument in ("--help", "/?"):
                with self.subTest(program=name, argument=argument):
                    done = run.run(command=[*self.prefix.command(run.program), argument])
                    self.assertEqual((done.returncode, done.stderr), (0, b""))
                    self.assertEqual(run.files(), [])
                    answers[argument] = done.stdout.decode("ascii").replace("\r\n", "\n")
            text = answers["--help"]
            self.assertEqual(answers["/?"], text)
            self.assertIn("Ports:    port 1 is the device in TICK_COM1, or else COM1;\n"
                          "          port 2 is the device in TICK_COM2, or else COM2.\n", text)
            self.assertNotIn("/dev/", text)
            # Windows has no signals and no manual pages.
            self.assertNotIn("signal", text)
            self.assertTrue(text.endswith("\n\nSee README.txt beside the programs.\n"), text)

    def test_tickbmp_takes_slash_question_mark_and_names_readme(self):
        run = WineRun(os.environ["TICKBMP"], self.prefix)
        self.addCleanup(run.close)
        answers = []
        for argument in ("--help", "/?"):
            done = run.run(command=[*self.prefix.command(run.program), argument])
            self.assertEqual((done.returncode, done.stderr), (0, b""), argument)
            answers.append(done.stdout)
        self.assertEqual(answers[1], answers[0])
        self.assertTrue(answers[0].endswith(b"\r\nSee README.txt beside the programs.\r\n"))
        self.assertEqual(run.files(), [])


if __name__ == "__main__":
    unittest.main()
