#!/usr/bin/python3
"""The panel's processor use while idle with the interface connected, on the Linux backend (udev faked
by umockdev, the interface's node played by tests/e2e/fake_ostrel.py, its audio devices by a PipeWire
daemon of the bench's own), on it again with the interface plugged and no PipeWire running, and on the
simulated backend, one after the other in the same run. Prints figures and never fails. Run under a display, e.g.:
    scripts/with-xvfb.sh /usr/bin/python3 bench/linux_idle_cpu_bench.py build/release/ostrel [SECONDS]"""

import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
from fake_ostrel import run_under_umockdev, under_umockdev  # noqa: E402

if not under_umockdev():
    run_under_umockdev(["/usr/bin/python3", *sys.argv])
import idle_cpu_bench  # noqa: E402
from idle_cpu_bench import cpu_seconds, threads  # noqa: E402
from linux_panel import LinuxPanel  # noqa: E402
from ostrel_driver import wait_until  # noqa: E402


def measure(app, seconds):
    cpu_before, threads_before, begin = cpu_seconds(app.pid), threads(app.pid), time.monotonic()
    time.sleep(seconds)
    cpu_after, threads_after, elapsed = cpu_seconds(app.pid), threads(app.pid), time.monotonic() - begin
    used = cpu_after - cpu_before
    per_thread = {}
    for tid, (name, switches, cpu, run) in threads_after.items():
        _, switches_before, cpu_before_thread, run_before = threads_before.get(tid, (name, 0, 0.0, 0.0))
        per_thread[f"{name} ({tid})"] = ((switches - switches_before) / elapsed, cpu - cpu_before_thread, run - run_before)
    return elapsed, used, per_thread


def report(label, elapsed, used, per_thread):
    ran = sum(run for _, _, run in per_thread.values())
    print(f"{label}: idle for {elapsed:.1f} s, connected: {used * 1000:.0f} ms of CPU = {100 * used / elapsed:.2f} % "
          f"of one core (tick-sampled); run time {ran * 1000:.1f} ms = {100 * ran / elapsed:.3f} % (exact)")
    for name, (rate, cpu, run) in sorted(per_thread.items(), key=lambda item: -item[1][0]):
        print(f"  {name:24} {rate:7.1f} wake-ups/s {cpu * 1000:6.0f} ms of CPU (tick-sampled) {run * 1000:7.2f} ms run time")


def linux_backend(binary, seconds):
    panel = LinuxPanel(binary)
    try:
        panel.start()
        panel.fake.plug()
        wait_until(lambda: any(r[:2] == b"\x11\x50" for _, r in panel.fake.received()), 10, what="the restore")
        time.sleep(2.0)
        report("linux backend", *measure(panel.app, seconds))
    finally:
        panel.close()
        panel.fake.unplug()


def linux_backend_without_pipewire(binary, seconds):
    """The interface plugged and no PipeWire running: the panel waits for PipeWire's socket to appear (the
    interface never arrives without its audio devices). Measured once the search for those devices has
    given up (5 tries a second apart from the plug)."""
    panel = LinuxPanel(binary)
    try:
        panel.desktop.stop()
        panel.start()
        panel.fake.plug()
        time.sleep(6.0)
        report("linux backend, PipeWire absent", *measure(panel.app, seconds))
    finally:
        panel.close()
        panel.fake.unplug()


def simulated_backend(binary, seconds):
    print("simulated backend:")
    idle_cpu_bench.main(binary, {}, seconds)


if __name__ == "__main__":
    binary, seconds = sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    for run in (linux_backend, linux_backend_without_pipewire, simulated_backend):
        try:
            run(binary, seconds)
        except Exception as error:  # a benchmark reports, it does not fail the build
            print(f"{run.__name__}: benchmark incomplete: {error}")
