"""A program run whose largest memory is known: its resident set at its peak, as the system
counted it for that one process."""

import os
import subprocess


def measured_run(command, cwd=None):
    """(exit status, standard output, standard error, peak resident memory in KiB). Standard
    error is read after standard output ends, so it must stay small."""
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = process.stdout.read()
    err = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    process.stdout.close()
    process.stderr.close()
    return process.returncode, out, err, usage.ru_maxrss
