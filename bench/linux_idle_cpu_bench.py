#!/usr/bin/python3
"""The panel's processor use while idle with the interface connected, on the Linux backend (udev faked
by umockdev, the interface's node played by tests/e2e/fake_ostrel.py) and on the simulated backend, one
after the other in the same run. Prints figures and never fails. Run under a display, e.g.:
    scripts/with-xvfb.sh /usr/bin/python3 bench/linux_idle_cpu_bench.py build/release/ostrel [SECONDS]"""

import os
import subprocess
import sys
import time

if "libumockdev-preload" not in os.environ.get("LD_PRELOAD", ""):
    os.execvp("umockdev-wrapper", ["umockdev-wrapper", "/usr/bin/python3", *sys.argv])

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
from fake_ostrel import FakeOstrel  # noqa: E402
import idle_cpu_bench  # noqa: E402
from idle_cpu_bench import cpu_seconds, threads  # noqa: E402
from ostrel_driver import Session, find_window, hold_window_manager_atoms, stop_process, wait_until  # noqa: E402


def measure(app, seconds):
    cpu_before, threads_before, begin = cpu_seconds(app.pid), threads(app.pid), time.monotonic()
    time.sleep(seconds)
    cpu_after, threads_after, elapsed = cpu_seconds(app.pid), threads(app.pid), time.monotonic() - begin
    used = cpu_after - cpu_before
    wakeups = {name: (switches - threads_before.get(tid, (name, 0))[1]) / elapsed
               for tid, (name, switches) in threads_after.items()}
    return elapsed, used, wakeups


def report(label, elapsed, used, wakeups):
    print(f"{label}: idle for {elapsed:.1f} s, connected: {used * 1000:.0f} ms of CPU = {100 * used / elapsed:.2f} % of one core")
    for name, rate in sorted(wakeups.items(), key=lambda item: -item[1]):
        print(f"  {name:16} {rate:7.1f} wake-ups/s")


def linux_backend(binary, seconds):
    fake = FakeOstrel()
    session = Session(binary, plugged=False)
    session.env.update(**fake.environment, OSTREL_PLATFORM="linux", DBUS_SYSTEM_BUS_ADDRESS="unix:path=" + os.path.join(session.root, "no-bus"))
    hold_window_manager_atoms()
    app = subprocess.Popen([binary], env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        find_window(timeout=30, process=app)
        fake.plug()
        wait_until(lambda: any(r[:2] == b"\x11\x50" for _, r in fake.received()), 10, what="the restore")
        time.sleep(2.0)
        report("linux backend", *measure(app, seconds))
    finally:
        app.kill()
        stop_process(app)
        fake.unplug()


def simulated_backend(binary, seconds):
    print("simulated backend:")
    idle_cpu_bench.main(binary, seconds)


if __name__ == "__main__":
    binary, seconds = sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    for run in (linux_backend, simulated_backend):
        try:
            run(binary, seconds)
        except Exception as error:  # a benchmark reports, it does not fail the build
            print(f"{run.__name__}: benchmark incomplete: {error}")
