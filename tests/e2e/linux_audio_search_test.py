"""The interface's HID device there and its audio devices missing, on the Linux backend (udev faked with
umockdev, the node played by a fake Ostrel, a PipeWire desktop of the test's own): the window comes as
fast as without the interface and answers while the panel looks for the audio devices, and devices that
come after the search gave up (a card switched on, PipeWire started after the panel) are found without
plugging the interface in again. Each test brings its own panel to where its steps begin; each prints what
it measured."""

import time

import pytest

from linux_panel import LinuxPanel
from ostrel_driver import latest, stop_process, visible_windows, wait_until

# Five tries a second apart, and some margin.
SEARCH_SECONDS = 5.5
MENU_FILE = (16, 12)


class Run(LinuxPanel):
    def seconds_to_window(self):
        started = time.monotonic()
        self.start()
        return time.monotonic() - started

    def quit(self):
        self.app.terminate()
        stop_process(self.app)

    def status_requests(self, start=0):
        return self.fake.received_starting([0x00, 0x51], start)


@pytest.fixture
def run(binary, sessions, ostrel, pipewire_desktop):
    run = Run(binary, session=sessions(plugged=False), fake=ostrel, desktop=pipewire_desktop)
    yield run
    run.close()


def searching(run):
    """The panel started with the interface plugged in and its audio devices missing; how it looks then
    is noted."""
    run.desktop.unplug()
    run.fake.plug()
    run.start()
    run.disconnected = run.settled_regions()


def test_the_window_comes_as_fast_with_an_interface_whose_audio_devices_are_missing(run):
    run.desktop.unplug()
    without = run.seconds_to_window()
    run.quit()

    run.fake.plug()
    plugged = run.seconds_to_window()
    print(f"start to window: {without:.2f} s without the interface, {plugged:.2f} s with it and no audio devices")
    assert plugged <= without + latest(1000) / 1000, f"{plugged:.2f} s with the interface against {without:.2f} s"


def test_a_menu_answers_while_the_panel_looks_for_the_audio_devices(run):
    searching(run)
    # A plug starts a new search.
    run.fake.unplug()
    time.sleep(0.3)
    run.fake.plug()
    time.sleep(0.5)

    before = visible_windows(run.app.pid)
    clicked = time.monotonic()
    run.screen.click(run.window, *MENU_FILE)
    wait_until(lambda: visible_windows(run.app.pid) > before, 6, interval=0.01, what="the File menu")
    answered = time.monotonic() - clicked
    print(f"the File menu opened {answered * 1000:.0f} ms after its click, during the search")
    run.screen.click(run.window, *MENU_FILE)
    wait_until(lambda: visible_windows(run.app.pid) == before, 3, what="the File menu closed")
    assert answered <= latest(200) / 1000, f"{answered * 1000:.0f} ms"


def test_audio_devices_that_come_after_the_search_gave_up_are_found(run):
    searching(run)
    time.sleep(SEARCH_SECONDS)
    assert run.status_requests() == [], "the panel took an interface without its audio devices"
    assert run.looks_disconnected()

    found = time.monotonic()
    run.desktop.plug()
    wait_until(run.status_requests, 3, what="the arrival once the audio devices came")
    print(f"arrival {time.monotonic() - found:.2f} s after the audio devices came")
    wait_until(lambda: not run.looks_disconnected(), 4, what="the connected look")


def test_a_pipewire_that_starts_after_the_interface_is_found(run):
    searching(run)
    run.desktop.plug()
    wait_until(run.status_requests, 3, what="the arrival once the audio devices came")
    wait_until(lambda: not run.looks_disconnected(), 4, what="the connected look")
    run.fake.unplug()
    wait_until(run.looks_disconnected, 3, what="the disconnected look")
    run.desktop.stop()
    run.fake.plug()
    time.sleep(SEARCH_SECONDS)

    start = len(run.fake.received())
    started = time.monotonic()
    run.desktop.start()
    wait_until(lambda: run.status_requests(start), 5, what="the arrival once PipeWire started")
    print(f"arrival {time.monotonic() - started:.2f} s after PipeWire was started")

