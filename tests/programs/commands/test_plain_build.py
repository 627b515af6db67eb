"""A packager's plain build where the helpers' libraries are missing: the programs are still
built, and the helpers are left out with a message rather than failing the build."""

import os
import shutil
import subprocess
import tempfile
import unittest

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")


class PlainBuild(unittest.TestCase):
    def test_without_a_picture_library_the_helpers_are_left_out(self):
        folder = tempfile.mkdtemp(prefix="tick-plain-")
        self.addCleanup(shutil.rmtree, folder, True)
        cmake = os.environ["CMAKE_COMMAND"]
        configured = subprocess.run(
            [cmake, "-S", TOP, "-B", folder, "-DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON",
             "-DTICK_TESTS=AUTO"], capture_output=True, timeout=300)
        self.assertEqual(configured.returncode, 0, configured.stderr)
        self.assertIn(b"tickbmp and ticksim are left out", configured.stdout)
        self.assertIn(b"sudo apt-get install zlib1g-dev libpng-dev libjpeg62-turbo-dev libgif-dev", configured.stdout)
        built = subprocess.run([cmake, "--build", folder, "-j", "4", "--target", "tickgfx"],
                               capture_output=True, timeout=600)
        self.assertEqual(built.returncode, 0, built.stdout[-3000:])
        self.assertTrue(os.access(os.path.join(folder, "tickgfx"), os.X_OK))
        self.assertFalse(os.path.exists(os.path.join(folder, "tickbmp")))

    def test_the_tests_insist_on_the_helpers(self):
        folder = tempfile.mkdtemp(prefix="tick-plain-")
        self.addCleanup(shutil.rmtree, folder, True)
        configured = subprocess.run(
            [os.environ["CMAKE_COMMAND"], "-S", TOP, "-B", folder,
             "-DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON", "-DTICK_TESTS=ON"],
            capture_output=True, timeout=300)
        self.assertNotEqual(configured.returncode, 0)
        self.assertIn(b"The tests need the helper programs' libraries", configured.stderr)


if __name__ == "__main__":
    unittest.main()
