#!/usr/bin/env python3
"""Fails when a folder of src/ includes a header of a folder it may not use.

The table mirrors the build's layers: seam, run loops, backends, device and host logic, UI, application.
A folder may always include its own headers. "TelvBinaryData.h" is the artwork the build generates.
"""
import pathlib
import re
import sys
import tempfile

ARTWORK = "(artwork)"

ALLOWED = {
    "identity": set(),
    "text": set(),
    "platform": set(),
    "events": {"platform"},
    "host/sim": {"platform", "events", "identity", "text"},
    "host/linux": {"platform", "events", "identity"},
    "device": {"platform", "identity"},
    "interface": {"device", "platform", "identity"},
    "widgets": {ARTWORK},
    "routing": {"widgets", ARTWORK},
    "panel": {"routing", "widgets", "device", "interface", "platform", "events", "identity", "text", ARTWORK},
    "app": {"panel", "routing", "widgets", "device", "interface", "platform", "events", "host/sim", "host/linux",
            "identity", "text", ARTWORK},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of_include(path):
    if "/" not in path:
        return ARTWORK if path == "TelvBinaryData.h" else path
    return path.rsplit("/", 1)[0]


def violations(src):
    found = []
    for source in sorted(src.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        folder = source.parent.relative_to(src).as_posix()
        if folder not in ALLOWED:
            found.append(f"{source.relative_to(src)}: folder {folder} has no row in the layer table")
            continue
        for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
            target = folder_of_include(included)
            if target != folder and target not in ALLOWED[folder]:
                found.append(f"{source.relative_to(src)}: includes \"{included}\", but {folder} may not use {target}")
    return found


def check_catches_a_wrong_include():
    """The check itself must be able to fail: a reader that includes the panel is reported."""
    with tempfile.TemporaryDirectory() as root:
        tree = pathlib.Path(root)
        (tree / "device").mkdir()
        (tree / "panel").mkdir()
        (tree / "panel" / "MainComponent.h").write_text("#pragma once\n")
        (tree / "device" / "Reader.cpp").write_text('#include "panel/MainComponent.h"\n')
        (tree / "panel" / "MainComponent.cpp").write_text('#include "device/Reader.h"\n')
        return violations(tree) == ['device/Reader.cpp: includes "panel/MainComponent.h", but device may not use panel']


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    if not check_catches_a_wrong_include():
        print("the layer check does not report a wrong include")
        return 1
    found = violations(src)
    for line in found:
        print(line)
    print(f"{len(found)} include(s) against the layers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
