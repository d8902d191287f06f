#!/usr/bin/env python3
"""The panel's processor use while idle with the simulated interface connected: user + system time
over 60 s, its threads and their context switches. Prints figures and never fails. Run under a
display, on the bare server or with --window-manager under openbox; --accessibility-bus and
--session-bus as for bench/startup_bench.py, e.g.:
    scripts/with-xvfb.sh python3 bench/idle_cpu_bench.py build/release/ostrel [SECONDS] [--window-manager] [--accessibility-bus]"""

import contextlib
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_bench import desktop_bus  # noqa: E402
from ostrel_driver import CONTROL_REPORT, Session, WindowManager, find_window, is_report, stop_process, wait_for_event  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid, task=None):
    path = f"/proc/{pid}/task/{task}/stat" if task else f"/proc/{pid}/stat"
    with open(path) as stat:
        # The command name may hold spaces; the fields after it are fixed.
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def run_seconds(pid, task):
    """The time the thread has run, to the nanosecond: the scheduler's own count. utime and stime are
    sampled at the timer tick instead, which a thread that wakes on a timer is often running at."""
    with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
        return int(schedstat.read().split()[0]) / 1e9


def status_field(path, key):
    with open(path) as status:
        for line in status:
            if line.startswith(key + ":"):
                return line.split()[1]
    return None


def threads(pid):
    """{thread id: (name, voluntary + involuntary context switches, processor seconds, run seconds)}"""
    result = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as comm:
                name = comm.read().strip()
            path = f"/proc/{pid}/task/{tid}/status"
            switches = int(status_field(path, "voluntary_ctxt_switches")) + \
                int(status_field(path, "nonvoluntary_ctxt_switches"))
            result[tid] = (name, switches, cpu_seconds(pid, tid), run_seconds(pid, tid))
        except (FileNotFoundError, ProcessLookupError):
            pass
    return result


def main(binary, desktop_env, seconds=60.0):
    session = Session(binary, plugged=True)
    session.env.update(desktop_env)
    app = session.start()
    try:
        find_window(timeout=30, process=app)
        wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), timeout=10, what="the restore")
        time.sleep(2.0)

        lines_before = len(session.log_events())
        cpu_before, threads_before, begin = cpu_seconds(app.pid), threads(app.pid), time.monotonic()
        time.sleep(seconds)
        cpu_after, threads_after, elapsed = cpu_seconds(app.pid), threads(app.pid), time.monotonic() - begin

        used = cpu_after - cpu_before
        ran = sum(run - threads_before.get(tid, (None, 0, 0.0, 0.0))[3] for tid, (_, _, _, run) in threads_after.items())
        print(f"idle for {elapsed:.1f} s, connected: {used * 1000:.0f} ms of CPU = {100 * used / elapsed:.2f} % of one core "
              f"(tick-sampled); run time {ran * 1000:.1f} ms = {100 * ran / elapsed:.3f} % (exact)")
        print(f"threads: {status_field(f'/proc/{app.pid}/status', 'Threads')}")
        for tid, (name, switches, cpu, run) in sorted(threads_after.items(), key=lambda item: int(item[0])):
            _, switches_before, cpu_before_thread, run_before = threads_before.get(tid, (name, 0, 0.0, 0.0))
            print(f"  {name:16} {(switches - switches_before) / elapsed:7.1f} wake-ups/s "
                  f"{(cpu - cpu_before_thread) * 1000:6.0f} ms of CPU (tick-sampled) "
                  f"{(run - run_before) * 1000:7.2f} ms run time")
        print(f"simulator log lines while idle: {len(session.log_events()) - lines_before}")
    except Exception as error:  # a benchmark reports, it does not fail the build
        print(f"benchmark incomplete: {error}")
    finally:
        app.kill()
        stop_process(app)


if __name__ == "__main__":
    options = [a for a in sys.argv[2:] if a.startswith("--")]
    numbers = [float(a) for a in sys.argv[2:] if not a.startswith("--")]
    with WindowManager() if "--window-manager" in options else contextlib.nullcontext():
        with desktop_bus(options) as bus:
            main(sys.argv[1], bus.env if bus else {}, *numbers)
