"""Runs a scripted form as cron would: no terminal, a port on a pty, and reads what it did."""

import os
import pty
import select
import signal
import subprocess
import time

from program_harness import ProgramRun, program_path


class ScriptRun(ProgramRun):
    """A folder and two ports as for the interactive programs, and the scripted forms run there
    with standard input from /dev/null (or given bytes) and no terminal at all."""

    def script(self, *arguments, stdin=b"", env=None, timeout=60, program=None):
        return subprocess.run([program_path(program or self.program), *arguments], input=stdin,
                              cwd=self.folder, env=self.environment(env), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=timeout, start_new_session=True)

    def start(self, *arguments, program=None, stderr=subprocess.PIPE):
        return subprocess.Popen([program_path(program or self.program), *arguments],
                                cwd=self.folder, env=self.environment(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=stderr, start_new_session=True)

    def wait_for_bytes(self, count, deadline=20.0):
        """Waits until the far end of port 1 has `count` bytes."""
        end = time.monotonic() + deadline
        while len(self.com1.received_now()) < count:
            if time.monotonic() > end:
                raise AssertionError(f"only {len(self.com1.received_now())} of {count} bytes came")
            time.sleep(0.01)


def with_terminal_stderr(command, cwd, env, timeout=60):
    """Runs `command` with standard error on a pty (a person watching) and standard output on a
    pipe; gives its status and what each showed."""
    master, slave = pty.openpty()
    program = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=slave, start_new_session=True)
    os.close(slave)
    shown = b""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        elif program.poll() is not None:
            break
    out, _ = program.communicate(timeout=10)
    os.close(master)
    return program.returncode, out, shown


def interrupt(process, signal_number=signal.SIGINT):
    process.send_signal(signal_number)
    out, err = process.communicate(timeout=30)
    return process.returncode, out, err
