"""The panel end to end on its Linux backend: udev devices and events faked with umockdev, the
interface's hidraw node played by a fake Ostrel (fake_ostrel.py), the interface's sink and source in a
PipeWire desktop of the test's own (pipewire_desktop.py): arrival by a udev event, status request and the
reported input shown, a click, reports with bytes that are no setting, removal, and a node the user may
not open. Each test brings its own panel to where its steps begin."""

import os
import time

import pytest

from linux_panel import LinuxPanel
from ostrel_driver import centre, difference, latest, stop_process, wait_for_lit, wait_until, written

RESTORE_MS = 2800
# The access note with its border: along the bottom of the panel (268 × 435 with its menu strip).
NOTE = (4, 360, 260, 72)


def is_orange(pixel):
    r, g, b = pixel
    return r > 200 and 120 < g < 210 and b < 110


def status(input_code, phantom):
    return bytes(8) + bytes([input_code, phantom, 0]) + bytes(21)


class Run(LinuxPanel):
    def note(self):
        return self.region(NOTE)

    def reports_since(self, start, prefix):
        return self.fake.received_starting(prefix, start)


@pytest.fixture
def run(binary, sessions, ostrel, pipewire_desktop):
    """The panel started with no interface plugged in; how it looks then is noted."""
    # Run as root, the panel could open any node: without that right it is the user the rule is for.
    run = Run(binary, ["setpriv", "--bounding-set", "-dac_override,-dac_read_search"] if os.geteuid() == 0 else [],
              session=sessions(plugged=False), fake=ostrel, desktop=pipewire_desktop)
    run.session.env["OSTREL_PLATFORM"] = "linux"
    run.start()
    run.disconnected = run.settled_regions()
    run.disconnected_note = run.note()
    yield run
    run.close()


def arrived_and_reported(run, settings):
    """The interface plugged in, restored, and then reporting these settings (input, +48V), shown."""
    run.fake.plug()
    wait_until(lambda: run.reports_since(0, [0x11, 0x50]), 6, what="the restore")
    wait_until(lambda: len(run.reports_since(0, [0x00, 0x51])) >= 2, 3, what="the restore's status request")
    time.sleep(latest(300) / 1000)
    wait_for_lit(run.screen, run.window, {"line"})
    run.fake.send(status(*settings))
    wait_for_lit(run.screen, run.window, {("line", "mic", "hiz", "michiz")[settings[0]]} | ({"phantom"} if settings[1] else set()))


def test_a_plugged_interface_arrives_answers_the_status_request_and_shows_what_it_reports(run):
    run.snapshot("disconnected")

    plugged = time.monotonic()
    run.fake.plug()
    at, _ = wait_until(lambda: next(iter(run.reports_since(0, [0x00, 0x51])), None), 5, what="the status request")
    assert 0.05 <= at - plugged <= latest(1500) / 1000, f"status request {at - plugged:.3f} s after the plug"

    restore_at, report = wait_until(lambda: next(iter(run.reports_since(0, [0x11, 0x50])), None), 6, what="the restore")
    assert RESTORE_MS / 1000 <= restore_at - plugged, f"restore {restore_at - plugged:.3f} s after the plug"
    assert report == bytes([0x11, 0x50, 0x00, 0x00, 0x01]) + bytes(11), report.hex(" ")
    # The restore's status request is answered with what the restore sent; wait for it to be shown.
    wait_until(lambda: len(run.reports_since(0, [0x00, 0x51])) >= 2, 3, what="the restore's status request")
    time.sleep(latest(300) / 1000)
    wait_for_lit(run.screen, run.window, {"line"})

    # What the device reports is what the buttons show: HI-Z with +48V.
    run.fake.send(status(2, 1))
    wait_for_lit(run.screen, run.window, {"hiz", "phantom"})
    run.snapshot("reported")
    assert difference(run.note(), run.disconnected_note) < 3, "the access note is shown though the node opened"


def test_a_click_on_mic_sends_its_report_to_the_node(run):
    arrived_and_reported(run, (2, 1))
    time.sleep(latest(500) / 1000)
    start = len(run.fake.received())
    clicked = run.screen.click(run.window, *centre("mic"))
    at, report = wait_until(lambda: next(iter(run.reports_since(start, [0x11, 0x50])), None), 3, what="MIC's report")
    assert report == bytes([0x11, 0x50, 0x01, 0x01, 0x01]) + bytes(11), report.hex(" ")
    assert 0.09 <= at - clicked <= latest(400) / 1000, f"control report {at - clicked:.3f} s after the click"
    wait_for_lit(run.screen, run.window, {"mic", "phantom"})


def test_a_report_with_a_byte_that_is_no_setting_is_dropped(run):
    arrived_and_reported(run, (1, 1))
    # MIC with +48V is shown. A +48V byte of 2, then an input byte of 7: the device is confused, and
    # what the buttons show stays.
    for settings in ([1, 2, 0], [7, 0, 0], [255, 1, 0]):
        run.fake.send(bytes(8) + bytes(settings) + bytes(21))
        time.sleep(latest(400) / 1000)
        wait_for_lit(run.screen, run.window, {"mic", "phantom"})

    # So a click goes on from what is shown: +48V off, MIC kept.
    start = len(run.fake.received())
    run.screen.click(run.window, *centre("phantom"))
    _, report = wait_until(lambda: next(iter(run.reports_since(start, [0x11, 0x50])), None), 3, what="+48V's report")
    assert report == bytes([0x11, 0x50, 0x01, 0x00, 0x01]) + bytes(11), report.hex(" ")
    wait_for_lit(run.screen, run.window, {"mic"})


def test_removal_gives_the_disconnected_look(run):
    arrived_and_reported(run, (2, 1))
    run.fake.unplug()
    wait_until(run.looks_disconnected, 3, what="the disconnected look")
    run.snapshot("unplugged")


def test_a_node_without_permission_is_told_on_standard_error_and_in_the_window(run):
    run.fake.plug(access=False)

    def noted():
        rows = run.note()
        return sum(1 for row in rows for p in row if is_orange(p)) >= 50
    wait_until(noted, 3, what="the access note")
    run.snapshot("no-access")
    assert difference(run.note(), run.disconnected_note) > 10

    # The restore comes and goes with the node closed: still one line for this arrival.
    time.sleep((RESTORE_MS + latest(700)) / 1000)
    run.fake.unplug()
    wait_until(lambda: difference(run.note(), run.disconnected_note) < 3, 3, what="the note gone with the interface")
    wait_until(run.looks_disconnected, 3, what="the disconnected look")

    run.app.terminate()
    stop_process(run.app)
    errors = written(run.app)
    lines = [line for line in errors.splitlines() if "no permission" in line]
    assert len(lines) == 1, errors
    assert run.fake.node in lines[0] and "70-ostrel.rules" in lines[0], lines[0]

