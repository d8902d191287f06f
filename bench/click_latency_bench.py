#!/usr/bin/env python3
"""How fast the panel answers, measured from outside on the simulated interface:
- click on an input button to its control report reaching the device (50 clicks, 400 ms apart),
- a status report from the device to the input buttons showing it (10 reports).
Times of log lines are put on this script's clock by calibrating the log's zero with FIFO commands.
Prints figures and never fails. Run under a display, e.g.:
    scripts/with-xvfb.sh python3 bench/click_latency_bench.py build/release/ostrel"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from ostrel_driver import (CONTROL_REPORT, PLACES, Screen, Session, centre, find_window, is_lit,  # noqa: E402
                           is_report, log_origin, stop_process, wait_for_event)

CLICKS = 50
CLICK_SPACING = 0.4
STATUS_SAMPLES = 10
INPUT_CODES = {"line": 0, "mic": 1, "hiz": 2, "michiz": 3}
# The simulator's word for each input button.
INPUT_WORDS = {"line": "line", "mic": "mic", "hiz": "hi-z", "michiz": "mic-hi-z"}


def describe(name, delays):
    print(f"{name}: median {statistics.median(delays):.1f} ms, max {max(delays):.1f} ms, "
          f"min {min(delays):.1f} ms over {len(delays)}")


def click_to_report(session, screen, window, origin):
    delays = []
    for i in range(CLICKS):
        name = "mic" if i % 2 == 0 else "line"
        start = len(session.log_events())
        clicked = screen.click(window, *centre(name))
        code = f"{INPUT_CODES[name]:02x}"
        _, (ms, _, _) = wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT + [code]), start,
                                       what=f"the report of click {i + 1}")
        delays.append((origin + ms / 1000.0 - clicked) * 1000)
        time.sleep(max(0.0, clicked + CLICK_SPACING - time.monotonic()))
    return delays


def status_to_buttons(session, screen, window, origin):
    delays = []
    for i in range(STATUS_SAMPLES):
        name = "hiz" if i % 2 == 0 else "michiz"
        start = len(session.log_events())
        session.command(f"status {INPUT_WORDS[name]} off virtual")
        _, (ms, _, _) = wait_for_event(session, lambda e: e[1] == "hid-in", start, what="the status report")
        deadline = time.monotonic() + 3
        while not is_lit(screen.place(window, name)):
            if time.monotonic() > deadline:
                raise AssertionError(f"{name} never lit after the status report")
            time.sleep(0.002)
        delays.append((time.monotonic() - (origin + ms / 1000.0)) * 1000)
        time.sleep(0.3)
    return delays


def main(binary):
    session = Session(binary, plugged=True)
    app = session.start()
    try:
        window = find_window(timeout=30, process=app)
        wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), timeout=10, what="the restore")
        time.sleep(0.5)
        origin = log_origin(session, samples=10)
        with Screen() as screen:
            describe("click to control report", click_to_report(session, screen, window, origin))
            origin = max(origin, log_origin(session, samples=10))
            region = PLACES["hiz"]
            describe(f"status report to buttons shown (polling a {region[2]}x{region[3]} region)",
                     status_to_buttons(session, screen, window, origin))
    except Exception as error:  # a benchmark reports, it does not fail the build
        print(f"benchmark incomplete: {error}")
    finally:
        app.kill()
        stop_process(app)


if __name__ == "__main__":
    main(sys.argv[1])
