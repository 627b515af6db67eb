"""The folder where the sanitized build's programs write their reports.

Usage: python3 sanitizer_reports.py clear|check FOLDER

clear: makes FOLDER empty before the tests, writable by every user, since a test runs a
       program as the user nobody too.
check: after the tests, shows every report in FOLDER and fails if there is one, since a
       program in a tmux pane, on a pty or whose status a test ignores leaves nothing else.
"""

import os
import shutil
import sys


def clear(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    os.chmod(folder, 0o1777)


def check(folder):
    reports = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    for name in reports:
        with open(os.path.join(folder, name), errors="replace") as f:
            print(f"==== {name}\n{f.read()}")
    print(f"{len(reports)} sanitizer reports in {folder}")
    return 1 if reports else 0


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("clear", "check"):
        print(__doc__, file=sys.stderr)
        return 2
    if sys.argv[1] == "clear":
        clear(sys.argv[2])
        return 0
    return check(sys.argv[2])


if __name__ == "__main__":
    sys.exit(main())
