"""Checks that each given Windows program needs no DLL beyond those that Windows itself ships.

    check_dlls.py OBJDUMP (PROGRAM.exe | PACKAGE.zip)...

A zip stands for every .exe in it. Windows has no zlib1.dll, no libstdc++-6.dll and no
libwinpthread-1.dll, while Wine puts some of them in every prefix: a program that imports one
starts under Wine and not on Windows. So the check names the DLLs that Windows has rather
than those it lacks; a program that needs another system DLL adds it to WINDOWS_DLLS.
"""

import os
import subprocess
import sys
import tempfile
import zipfile

# The DLLs of every Windows 10 and 11, in lower case.
WINDOWS_DLLS = {
    "kernel32.dll", "user32.dll", "advapi32.dll", "shell32.dll", "msvcrt.dll", "ntdll.dll",
    "gdi32.dll", "shlwapi.dll", "ws2_32.dll", "bcrypt.dll", "ucrtbase.dll",
    # The picture decoders of the system (Windows Imaging Component) and COM, which they use.
    "ole32.dll", "oleaut32.dll", "windowscodecs.dll",
}
# The API sets (api-ms-win-crt-stdio-l1-1-0.dll ...): names that Windows resolves itself.
WINDOWS_DLL_PREFIXES = ("api-ms-win-",)


def is_windows_dll(name):
    name = name.lower()
    return name in WINDOWS_DLLS or name.startswith(WINDOWS_DLL_PREFIXES)


def imported_dlls(objdump, program):
    headers = subprocess.run([objdump, "-p", program], check=True, capture_output=True,
                             text=True).stdout
    return [line.split(":", 1)[1].strip() for line in headers.splitlines()
            if line.strip().startswith("DLL Name:")]


def programs_of(path, folder):
    """The programs that `path` stands for: itself, or the .exe files of a zip, unpacked."""
    if not path.endswith(".zip"):
        return [path]
    with zipfile.ZipFile(path) as package:
        names = [n for n in package.namelist() if n.lower().endswith(".exe")]
        package.extractall(folder, names)
    if not names:
        sys.exit(f"{path} holds no program")
    return [os.path.join(folder, name) for name in names]


def main():
    objdump, paths = sys.argv[1], sys.argv[2:]
    if not paths:
        sys.exit("no programs to check")
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        for program in (p for path in paths for p in programs_of(path, folder)):
            dlls = imported_dlls(objdump, program)
            foreign = [dll for dll in dlls if not is_windows_dll(dll)]
            print(f"{os.path.basename(program)}: {', '.join(dlls)}")
            if not dlls or foreign:
                print(f"  needs {', '.join(foreign) or 'no DLL at all, which no program does'}"
                      ", which Windows does not have")
                failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
