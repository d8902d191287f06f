#!/usr/bin/python3
"""Fails when an include in src/ climbs out of the folders a target sees.

The build gives each layer an include path of its own, so an include of a layer it does not link is not
found (tests/layers/). A path with ".." or an absolute path would not go through an include path at all:
relative to the including file, or through a symbolic link of the build's include folders, it reaches
every header of src/. Includes are written from src/ ("device/HidLink.h"), never that way.
"""
import pathlib
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]', re.MULTILINE)


def escapes(path):
    return path.startswith("/") or ".." in path.split("/")


def violations(src):
    found = []
    for source in sorted(src.rglob("*")):
        if source.suffix in (".h", ".cpp"):
            for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
                if escapes(included):
                    found.append(f'{source.relative_to(src)}: #include "{included}" is not written from src/')
    return found


def check_catches_an_escape():
    """The check itself must be able to fail: a reader that reaches the panel by ".." is reported."""
    with tempfile.TemporaryDirectory() as root:
        tree = pathlib.Path(root)
        (tree / "device").mkdir()
        (tree / "device" / "Reader.cpp").write_text('#include "device/Reader.h"\n#include "../panel/MainComponent.h"\n')
        return violations(tree) == ['device/Reader.cpp: #include "../panel/MainComponent.h" is not written from src/']


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    if not check_catches_an_escape():
        print("the include check does not report an include that climbs out with ..")
        return 1
    found = violations(src)
    for line in found:
        print(line)
    print(f"{len(found)} include(s) not written from src/")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
