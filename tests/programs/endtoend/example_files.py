"""The repository's example files, as the end-to-end tests use them."""

import os
import shutil

from bmp_file import loader_rows

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "examples")


def copy_examples(folder):
    """Copies every example file into `folder`."""
    for name in os.listdir(EXAMPLES):
        shutil.copy(os.path.join(EXAMPLES, name), folder)


def settings_numbers(path):
    """The number lines of a settings file, as texts (a quoted first line is left out)."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    return [line.decode("ascii") for line in lines if line and not line.startswith(b'"')]


def example_bitmap_rows():
    """The rows of the bitmap that the example TICKGFX.INI names, top row first."""
    with open(os.path.join(EXAMPLES, "TICKGFX.INI"), "rb") as f:
        name = f.read().split(b'"')[1].decode("cp866")
    wanted = (name + ".bmp").lower()
    [file_name] = [n for n in os.listdir(EXAMPLES) if n.lower() == wanted]
    with open(os.path.join(EXAMPLES, file_name), "rb") as f:
        return loader_rows(f.read())
