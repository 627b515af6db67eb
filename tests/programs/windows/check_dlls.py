"""Checks that each given Windows program needs no DLL beyond Windows' own.

    check_dlls.py OBJDUMP PROGRAM.exe...

MinGW's runtime DLLs (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll) are all named
lib*, and none of Windows' own is, so a program linked with any of them fails the check.
"""

import subprocess
import sys


def imported_dlls(objdump, program):
    headers = subprocess.run([objdump, "-p", program], check=True, capture_output=True,
                             text=True).stdout
    return [line.split(":", 1)[1].strip() for line in headers.splitlines()
            if line.strip().startswith("DLL Name:")]


def main():
    objdump, programs = sys.argv[1], sys.argv[2:]
    if not programs:
        sys.exit("no programs to check")
    failed = False
    for program in programs:
        dlls = imported_dlls(objdump, program)
        foreign = [dll for dll in dlls if dll.lower().startswith("lib")]
        print(f"{program}: {', '.join(dlls)}")
        if not dlls or foreign:
            print(f"  needs {', '.join(foreign) or 'no DLL at all, which no program does'}")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
