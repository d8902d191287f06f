"""The driver's own fixtures: a set-up that fails ends what it had started, so that a failing test
leaves no X server or window manager running after it."""

import os
import shutil
import subprocess
import tempfile

from ostrel_driver import TwoMonitors


def children():
    """The processes this one started that still run (or wait to be reaped)."""
    found = set()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                # The command name, in parentheses, may hold spaces; the parent's id is the second field after it.
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == os.getpid():
            found.add(int(entry))
    return found


def test_two_monitors_whose_xrandr_fails_leave_no_server_and_the_display_as_it_was():
    folder = tempfile.mkdtemp(prefix="ostrel-fixture-")
    path, display = os.environ["PATH"], os.environ.get("DISPLAY")
    try:
        failing = os.path.join(folder, "xrandr")
        with open(failing, "w") as script:
            script.write("#!/bin/sh\nexit 1\n")
        os.chmod(failing, 0o755)
        os.environ["PATH"] = folder + os.pathsep + path
        before = children()
        try:
            with TwoMonitors():
                raise AssertionError("the set-up went through with a failing xrandr")
        except subprocess.CalledProcessError:
            pass
        assert children() == before, f"left running: {children() - before}"
        assert os.environ.get("DISPLAY") == display, os.environ.get("DISPLAY")
    finally:
        os.environ["PATH"] = path
        shutil.rmtree(folder, ignore_errors=True)

