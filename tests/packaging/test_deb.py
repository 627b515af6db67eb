"""The Debian package that CPack makes of the build: what it holds and declares, what lintian
says of it, and an install that puts every program in /usr/bin and a purge that takes every
file away again."""

import gzip
import os
import shutil
import subprocess
import tempfile
import unittest

PROGRAMS = ("tickset", "tickgfx", "tickbmp", "ticksim")
VERSION = os.environ.get("TICK_VERSION", "")
PACKAGE = "tick"
DOC = f"usr/share/doc/{PACKAGE}"
# Every file of the package; the folders above them come with them.
FILES = ({f"usr/bin/{name}" for name in PROGRAMS}
         | {f"usr/share/man/man1/{name}.1.gz" for name in PROGRAMS}
         | {f"{DOC}/copyright", f"{DOC}/changelog.gz", f"{DOC}/README.md.gz"}
         | {f"{DOC}/examples/{name}" for name in ("TICKSET.INI", "TICKGFX.INI", "PRIVET.BMP")})
# The libraries that the programs link, as packages.
LIBRARIES = ("libc6", "libstdc++6", "zlib1g", "libpng16-16", "libjpeg62-turbo", "libgif7")
APT_ENVIRONMENT = dict(os.environ, DEBIAN_FRONTEND="noninteractive")


def run(command, **options):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=300, **options)


def package_state():
    """dpkg's state of the package ("" when it has never been installed)."""
    done = run(["dpkg-query", "-W", "-f=${db:Status-Abbrev}", PACKAGE])
    return done.stdout.strip() if done.returncode == 0 else ""


def names(field):
    """The package names of a Depends or Recommends field, without their versions."""
    return {part.split("(")[0].strip() for part in field.split(",") if part.strip()}


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A folder of its own that apt's unprivileged download user may read as well.
        cls.folder = tempfile.mkdtemp(prefix="tick-deb-")
        os.chmod(cls.folder, 0o755)
        try:
            # A strict umask, which the package's modes must not show.
            done = run([os.environ["CPACK"], "-G", "DEB", "-B", cls.folder, "--config",
                        os.path.join(os.environ["TICK_BUILD"], "CPackConfig.cmake")],
                       preexec_fn=lambda: os.umask(0o077))
            if done.returncode != 0:
                raise AssertionError(f"cpack failed:\n{done.stdout}")
            architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
            cls.deb = os.path.join(cls.folder, f"{PACKAGE}_{VERSION}_{architecture}.deb")
            if not os.path.isfile(cls.deb):
                raise AssertionError(f"no {cls.deb} in {os.listdir(cls.folder)}:\n{done.stdout}")
            cls.tree = os.path.join(cls.folder, "tree")
            subprocess.run(["dpkg-deb", "-x", cls.deb, cls.tree], check=True, timeout=60)
        except BaseException:
            shutil.rmtree(cls.folder, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

    def test_control_fields(self):
        self.assertEqual((self.field("Package"), self.field("Version")), (PACKAGE, VERSION))
        depends = names(self.field("Depends"))
        for library in LIBRARIES:
            self.assertIn(library, depends)
        self.assertEqual(names(self.field("Recommends")), {"console-setup-linux"})
        synopsis, _, long_part = self.field("Description").partition("\n")
        self.assertTrue(synopsis)
        self.assertGreater(len(long_part.split("\n")), 3, long_part)
        for name in PROGRAMS:
            self.assertIn(name, long_part)

    def test_files_are_the_programs_their_pages_and_the_documents(self):
        found = set()
        for folder, _, files in os.walk(self.tree):
            found |= {os.path.relpath(os.path.join(folder, f), self.tree) for f in files}
        self.assertEqual(found, FILES)

    def test_modes_and_owners_whatever_the_packer_s_umask(self):
        for line in run(["dpkg-deb", "-c", self.deb]).stdout.splitlines():
            mode, owner, _, _, _, path = line.split(None, 5)
            path = path.removeprefix("./")
            with self.subTest(path=path):
                expected = ("drwxr-xr-x" if path.endswith("/") else
                            "-rwxr-xr-x" if path.startswith("usr/bin/") else "-rw-r--r--")
                self.assertEqual((mode, owner), (expected, "root/root"))

    def test_compressed_files_carry_no_name_or_time_and_the_best_compression(self):
        for name in sorted(f for f in FILES if f.endswith(".gz")):
            with self.subTest(file=name), open(os.path.join(self.tree, name), "rb") as file:
                header = file.read(10)
                # RFC 1952: FLG (3), MTIME (4-7), XFL (8); bit 3 of FLG is FNAME, XFL 2 is -9.
                self.assertEqual((header[3] & 0x08, header[4:8], header[8]), (0, bytes(4), 2))
                file.seek(0)
                self.assertTrue(gzip.decompress(file.read()))

    def test_changelog_names_this_version(self):
        with gzip.open(os.path.join(self.tree, DOC, "changelog.gz"), "rt") as changelog:
            self.assertTrue(changelog.readline().startswith(f"{PACKAGE} ({VERSION}) "))

    @unittest.skipIf(shutil.which("lintian") is None,
                     "lintian is not installed (sudo apt-get install lintian)")
    def test_lintian_finds_no_error(self):
        done = run(["lintian", "--fail-on", "error", self.deb])
        print(done.stdout)
        errors = [line for line in done.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual((done.returncode, errors), (0, []), done.stdout)

    @unittest.skipUnless(os.geteuid() == 0, "installing a package needs root")
    @unittest.skipIf(shutil.which("apt-get") is None, "apt-get is not here")
    def test_install_runs_every_program_and_purge_leaves_nothing(self):
        if package_state() not in ("", "un", "pn"):
            self.skipTest(f"{PACKAGE} is already on this machine ({package_state()}): "
                          "the test would replace it")
        # Whatever fails below, the machine is left as it was found.
        self.addCleanup(run, ["dpkg", "--purge", PACKAGE], env=APT_ENVIRONMENT)
        done = run(["apt-get", "install", "-y", "--no-install-recommends",
                    "./" + os.path.basename(self.deb)], cwd=self.folder, env=APT_ENVIRONMENT)
        self.assertEqual(done.returncode, 0, done.stdout)
        listed = run(["dpkg", "-L", PACKAGE]).stdout.split("\n")
        listed = [path for path in listed if path.startswith("/") and path != "/."]
        self.assertTrue({"/" + name for name in FILES} <= set(listed), listed)

        for name in PROGRAMS:
            with self.subTest(program=name):
                version = run([f"/usr/bin/{name}", "--version"], stdin=subprocess.DEVNULL)
                self.assertEqual((version.returncode, version.stdout),
                                 (0, f"{name} {VERSION}\n"))
        # The examples copied into an empty folder are a board's settings, as the README says.
        board = tempfile.mkdtemp(prefix="tick-board-")
        self.addCleanup(shutil.rmtree, board, True)
        for name in ("TICKSET.INI", "TICKGFX.INI", "PRIVET.BMP"):
            shutil.copy(f"/{DOC}/examples/{name}", board)
        for command in (["tickset", "--upload", "--store", "--dry-run"],
                        ["tickgfx", "--load", "--dry-run"]):
            with self.subTest(command=command):
                done = run([f"/usr/bin/{command[0]}", *command[1:]], cwd=board,
                           stdin=subprocess.DEVNULL)
                self.assertEqual(done.returncode, 0, done.stdout)
        page = run(["man", "-w", "tickset"])
        self.assertEqual(page.stdout.strip(), "/usr/share/man/man1/tickset.1.gz")
        shown = run(["man", "tickgfx"], env=dict(os.environ, MANPAGER="cat", MANWIDTH="80"))
        self.assertEqual(shown.returncode, 0, shown.stdout)
        self.assertIn("tickgfx", shown.stdout)

        done = run(["apt-get", "purge", "-y", PACKAGE], env=APT_ENVIRONMENT)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn(package_state(), ("", "un", "pn"))
        # What is left of the list are only folders that other packages own as well.
        left = [path for path in listed if os.path.lexists(path)]
        for path in left:
            with self.subTest(left=path):
                self.assertTrue(os.path.isdir(path) and not os.path.islink(path))
                self.assertEqual(run(["dpkg-query", "-S", path]).returncode, 0)
        self.assertFalse(os.path.lexists(f"/{DOC}"))


if __name__ == "__main__":
    unittest.main()
