"""Runs one part of a test script: its quick cases or its slow ones.

A case that takes more than about ten seconds carries @slow. CTest runs such a script as two
tests, the quick cases as <prefix>.<script> and the slow ones as <prefix>.<script>.slow with
the label `slow`, so that a developer's quick loop (ctest -LE slow) leaves only them out.

Usage: python3 -m cases quick|slow SCRIPT
"""

import sys
import unittest


def slow(case):
    """Marks a test method or a whole test class as slow."""
    case.slow = True
    return case


def is_slow(test):
    method = getattr(test, getattr(test, "_testMethodName", ""), None)
    return getattr(method, "slow", False) or getattr(type(test), "slow", False)


def cases(suite):
    """The single cases of a suite, in order."""
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from cases(item)
        else:
            yield item


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("quick", "slow"):
        print(__doc__, file=sys.stderr)
        return 2
    wanted = sys.argv[1] == "slow"
    loaded = unittest.defaultTestLoader.loadTestsFromName(sys.argv[2])
    chosen = unittest.TestSuite(case for case in cases(loaded) if is_slow(case) == wanted)
    if chosen.countTestCases() == 0:
        print(f"{sys.argv[2]} has no {sys.argv[1]} cases", file=sys.stderr)
        return 1
    result = unittest.TextTestRunner(verbosity=2).run(chosen)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
