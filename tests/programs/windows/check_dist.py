"""Builds the Windows package and checks what it holds.

    check_dist.py CMAKE BUILD_DIR ZIP SOURCE_DIR [FONT]

The zip unpacks into one folder named after it, holding the programs, the README for Windows
and the batch file that starts tickset on COM5, both with CR LF line ends, the example settings
and bitmap exactly as they are in examples/, and, where the bitmap tool is built, tickbmp.exe
with its default font FONT, unpacked.
"""

import gzip
import pathlib
import subprocess
import sys
import zipfile


def main():
    cmake, build, zip_path, source = sys.argv[1], *map(pathlib.Path, sys.argv[2:5])
    font = pathlib.Path(sys.argv[5]) if len(sys.argv) > 5 else None
    subprocess.run([cmake, "--build", str(build), "--target", "dist"], check=True)
    folder = zip_path.stem
    with zipfile.ZipFile(zip_path) as package:
        content = {name: package.read(name) for name in package.namelist()
                   if not name.endswith("/")}

    def packed(name):
        return content.get(f"{folder}/{name}", b"")

    examples = ("TICKSET.INI", "TICKGFX.INI", "PRIVET.BMP")
    programs = ("tickset.exe", "tickgfx.exe") + (("tickbmp.exe",) if font else ())
    font_name = "FullCyrSlav-VGA8.psf"
    texts = ("README.txt", "tickset-COM5.bat")
    expected = {f"{folder}/{name}" for name in (*programs, *texts, *examples)}
    if font:
        expected.add(f"{folder}/{font_name}")
    failures = []
    if set(content) != expected:
        failures.append(f"the zip holds {sorted(content)}, not {sorted(expected)}")
    for name in programs:
        if not packed(name).startswith(b"MZ"):
            failures.append(f"{name} is not a Windows program")
    for name in texts:
        text = packed(name)
        if not text or text.count(b"\n") != text.count(b"\r\n") or b"\r\r" in text:
            failures.append(f"{name} does not end every line with CR LF")
    # The variable is set for the one start only.
    batch = packed("tickset-COM5.bat").decode("ascii", "replace").lower().split("\r\n")
    if "setlocal" not in batch or "set tick_com1=com5" not in batch:
        failures.append("tickset-COM5.bat does not set TICK_COM1=COM5 after setlocal")
    elif batch.index("setlocal") > batch.index("set tick_com1=com5"):
        failures.append("tickset-COM5.bat sets TICK_COM1 before setlocal")
    for name in examples:
        if packed(name) != (source / "examples" / name).read_bytes():
            failures.append(f"{name} differs from examples/{name}")
    if font:
        data = font.read_bytes()
        if data[:2] == b"\x1f\x8b":
            data = gzip.decompress(data)
        if packed(font_name) != data:
            failures.append(f"{font_name} is not {font} unpacked")
    for failure in failures:
        print(failure)
    print(f"{zip_path.name}: {'FAILED' if failures else f'{len(content)} files as expected'}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
