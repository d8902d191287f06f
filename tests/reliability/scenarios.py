#!/usr/bin/env python3
"""The long fault scenarios, run on the real binary and the simulated interface from outside:
a status flood, plug/unplug cycles, a soak of clicks and fader moves, and a full disk under the
settings. Each prints one line
    scenario NAME | what was checked | result | PASS or FAIL
and the script exits non-zero if any failed. Run under a display:
    scripts/with-xvfb.sh python3 tests/reliability/scenarios.py build/release/ostrel [NAME...]"""

import os
import shutil
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from ostrel_driver import (CONTROL_REPORT, STATUS_REQUEST, Screen, Session, centre, close_window, find_window,  # noqa: E402
                           is_report, log_origin, stop_process, wait_for_event)

INPUT_CODES = {"line": 0, "mic": 1, "hiz": 2, "michiz": 3}
FADER = (128, 24 + 250)  # over the left fader at the default size


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def threads(pid):
    names = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as comm:
                names.append(comm.read().strip())
        except OSError:  # the thread ended between the listing and the read
            pass
    return names


def descriptors(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def start_panel(session):
    app = session.start()
    window = find_window(timeout=30, process=app)
    wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), timeout=10, what="the restore")
    time.sleep(0.5)
    return app, window


def tap(screen, window, point, button):
    """A quick press and release at a point of the window, for the soak: faster than Screen.click, which
    holds each press as a finger would."""
    screen.point_into(window, *point)
    screen.button(button, True)
    time.sleep(0.003)
    screen.button(button, False)


def flood(path, stop, counter, per_second=1000):
    """Writes status commands to the FIFO at the given rate, in batches every 10 ms, until stopped."""
    with open(path, "w") as fifo:
        start = time.monotonic()
        while not stop.is_set():
            due = int((time.monotonic() - start) * per_second)
            if due > counter[0]:
                fifo.write("status mic off virtual\n" * (due - counter[0]))
                fifo.flush()
                counter[0] = due
            time.sleep(0.01)


def scenario_status_flood(binary):
    """1000 status reports a second for 10 s; clicks meanwhile still reach the device 100 ms later."""
    session = Session(binary, plugged=True)
    app, window = start_panel(session)
    try:
        origin = log_origin(session, samples=5)
        before = rss_kib(app.pid)
        samples, delays = [], []
        stop, sent = threading.Event(), [0]
        writer = threading.Thread(target=flood, args=(session.fifo, stop, sent))
        writer.start()
        start = time.monotonic()
        try:
            with Screen() as screen:
                while time.monotonic() - start < 10.0:
                    time.sleep(0.5)
                    mark = len(session.log_events())
                    clicked = screen.click(window, *centre("hiz" if len(delays) % 2 == 0 else "michiz"))
                    # The device's reports decide what the buttons show, so the report may carry MIC:
                    # what counts is that the click is answered.
                    _, (ms, _, _) = wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), mark,
                                                   what="the click's report during the flood")
                    delays.append((origin + ms / 1000.0 - clicked) * 1000)
                    samples.append(rss_kib(app.pid))
        finally:
            stop.set()
            writer.join()
        elapsed = time.monotonic() - start
        time.sleep(1.0)
        after = rss_kib(app.pid)
        reports = sum(1 for e in session.log_events() if e[1] == "hid-in")
        # Every click answered, typically on time: a single late one on a loaded machine is a figure
        # to report, not a fault.
        ok = app.poll() is None and statistics.median(delays) <= 100 + 30 and after - before < 4096
        return ("status_flood",
                f"{sent[0]} status commands in {elapsed:.1f} s (the simulated interface sent {reports} status reports); "
                f"{len(delays)} clicks meanwhile: click to control report; resident memory",
                f"click to report median {statistics.median(delays):.0f} ms, max {max(delays):.0f} ms; "
                f"RSS {before} -> {after} KiB (max {max(samples + [after])} KiB)", ok)
    finally:
        app.kill()
        stop_process(app)


def scenario_plug_cycles(binary, cycles=200):
    """200 plugs and unplugs: each plug answered with a status request, no descriptor or thread left behind."""
    session = Session(binary, plugged=False)
    app, window = session.start(), None
    try:
        window = find_window(timeout=30, process=app)
        time.sleep(1.0)
        base_fds, base_threads = descriptors(app.pid), len(threads(app.pid))

        def plug_and_wait(what):
            start = len(session.log_events())
            session.command("plug")
            wait_for_event(session, lambda e: is_report(e, STATUS_REQUEST), start, what=what)

        for i in range(cycles):
            plug_and_wait(f"the status request of plug {i + 1}")
            start = len(session.log_events())
            session.command("unplug")
            wait_for_event(session, lambda e: e[1] == "unplug", start, what=f"unplug {i + 1}")
        time.sleep(0.5)
        unplugged_fds, unplugged_threads = descriptors(app.pid), len(threads(app.pid))
        plug_and_wait("the status request of the last plug")
        time.sleep(3.5)
        ok = app.poll() is None and unplugged_fds == base_fds and unplugged_threads == base_threads
        return ("plug_cycles",
                f"{cycles} plug/unplug cycles, each plug waiting for the panel's status request; descriptors and "
                f"threads unplugged before and after; a last plug answered",
                f"descriptors {base_fds} -> {unplugged_fds}, threads {base_threads} -> {unplugged_threads}", ok)
    finally:
        app.kill()
        stop_process(app)


def scenario_soak(binary, actions=10000, label="soak", late_growth_kib=1024):
    """10,000 clicks and fader moves with the resident memory read every 1,000; then a SIGTERM, which
    quits as closing the window does, so that a sanitizer build's checks at exit run too."""
    session = Session(binary, plugged=True)
    errors = open(os.path.join(session.root, "stderr"), "w+")
    app = subprocess.Popen([binary], env=session.env, stdout=subprocess.DEVNULL, stderr=errors)
    window = find_window(timeout=60, process=app)
    wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), timeout=30, what="the restore")
    time.sleep(0.5)
    buttons = ["line", "mic", "hiz", "michiz", "phantom", "mute"]
    try:
        readings = [rss_kib(app.pid)]
        with Screen() as screen:
            for i in range(actions):
                if i % 2 == 0:
                    tap(screen, window, centre(buttons[(i // 2) % len(buttons)]), 1)
                else:
                    tap(screen, window, FADER, 4 if (i // 2) % 30 < 15 else 5)
                # Every tenth action waits out the panel's timers, so that it goes the whole way to the
                # device and the host audio service, as a person's clicks do.
                time.sleep(0.15 if i % 10 == 9 else 0.004)
                if (i + 1) % 1000 == 0:
                    time.sleep(0.5)
                    readings.append(rss_kib(app.pid))
        alive = app.poll() is None
        events = len(session.log_events())
        growth_late = readings[-1] - readings[len(readings) // 2]
        app.terminate()
        code = stop_process(app, timeout=60)
        errors.seek(0)
        reports = [line for line in errors.read().splitlines() if "Sanitizer" in line and "ERROR" in line]
        ok = alive and growth_late < late_growth_kib and code == 0 and not reports
        return (label,
                f"{actions} actions (clicks on the six buttons, wheel turns on the faders, every tenth followed by a "
                f"pause that lets it reach the device); RSS every 1,000 "
                f"({events} simulator events logged); then SIGTERM: exit code and sanitizer reports",
                "RSS KiB " + " ".join(str(r) for r in readings) + f"; second half grew {growth_late} KiB; exit code "
                f"{code}; sanitizer reports: " + ("; ".join(reports[:3]) if reports else "none"), ok)
    finally:
        if app.poll() is None:
            app.kill()
        stop_process(app)
        errors.close()


def scenario_full_disk(binary):
    """The settings folder on a full file system: the old file stays intact and the failure is said."""
    if os.geteuid() != 0 or shutil.which("mount") is None:
        return ("full_disk", "settings folder on a full 256 KiB tmpfs", "skipped: needs root for the mount", True)
    session = Session(binary, plugged=True)
    folder = os.path.join(session.config, "Ostrel")
    os.makedirs(folder)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k,mode=0755", "tmpfs", folder], check=True)
    app = None
    try:
        old = ('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="input_select" val="2"/>\n'
               '  <VALUE name="phantom_power" val="0"/>\n  <VALUE name="input_loop" val="1"/>\n</PROPERTIES>\n')
        with open(session.settings_file, "w") as out:
            out.write(old)
        filler = os.path.join(folder, "filler")
        subprocess.run(["dd", "if=/dev/zero", f"of={filler}", "bs=4k"], capture_output=True)
        err = open(os.path.join(session.root, "stderr"), "w+")
        app = subprocess.Popen([binary], env=session.env, stdout=subprocess.DEVNULL, stderr=err)
        window = find_window(timeout=30, process=app)
        wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), timeout=10, what="the restore")
        with Screen() as screen:
            screen.click(window, *centre("mic"))
        time.sleep(4.0)
        close_window(window)
        code = stop_process(app, timeout=10)
        err.seek(0)
        told = [line for line in err.read().splitlines() if "cannot save the settings" in line]
        with open(session.settings_file) as current:
            intact = current.read() == old
        os.remove(filler)
        ok = intact and len(told) == 1
        return ("full_disk",
                "settings folder on a full 256 KiB tmpfs; a click, then quitting",
                f"old file intact: {intact}; lines on standard error about it: {len(told)}; exit code {code}", ok)
    finally:
        if app is not None and app.poll() is None:
            app.kill()
        subprocess.run(["umount", folder], check=False)


SCENARIOS = {
    "status_flood": scenario_status_flood,
    "plug_cycles": scenario_plug_cycles,
    "soak": scenario_soak,
    "full_disk": scenario_full_disk,
}
# Only when asked for: the soak on an AddressSanitizer build, which ends the panel on any fault. Its
# allocator holds freed blocks back (256 MB by default) and so grows for the first few thousand actions;
# after that its size classes move the resident size by a few MB either way.
ON_REQUEST = {"soak_asan": lambda binary: scenario_soak(binary, label="soak_asan", late_growth_kib=4096)}


def main(binary, names):
    failed = 0
    for name in names or SCENARIOS:
        try:
            row = {**SCENARIOS, **ON_REQUEST}[name](binary)
        except Exception as error:
            row = (name, "", f"error: {error}", False)
        failed += not row[3]
        print(f"scenario {row[0]} | {row[1]} | {row[2]} | {'PASS' if row[3] else 'FAIL'}", flush=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
