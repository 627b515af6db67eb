"""Reads the version resource and the manifest back from built Windows programs.

    check_resources.py WINDRES VERSION COPYRIGHT PROGRAM.exe...

Each program must carry the project's VERSION as its file and product version (the numbers and
the texts), its own file name, a description, the product name, the company and copyright that
the Debian COPYRIGHT file names for tick's own files, and a manifest that asks to run as its
user (asInvoker) and names Windows 10 and later as its systems.
"""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-50fd50a15a9a}"
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"


def resource_text(windres, program):
    done = subprocess.run([windres, "-i", program, "-O", "rc"], capture_output=True, text=True,
                          check=False, timeout=60)
    if done.returncode != 0:
        raise ValueError(done.stderr.strip() or "windres failed")
    return done.stdout


def manifest_of(text):
    """The manifest's XML: the quoted lines of the RT_MANIFEST resource, windres doubling the
    quotes in them as the resource language does."""
    block = re.search(r"^1 24 .*?\nBEGIN\n(.*?)\nEND", text, re.S | re.M)
    if not block:
        raise ValueError("no manifest (resource 1 of type 24)")
    parts = re.findall(r'^\s*"(.*)"$', block.group(1), re.M)
    return "".join(part.replace('""', '"').replace("\\n", "\n") for part in parts)


def copyright_of(path):
    """("2026 the authors of tick", "the authors of tick"): the first Copyright: of the file."""
    with open(path, encoding="utf-8") as f:
        [line] = [line for line in f if line.startswith("Copyright: ")][:1]
    years_and_holder = line.split(":", 1)[1].strip()
    return years_and_holder, re.sub(r"^[0-9, -]+ ", "", years_and_holder)


def failures_of(windres, version, copyright_file, program):
    text = resource_text(windres, program)
    numbers = ", ".join(version.split(".") + ["0"])
    failures = []
    for key in ("FILEVERSION", "PRODUCTVERSION"):
        if not re.search(rf"^\s*{key} {re.escape(numbers)}$", text, re.M):
            failures.append(f"{key} is not {numbers}")
    values = dict(re.findall(r'^\s*VALUE "(\w+)", "(.*)"$', text, re.M))
    years_and_holder, holder = copyright_of(copyright_file)
    expected = {"FileVersion": version, "ProductVersion": version, "ProductName": "tick",
                "OriginalFilename": os.path.basename(program), "CompanyName": holder,
                "LegalCopyright": f"Copyright {years_and_holder}"}
    for key, value in expected.items():
        if values.get(key) != value:
            failures.append(f"{key} is {values.get(key)!r}, not {value!r}")
    if not values.get("FileDescription"):
        failures.append("no FileDescription")
    manifest = ElementTree.fromstring(manifest_of(text))
    levels = [e.get("level") for e in manifest.iter(f"{ASM_V3}requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        failures.append(f"the manifest's execution level is {levels}, not asInvoker")
    systems = [e.get("Id") for e in manifest.iter(f"{COMPATIBILITY}supportedOS")]
    if WINDOWS_10 not in systems:
        failures.append(f"the manifest's systems {systems} lack Windows 10 {WINDOWS_10}")
    identity = manifest.find(f"{ASM_V1}assemblyIdentity")
    if identity is None or identity.get("version") != f"{version}.0":
        failures.append(f"the manifest's assembly version is not {version}.0")
    return failures


def main():
    windres, version, copyright_file, programs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    failed = False
    for program in programs:
        name = os.path.basename(program)
        try:
            failures = failures_of(windres, version, copyright_file, program)
        except (ValueError, ElementTree.ParseError) as problem:
            failures = [str(problem)]
        for failure in failures:
            print(f"{name}: {failure}")
        print(f"{name}: {'FAILED' if failures else f'version {version} and manifest as expected'}")
        failed = failed or bool(failures)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
