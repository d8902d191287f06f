"""The panel end to end on the simulated interface: what it sends the device at start, on a click, on
a re-plug and after a restart, and what the window shows meanwhile. Each test brings its own panel to
where its steps begin; each step says what it saw."""

import os
import time

import pytest

from ostrel_driver import (CONTROL_REPORT, INPUT_BUTTONS, PLACES, STATUS_REQUEST, Screen, centre, close_window, difference,
                           end_panel, find_window, is_lit, is_report, last_words, latest, log_origin, screenshot, settled_places, stop_process,
                           wait_for_event, wait_for_lit, wait_until)

BUTTONS = INPUT_BUTTONS + ("phantom", "mute")
RESTORE_MS = 2800


def control_report(input_code, phantom, loopback):
    return CONTROL_REPORT + [f"{input_code:02x}", f"{phantom:02x}", f"{loopback:02x}"] + ["00"] * 11


def shows_text(rows):
    """The SAMPLE RATE box is dark when empty; its read-out is light grey."""
    return sum(1 for row in rows for r, g, b in row if min(r, g, b) > 150) >= 10


class Run:
    """The panel under test and its session."""

    def __init__(self, session):
        self.session = session
        self.app = None
        self.window = None
        self.screen = Screen()
        self.disconnected = None

    def start(self):
        self.first_line = len(self.session.log_events())
        self.app = self.session.start()
        self.window = find_window(process=self.app)

    def regions(self):
        return {name: self.screen.place(self.window, name) for name in PLACES}

    def snapshot(self, name):
        """A screenshot kept beside the log, for a look after a failure."""
        screenshot(os.path.join(self.session.root, name + ".png"), self.window)

    def events(self):
        return self.session.log_events()[self.first_line:]

    def wait_for(self, accept, start, timeout=5.0, what="a log line"):
        index, event = wait_for_event(self.session, accept, self.first_line + start, timeout, what)
        return index - self.first_line, event

    def wait_for_lit(self, names, timeout=3.0):
        wait_for_lit(self.screen, self.window, names, timeout)

    def close(self):
        end_panel(self.app, self.screen)


@pytest.fixture(scope="module")
def disconnected(module_sessions):
    """The regions of every control while no interface is plugged in, from a panel of its own."""
    session = module_sessions(plugged=False)
    app = session.start()
    window = find_window(process=app)
    with Screen() as screen:
        looks = settled_places(screen, window)
    app.kill()
    stop_process(app)
    return looks


@pytest.fixture
def run(sessions):
    """A panel with no interface plugged in at its start, so that an arrival can be timed from the plug."""
    run = Run(sessions(plugged=False))
    yield run
    run.close()


def plugged_and_restored(run):
    """The interface plugged in, the restore sent and shown, and the loopback dialog's own report that
    follows the restore past."""
    run.start()
    run.session.command("plug")
    run.wait_for(lambda e: is_report(e, CONTROL_REPORT), 0, timeout=6, what="the restore's control report")
    run.wait_for_lit({"line"})
    time.sleep(latest(500) / 1000)


def mic_chosen(run):
    plugged_and_restored(run)
    start = len(run.events())
    run.screen.click(run.window, *centre("mic"))
    run.wait_for(lambda e: is_report(e, CONTROL_REPORT), start, what="MIC's control report")
    run.wait_for_lit({"mic"})


def test_start_requests_status_shows_the_rate_and_restores_after_the_arrival(run, disconnected):
    run.disconnected = disconnected
    for name in BUTTONS:
        assert not is_lit(run.disconnected[name]), f"{name} lit while disconnected"
    assert not shows_text(run.disconnected["sample_rate"]), "the SAMPLE RATE box shows text while disconnected"

    run.start()
    run.session.command("plug")
    _, request = run.wait_for(lambda e: is_report(e, STATUS_REQUEST), 0, what="the first status request")
    events = run.events()
    assert events[0][1] == "plug", events[:3]
    assert 50 <= request[0] - events[0][0] <= latest(400), f"status request {request[0] - events[0][0]} ms after the plug"
    assert not any(e[1] == "hid-out" for e in events[:events.index(request)]), "a report before the status request"
    run.wait_for(lambda e: e[1] == "hid-in", events.index(request), what="the device's status report")

    # Arriving: the rate is shown, the input buttons are not yet back.
    wait_until(lambda: shows_text(run.screen.place(run.window, "sample_rate")), 3, what="the sample rate")
    regions = run.regions()
    run.snapshot("arriving")
    assert difference(regions["sample_rate"], run.disconnected["sample_rate"]) > 5
    for name in INPUT_BUTTONS + ("phantom",):
        assert difference(regions[name], run.disconnected[name]) < 3, f"{name} shown before the restore"

    _, restore = run.wait_for(lambda e: is_report(e, CONTROL_REPORT), 0, timeout=6, what="the restore's control report")
    assert restore[2] == control_report(0, 0, 1), restore
    assert RESTORE_MS <= restore[0] - events[0][0] <= RESTORE_MS + latest(700), f"restore {restore[0] - events[0][0]} ms after the plug"
    # The status request follows the reader's start by 100 ms, and the reader starts with the arrival.
    assert RESTORE_MS - latest(350) <= restore[0] - request[0] <= RESTORE_MS, f"restore {restore[0] - request[0]} ms after the request"
    run.wait_for_lit({"line"})
    run.snapshot("restored")


def test_click_on_mic_sends_its_report_after_100_ms_and_lights_mic(run):
    plugged_and_restored(run)
    origin = log_origin(run.session)
    before = run.screen.pixel(run.window, *centre("mic"))
    start = len(run.events())
    clicked = run.screen.click(run.window, *centre("mic"))
    index, report = run.wait_for(lambda e: is_report(e, CONTROL_REPORT), start, what="MIC's control report")
    delay = (origin + report[0] / 1000.0 - clicked) * 1000
    assert report[2] == control_report(1, 0, 1), report
    assert 90 <= delay <= latest(300), f"control report {delay:.0f} ms after the click"
    _, request = run.wait_for(lambda e: is_report(e, STATUS_REQUEST), index, what="the status request after it")
    assert 40 <= request[0] - report[0] <= latest(200), f"status request {request[0] - report[0]} ms after the report"

    run.wait_for_lit({"mic"})
    run.snapshot("mic")
    after = run.screen.pixel(run.window, *centre("mic"))
    assert sum(abs(a - b) for a, b in zip(before, after)) > 60, (before, after)
    assert after[1] > max(after[0], after[2]), f"MIC's centre is not green: {after}"


def test_unplug_shows_the_disconnected_look(run, disconnected):
    run.disconnected = disconnected
    plugged_and_restored(run)
    start = len(run.events())
    run.session.command("unplug")
    run.wait_for(lambda e: e[1] == "unplug", start, what="the unplug")

    def looks_disconnected():
        regions = run.regions()
        return all(difference(regions[name], run.disconnected[name]) < 3 for name in PLACES)
    wait_until(looks_disconnected, 3, what="the disconnected look")
    run.snapshot("unplugged")
    assert not shows_text(run.screen.place(run.window, "sample_rate"))
    assert not any(e[1] == "hid-out" for e in run.events()[start:]), "a report sent after the unplug"


def test_plug_restores_mic_after_2_8_s(run):
    mic_chosen(run)
    start = len(run.events())
    run.session.command("unplug")
    run.wait_for(lambda e: e[1] == "unplug", start, what="the unplug")
    start = len(run.events())
    run.session.command("plug")
    _, plug = run.wait_for(lambda e: e[1] == "plug", start, what="the plug")
    _, restore = run.wait_for(lambda e: is_report(e, CONTROL_REPORT), start, timeout=6, what="the restore")
    assert restore[2] == control_report(1, 0, 1), restore
    assert RESTORE_MS <= restore[0] - plug[0] <= RESTORE_MS + latest(700), f"restore {restore[0] - plug[0]} ms after the plug"
    run.wait_for_lit({"mic"})
    assert shows_text(run.screen.place(run.window, "sample_rate"))
    run.snapshot("replugged")


def test_quit_and_start_again_restores_mic(run):
    mic_chosen(run)
    close_window(run.window)
    code = stop_process(run.app)
    assert code == 0, f"exit code {code}"
    assert (run.session.settings() or {}).get("input_select") == "1", run.session.settings()

    run.session.env["OSTREL_SIM_PLUGGED"] = "1"
    run.start()
    # Plugged in from the start, the interface arrives when the panel has been built and registers,
    # which the status request that follows the arrival by 100 ms marks.
    _, plug = run.wait_for(lambda e: e[1] == "plug", 0, what="the plug of the second start")
    _, request = run.wait_for(lambda e: is_report(e, STATUS_REQUEST), 0, what="the status request of the second start")
    _, restore = run.wait_for(lambda e: is_report(e, CONTROL_REPORT), 0, timeout=8, what="the restore")
    assert restore[2] == control_report(1, 0, 1), restore
    assert RESTORE_MS <= restore[0] - plug[0], f"restore {restore[0] - plug[0]} ms after the plug"
    assert RESTORE_MS - latest(350) <= restore[0] - request[0] <= RESTORE_MS, f"restore {restore[0] - request[0]} ms after the request"
    run.wait_for_lit({"mic"})
    run.snapshot("restarted")
    close_window(run.window)
    assert stop_process(run.app) == 0, last_words(run.app)

