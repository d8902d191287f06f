#!/usr/bin/env python3
"""The long fault scenarios on the Linux backend, run on the real binary from outside: its USB and HID
devices faked with umockdev (fake_ostrel.py), its audio a PipeWire desktop of its own. Prints lines in
the form of scenarios.py and exits non-zero if any failed. Run under a display:
    scripts/with-xvfb.sh python3 tests/reliability/linux_scenarios.py build/release/ostrel [CYCLES]"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from fake_ostrel import run_under_umockdev, under_umockdev  # noqa: E402

# umockdev fakes udev for this process and the panel it starts.
if not under_umockdev():
    run_under_umockdev(["/usr/bin/python3", *sys.argv])

from linux_panel import LinuxPanel  # noqa: E402
from ostrel_driver import wait_until  # noqa: E402
from scenarios import descriptors, threads  # noqa: E402


def umockdev_connections(pid):
    """The panel's sockets whose peer is umockdev's ioctl emulation in this process: its preload opens
    one beside every node the panel opens, and now and then keeps it after the node is closed."""
    lines = [line.split() for line in subprocess.run(["ss", "-xap"], capture_output=True, text=True).stdout.splitlines()]
    ioctl_ends = {parts[5] for parts in lines if len(parts) > 5 and "/ioctl/" in parts[4]}
    return sum(1 for parts in lines if len(parts) > 7 and f"pid={pid}," in parts[-1] and parts[7] in ioctl_ends)


def panel_descriptors(pid):
    """The panel's own descriptors, without umockdev's connections."""
    return descriptors(pid) - umockdev_connections(pid)


def scenario_linux_plug_cycles(binary, cycles):
    """Plugs and unplugs through udev events and a hidraw node that hangs up: each plug answered with a
    status request, the node's descriptor closed after each unplug, no descriptor or thread left behind."""
    panel = LinuxPanel(binary)
    panel.start()
    try:
        pid = panel.app.pid
        time.sleep(1.0)
        base_fds, base_threads = panel_descriptors(pid), len(threads(pid))

        def plug_and_wait(what):
            start = len(panel.fake.received())
            panel.fake.plug()
            wait_until(lambda: panel.fake.received_starting([0x00, 0x51], start), timeout=10, interval=0.005, what=what)

        started = time.monotonic()
        for i in range(cycles):
            try:
                plug_and_wait(f"the status request of plug {i + 1}")
                panel.fake.unplug()
                wait_until(lambda: panel_descriptors(pid) == base_fds, timeout=10, interval=0.005,
                           what=f"the node closed after unplug {i + 1}")
            except AssertionError as error:
                raise AssertionError(f"{error}; panel exit code {panel.app.poll()}, threads {threads(pid)}") from None
        elapsed = time.monotonic() - started
        time.sleep(0.5)
        unplugged_fds, unplugged_threads = panel_descriptors(pid), len(threads(pid))
        fixture = umockdev_connections(pid)
        plug_and_wait("the status request of the last plug")
        time.sleep(3.5)
        ok = panel.app.poll() is None and unplugged_fds == base_fds and unplugged_threads == base_threads
        return ("linux_plug_cycles",
                f"Linux backend: {cycles} plug/unplug cycles by udev events (umockdev) and a hidraw node that hangs "
                f"up, each plug waiting for the panel's status request and each unplug for the node's descriptor to "
                f"close; descriptors (/proc/PID/fd) and threads (/proc/PID/task) unplugged before and after, "
                f"umockdev's own ioctl connections counted apart; a last plug answered",
                f"{elapsed:.0f} s; descriptors {base_fds} -> {unplugged_fds}, threads {base_threads} -> "
                f"{unplugged_threads}; umockdev connections left {fixture}", ok)
    finally:
        panel.close()


def main(binary, cycles):
    try:
        row = scenario_linux_plug_cycles(binary, cycles)
    except Exception as error:
        row = ("linux_plug_cycles", "", f"error: {error}", False)
    print(f"scenario {row[0]} | {row[1]} | {row[2]} | {'PASS' if row[3] else 'FAIL'}", flush=True)
    sys.exit(0 if row[3] else 1)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 200)
