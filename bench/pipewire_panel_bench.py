#!/usr/bin/python3
"""Side by side on one PipeWire desktop (tests/e2e/pipewire_desktop.py): the panel on the Linux backend
with the interface connected (its USB and HID devices faked with umockdev, its node played by
tests/e2e/fake_ostrel.py, its audio devices the desktop's null sink and source), and the desktop's own
volume control on its output devices tab (`pavucontrol --tab=3`). For each: process start to window
shown, resident memory once shown and settled, and processor use over 60 s idle. Prints figures and
never fails. Run under a display:
    scripts/with-xvfb.sh /usr/bin/python3 bench/pipewire_panel_bench.py build/release/ostrel [SECONDS]"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
sys.path.insert(0, os.path.dirname(__file__))
from fake_ostrel import FakeOstrel, run_under_umockdev, under_umockdev  # noqa: E402

if not under_umockdev():
    run_under_umockdev(["/usr/bin/python3", *sys.argv])
from idle_cpu_bench import cpu_seconds  # noqa: E402
from ostrel_driver import TITLE, Session, find_window, hold_window_manager_atoms, stop_process, wait_until  # noqa: E402
from pipewire_desktop import PipeWireDesktop  # noqa: E402
from startup_bench import resident_kib  # noqa: E402


def measure(name, command, title, env, seconds, ready=None):
    hold_window_manager_atoms()
    begin = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        find_window(title, timeout=30, settle=0.0, process=process)
        shown = (time.monotonic() - begin) * 1000
        if ready is not None:
            ready()
        time.sleep(3.0)
        resident = resident_kib(process.pid) / 1024
        cpu_before, idle_begin = cpu_seconds(process.pid), time.monotonic()
        time.sleep(seconds)
        used, elapsed = cpu_seconds(process.pid) - cpu_before, time.monotonic() - idle_begin
        print(f"{name:28} start to window {shown:6.0f} ms   resident {resident:6.1f} MiB   "
              f"idle CPU {used * 1000:6.0f} ms over {elapsed:.0f} s = {100 * used / elapsed:.2f} % of one core", flush=True)
    except Exception as error:  # a benchmark reports, it does not fail the build
        print(f"{name}: incomplete: {error}", flush=True)
    finally:
        process.terminate()
        stop_process(process)


def panel_environment(binary, fake, desktop):
    """The panel's environment on this desktop: the Linux backend, the faked interface's udev, the
    desktop's PipeWire, no system bus, and a private home."""
    session = Session(binary, plugged=False)
    env = {key: value for key, value in session.env.items() if key != "OSTREL_PLATFORM"}
    env.update(fake.environment, **desktop.client_env,
               DBUS_SYSTEM_BUS_ADDRESS="unix:path=" + os.path.join(session.root, "no-bus"))
    return env


def main(binary, seconds=60.0):
    fake = FakeOstrel()
    with PipeWireDesktop() as desktop:
        panel_env = panel_environment(binary, fake, desktop)

        def connected():
            fake.plug()
            wait_until(lambda: any(r[:2] == b"\x11\x50" for _, r in fake.received()), 10, what="the restore")

        try:
            measure("panel (Linux backend)", [binary], TITLE, panel_env, seconds, ready=connected)
        finally:
            fake.unplug()
        measure("pavucontrol --tab=3", ["pavucontrol", "--tab=3"], "Volume Control", desktop.env, seconds)


if __name__ == "__main__":
    main(sys.argv[1], *[float(a) for a in sys.argv[2:3]])
