"""Runs the Windows build's programs under Wine: each test in a prefix of its own, with ptys
linked as its serial ports COM5 and COM6, and nothing of Wine left running after it.

A prefix takes seconds to make, so the build makes one (a fixture test) and every test runs in
a copy of it: the files that Wine only reads (its programs, libraries and tables) are hard
links, every other file (the registry, the settings) a copy of its own, since Wine rewrites
those in place.
"""

import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

from program_harness import ProgramRun

WINE = shutil.which("wine")
WINESERVER = shutil.which("wineserver")

# What Wine only reads in a prefix that is made: hard-linked into every copy.
READ_ONLY = {".dll", ".exe", ".drv", ".sys", ".ocx", ".cpl", ".acm", ".ax", ".nls", ".tlb",
             ".ds", ".msstyles", ".com"}

# The ports that the programs get: COM1 and COM2 of the machine stay untouched.
PORTS = {"TICK_COM1": "COM5", "TICK_COM2": "COM6"}


def wine_environment(prefix):
    """What Wine needs to run quietly in `prefix`: no debug output, no offer to install the
    runtimes that a console program never uses."""
    return {"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "HOME": os.environ.get("HOME", "/root")}


def needs_wine(test_item):
    """Decorator: skip cleanly where Wine or the build's prefix is missing."""
    reason = None
    if WINE is None or WINESERVER is None:
        reason = "wine is not installed"
    elif not os.path.isdir(os.environ.get("TICK_WINE_PREFIX", "")):
        reason = "TICK_WINE_PREFIX is not set or not made: run through ctest"
    return unittest.skipIf(reason is not None, reason)(test_item)


def _link_or_copy(source, target):
    if os.path.splitext(source)[1].lower() in READ_ONLY:
        os.link(source, target)
    else:
        shutil.copy2(source, target)


def linux_program(name):
    """The Linux build's program `name`, from the folder TICK_LINUX_BUILD that the Windows
    build makes for the comparison (windows.linux_build). Without it the test fails: a
    comparison that is not made is no pass."""
    folder = os.environ.get("TICK_LINUX_BUILD", "")
    path = os.path.join(folder, name)
    if not folder or not os.access(path, os.X_OK):
        raise AssertionError(f"no Linux {name} in TICK_LINUX_BUILD={folder!r}: "
                             "windows.linux_build makes it")
    return path


class WinePrefix:
    """A prefix of one test's own, copied from the build's (TICK_WINE_PREFIX), beside it so
    that its links can be hard links."""

    def __init__(self, template=None):
        template = os.path.abspath(template or os.environ["TICK_WINE_PREFIX"])
        runs = template + "-runs"
        os.makedirs(runs, exist_ok=True)
        self.path = os.path.join(tempfile.mkdtemp(prefix="run-", dir=runs), "prefix")
        shutil.copytree(template, self.path, symlinks=True, copy_function=_link_or_copy)
        # A server and Wine's background services that stay until close: otherwise each
        # program would start them anew (seconds each time) once the ones before have gone,
        # and the services it started would hold its output open after it ended.
        env = {**os.environ, **self.environment()}
        try:
            # The server lists what it still holds when it is ended: not the test's output.
            subprocess.run([WINESERVER, "-p"], env=env, check=True, timeout=60,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            subprocess.run([WINE, "cmd", "/c", "exit"], env=env, check=True, timeout=120,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        except BaseException:
            self.close()
            raise

    def environment(self):
        return wine_environment(self.path)

    def link_port(self, name, device):
        """Makes the device `name` (com5) of the prefix the given pty."""
        link = os.path.join(self.path, "dosdevices", name.lower())
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(device, link)

    def command(self, program):
        """The command line that runs the Windows program `program` (a path) here."""
        return [WINE, program]

    def close(self):
        """Ends every process of the prefix and its server, then removes the prefix."""
        env = {**os.environ, **self.environment()}
        subprocess.run([WINESERVER, "-k"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=False)
        subprocess.run([WINESERVER, "-w"], env=env, timeout=30, check=False)
        shutil.rmtree(os.path.dirname(self.path), ignore_errors=True)


class WineTest(unittest.TestCase):
    """Test cases that share one prefix: made before the first case, and every process of it
    ended after the last."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.prefix = WinePrefix()
        cls.addClassCleanup(cls.prefix.close)


class WineRun(ProgramRun):
    """ProgramRun for a Windows program (its .exe as CTest passes it in): it runs through Wine
    in `prefix`, whose COM5 and COM6 become the ptys of COM1 and COM2, and its keys come from a
    file, as a person's redirected keys would."""

    def __init__(self, program, prefix, com1=None):
        super().__init__(program, com1)
        self.prefix = prefix
        try:
            prefix.link_port(PORTS["TICK_COM1"], self.com1.path)
            prefix.link_port(PORTS["TICK_COM2"], self.com2.path)
        except BaseException:
            self.close()
            raise

    def environment(self, env=None):
        return super().environment({**self.prefix.environment(), **PORTS, **(env or {})})

    def run(self, keys=b"", timeout=60, command=None, env=None):
        keys_file = os.path.join(os.path.dirname(self.folder), os.path.basename(self.folder) +
                                 ".keys")
        with open(keys_file, "wb") as f:
            f.write(keys)
        try:
            with open(keys_file, "rb") as stdin:
                return subprocess.run(
                    command or self.prefix.command(self.program), stdin=stdin,
                    cwd=self.folder, env=self.environment(env), stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE, timeout=timeout, start_new_session=True)
        finally:
            os.remove(keys_file)

    def wine(self, *args, timeout=60):
        """A program of Wine's own (attrib, cmd) in the run's folder."""
        return subprocess.run([WINE, *args], cwd=self.folder, env=self.environment(),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                              start_new_session=True)


def pane_command(prefix, program):
    """The shell command of a tmux pane that runs the Windows program `program` in `prefix`."""
    return " ".join(shlex.quote(part) for part in prefix.command(program))


def pane_environment(prefix, env=None):
    """The variables that a tmux pane exports for a Windows program in `prefix`."""
    return {**prefix.environment(), **PORTS, **(env or {})}

