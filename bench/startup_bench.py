#!/usr/bin/env python3
"""Process start to window mapped (median of 10 starts) and resident memory 2 s after start, for the
real binary on the simulated interface. Run under a display, on the bare server or with
--window-manager under openbox; --accessibility-bus puts the panel on a desktop whose accessibility bus
is up (at-spi2-core's launcher and registry), --session-bus on one with a session bus and none, e.g.:
    scripts/with-xvfb.sh python3 bench/startup_bench.py build/release/ostrel [--window-manager] [--accessibility-bus]"""

import contextlib
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from accessibility_bus import AccessibilityBus  # noqa: E402
from ostrel_driver import Session, WindowManager, find_window  # noqa: E402


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main(binary, desktop_env, starts=10):
    mapped = []
    resident = []
    for _ in range(starts):
        session = Session(binary, plugged=True)
        session.env.update(desktop_env)
        begin = time.monotonic()
        app = session.start()
        find_window(timeout=30, settle=0)
        mapped.append((time.monotonic() - begin) * 1000)
        time.sleep(max(0.0, 2.0 - (time.monotonic() - begin)))
        resident.append(resident_kib(app.pid))
        app.kill()
        app.wait()

    print(f"start to window mapped: median {statistics.median(mapped):.0f} ms "
          f"(min {min(mapped):.0f}, max {max(mapped):.0f}) over {starts} starts")
    print(f"resident memory 2 s after start: median {statistics.median(resident) / 1024:.1f} MiB")


def desktop_bus(options):
    """The desktop's buses the options ask for: an accessibility bus, a session bus alone, or neither."""
    if "--accessibility-bus" in options:
        return AccessibilityBus()
    if "--session-bus" in options:
        return AccessibilityBus(without_launcher=True)
    return contextlib.nullcontext()


if __name__ == "__main__":
    with WindowManager() if "--window-manager" in sys.argv[2:] else contextlib.nullcontext():
        with desktop_bus(sys.argv[2:]) as bus:
            main(sys.argv[1], bus.env if bus else {})
