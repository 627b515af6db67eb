"""A loop of saves, each run of the program killed with SIGKILL at a random moment: after every
kill the settings file is whole, the old content or the new one, and the program starts with it."""

import os
import random
import signal
import statistics
import subprocess
import time

from program_harness import leftover_pattern


class Rounds:
    """How the rounds of a loop ended."""

    def __init__(self):
        self.kept_old = 0      # killed before the new content was in place
        self.saved_new = 0     # killed after it, or ended by itself
        self.finished = 0      # ended by itself before the kill
        self.leftovers = 0     # temporary files left by a kill in the middle of a save

    def __str__(self):
        return (f"{self.kept_old} kept the old content, {self.saved_new} had the new "
                f"({self.finished} of them had ended by themselves), {self.leftovers} left a "
                f"temporary file")


def start(run, keys):
    environment = run.environment()
    # A kill that lands in the sanitizer's leak check at the end cuts the check off, which it
    # reports as a fault of its own; a killed round has no leaks worth checking.
    if "ASAN_OPTIONS" in environment:
        environment["ASAN_OPTIONS"] += ":detect_leaks=0"
    program = subprocess.Popen([run.program], cwd=run.folder, env=environment,
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    program.stdin.write(keys)
    program.stdin.close()
    return program


def kill_during_saves(test, run, name, change, rounds, seed):
    """Runs the program of `run` (a ProgramRun whose settings file `name` is in place) `rounds`
    times; round i types the keys that change(i) gives, which edit a value and press Esc, and
    is killed after a random delay (from `seed`) up to what a whole run takes.
    Checks the settings file after each round and gives the Rounds."""
    chance = random.Random(seed)
    pattern = leftover_pattern(name)
    started_with = {run.read(name)}  # contents the program has started with

    def check_starts(content):
        if content in started_with:
            return
        done = run.run(b"")  # reads the file, then the end of the keys ends it unsaved
        test.assertEqual(done.returncode, 0, f"seed {seed}: the program did not start with "
                                             f"{content!r}: {done.stdout!r}")
        started_with.add(content)

    # A whole run's time, from a few runs that are not killed.
    times = []
    for i in range(5):
        keys, new = change(i)
        began = time.monotonic()
        test.assertEqual(start(run, keys).wait(timeout=30), 0)
        times.append(time.monotonic() - began)
        test.assertEqual(run.read(name), new)
    whole = statistics.median(times)

    outcome = Rounds()
    for i in range(5, 5 + rounds):
        keys, new = change(i)
        old = run.read(name)
        test.assertNotEqual(old, new)
        program = start(run, keys)
        time.sleep(chance.uniform(0, whole))
        program.send_signal(signal.SIGKILL)
        status = program.wait(timeout=30)
        test.assertIn(status, (0, -signal.SIGKILL))
        content = run.read(name)
        where = f"seed {seed}, round {i}, status {status}"
        test.assertIn(content, (old, new), where)
        if status == 0:
            outcome.finished += 1
            test.assertEqual(content, new, where)
        if content == new:
            outcome.saved_new += 1
        else:
            outcome.kept_old += 1
        check_starts(content)
        others = [entry for entry in os.listdir(run.folder) if entry != name]
        strays = [entry for entry in others if not pattern.fullmatch(entry)]
        test.assertEqual(strays, [], where)
        outcome.leftovers = len(others)

    # A later save passes the leftovers by, and one that looks like a temporary file of its own
    # is never read or touched.
    look_alike = "." + name + ".0123456789abcdef.tmp"
    run.write(look_alike, b"not settings\r\n")
    keys, new = change(5 + rounds)
    test.assertEqual(start(run, keys).wait(timeout=30), 0)
    test.assertEqual(run.read(name), new)
    test.assertEqual(run.read(look_alike), b"not settings\r\n")
    test.assertEqual(len(os.listdir(run.folder)), outcome.leftovers + 2)
    return outcome
