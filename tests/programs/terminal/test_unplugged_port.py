"""A serial adapter pulled out while a program sends: "Device I/O error" (57), the frames sent
before it whole, the terminal's modes as they were, and no hang."""

import os
import time
import unittest

from program_harness import (FakePort, StuckPort, bitmap_frames, loader_settings,
                             numbered_bitmap)
from pty_terminal import start_in_folder
from tmux_harness import program_path

PARAMETERS = b"".join(str(v).encode() + b"\r\n" for v in [1] + list(range(1, 19)))
ROWS = 400


class UnpluggedPort(unittest.TestCase):
    def start(self, program, files, port):
        return start_in_folder(self, [program_path(program.upper())], files, port,
                               "tick-unplugged-")

    def while_a_bitmap_streams(self):
        data = numbered_bitmap(ROWS)
        port = FakePort()
        files = {"TICKGFX.INI": loader_settings("PIC", "1", "5", "0"), "PIC.bmp": data}
        terminal, folder = self.start("tickgfx", files, port)
        terminal.wait_for_output("Enter")
        terminal.type(b"\r")
        end = time.monotonic() + 10
        while len(port.received_now()) < 4 * 20 and time.monotonic() < end:
            time.sleep(0.01)
        port.unplug()
        received = port.received_now()
        self.assertEqual(len(received) % 4, 0, "a frame was cut")
        self.assertLess(len(received), 4 * ROWS)
        self.assertEqual(received, bitmap_frames(data, 0, len(received) // 4))
        return terminal, folder, files, "TICKGFXR"

    def while_an_upload_waits_for_room(self):
        port = StuckPort()
        files = {"TICKSET.INI": PARAMETERS}
        terminal, folder = self.start("tickset", files, port)
        terminal.wait_for_output("COM порта")
        terminal.type(b"\r")
        self.assertTrue(port.wait_until_held_by(terminal.process.pid))
        time.sleep(0.2)  # the first frame waits for room by then
        port.unplug()
        return terminal, folder, files, "TICKSET2"

    def test_a_port_unplugged_mid_send_is_a_device_io_error(self):
        for moment in (self.while_a_bitmap_streams, self.while_an_upload_waits_for_room):
            with self.subTest(moment=moment.__name__):
                terminal, folder, files, module = moment()
                terminal.wait_for_output(f"Device I/O error in module {module}")
                terminal.wait_for_output("Hit any key to return to system")
                time.sleep(0.7)  # past the report's pause
                terminal.type(b"x")
                self.assertEqual(terminal.wait(), 57)
                self.assertEqual(terminal.modes(), terminal.modes_before)
                self.assertEqual(sorted(os.listdir(folder)), sorted(files))
                for name, data in files.items():
                    with open(os.path.join(folder, name), "rb") as f:
                        self.assertEqual(f.read(), data, name)


if __name__ == "__main__":
    unittest.main()
