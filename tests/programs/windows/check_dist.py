"""Builds the Windows package and checks what it holds.

    check_dist.py CMAKE BUILD_DIR ZIP SOURCE_DIR [FONT]

The zip unpacks into one folder named after it, holding the programs, the README for Windows
(with a UTF-8 byte-order mark, which every Notepad reads) and the batch files that start tickset
and tickgfx on COM5 and open a Command Prompt in the folder, all with CR LF line ends, the
example settings
and bitmap exactly as they are in examples/, and, where the bitmap tool is built, tickbmp.exe
with its default font FONT, unpacked, and the batch file that loads the text of TEXT.TXT with
that text file, with CR LF line ends too.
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
    batches = ("tickset-COM5.bat", "tickgfx-COM5.bat", "command-prompt.bat")
    # The scripted load's batch file names its port on tickgfx's command line.
    port_named = ("command-prompt.bat", "tickgfx-text.bat")
    if font:
        batches += ("tickgfx-text.bat",)
    texts = ("README.txt", *batches) + (("TEXT.TXT",) if font else ())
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
    readme = packed("README.txt")
    if not readme.startswith(b"\xef\xbb\xbf"):
        failures.append("README.txt has no UTF-8 byte-order mark")
    try:
        readme.decode("utf-8")
    except UnicodeDecodeError as problem:
        failures.append(f"README.txt is no UTF-8: {problem}")
    for name in batches:
        batch = packed(name).decode("ascii", "replace").lower().split("\r\n")
        # cd cannot make a network share the current folder; pushd maps it to a drive.
        if 'pushd "%~dp0"' not in batch or any(line.startswith("cd ") for line in batch):
            failures.append(f'{name} does not go to its folder with pushd "%~dp0"')
        if name in port_named:
            continue
        # The variable is set for the one start only.
        if "setlocal" not in batch or "set tick_com1=com5" not in batch:
            failures.append(f"{name} does not set TICK_COM1=COM5 after setlocal")
        elif batch.index("setlocal") > batch.index("set tick_com1=com5"):
            failures.append(f"{name} sets TICK_COM1 before setlocal")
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
