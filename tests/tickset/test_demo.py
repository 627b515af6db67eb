"""tools/demo on the built tickset: both simulated controllers, and tickset's own exit status."""

import os
import re
import shutil
import subprocess
import unittest

from program_harness import program_path

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "demo")


class Demo(unittest.TestCase):
    def demo(self, keys):
        build = os.path.dirname(program_path("tickset"))
        done = subprocess.run([DEMO, build], input=keys, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60)
        folder = re.search(rb"the folder is (\S+)", done.stdout)
        if folder:
            self.addCleanup(shutil.rmtree, folder.group(1).decode(), True)
        return done

    def test_com2_has_a_controller_too(self):
        # 'x' chooses COM2 and Enter uploads; then the keys end.
        done = self.demo(b"x\r")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"tickset ended with status 0", done.stdout)
        self.assertIn(b"The controller on COM1 received nothing.", done.stdout)
        received = done.stdout.split(b"What the controller on COM2 received:\n")[1]
        # The example file's No1 is 10; all eighteen parameters arrive.
        frames = received.splitlines()
        self.assertEqual(frames[0].split()[:3], [b"No1", b"=", b"10"])
        self.assertEqual(len(frames), 18)

    def test_exits_with_the_status_of_tickset(self):
        # '1' opens the entry of No1, and the keys end inside it: "Input past end of file".
        done = self.demo(b"1")
        self.assertEqual(done.returncode, 62, done.stderr)
        self.assertIn(b"tickset ended with status 62", done.stdout)


if __name__ == "__main__":
    unittest.main()
