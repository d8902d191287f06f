"""Two Ostrels plugged at once, on the Linux backend (udev faked with umockdev, each interface's node
played by a fake Ostrel, a PipeWire desktop of the test's own): the panel reads and writes the one that
came first, the second one's coming and going changes nothing, and when the first leaves the panel
takes the second as it would on a plug. Each test brings its own panel to where its steps begin."""

import json
import time

import pytest

from linux_panel import LinuxPanel
from ostrel_driver import centre, is_lit, latest, wait_for_lit, wait_until

RESTORE_MS = 2800
# The left fader's thumb at -12 dB, in window coordinates, as the single interface's tests drag it.
LEFT_FADER_X, FADER_AT_MINUS_12 = 164, 178


def status(input_code, phantom):
    return bytes(8) + bytes([input_code, phantom, 0]) + bytes(21)


class Run(LinuxPanel):
    def __init__(self, binary, session, first, second, desktop):
        super().__init__(binary, session=session, fake=first, desktop=desktop)
        self.first, self.second = first, second

    def click_and_wait_for_report(self, name, fake):
        """The click's control report; returns once the status request after it has been answered and shown."""
        start = len(fake.received())
        self.screen.click(self.window, *centre(name))
        _, report = wait_until(lambda: next(iter(fake.received_starting([0x11, 0x50], start)), None), 3, what=f"{name}'s report")
        wait_until(lambda: fake.received_starting([0x00, 0x51], start), 3, what=f"the status request after {name}'s report")
        time.sleep(latest(300) / 1000)
        return report


@pytest.fixture
def run(binary, sessions, ostrels, pipewire_desktop):
    """The panel started with neither interface plugged in; how it looks then is noted."""
    run = Run(binary, sessions(plugged=False), ostrels(), ostrels(), pipewire_desktop)
    run.start()
    run.disconnected = run.settled_regions()
    yield run
    run.close()


def first_restored(run):
    run.first.plug()
    wait_until(lambda: run.first.received_starting([0x11, 0x50]), 6, what="the restore on the first interface")


def test_the_first_interface_is_read_and_written_and_the_second_waits(run):
    first_restored(run)
    run.second.plug()
    # Long enough for an arrival that the second one started to have restored by now.
    time.sleep((RESTORE_MS + latest(700)) / 1000)
    assert run.second.received() == [], f"the second interface was sent {run.second.received()}"

    report = run.click_and_wait_for_report("mic", run.first)
    assert report == bytes([0x11, 0x50, 0x01, 0x00, 0x01]) + bytes(11), report.hex(" ")
    wait_for_lit(run.screen, run.window, {"mic"})

    # What the first reports is shown; what the second reports is not.
    run.first.send(status(2, 0))
    wait_for_lit(run.screen, run.window, {"hiz"})
    run.second.send(status(3, 1))
    time.sleep(latest(400) / 1000)
    wait_for_lit(run.screen, run.window, {"hiz"})
    assert run.second.received() == [], f"the second interface was sent {run.second.received()}"
    run.snapshot("first-of-two")


def test_the_second_leaving_changes_nothing(run):
    first_restored(run)
    run.second.plug()
    time.sleep((RESTORE_MS + latest(700)) / 1000)
    run.first.send(status(2, 0))
    wait_for_lit(run.screen, run.window, {"hiz"})
    run.second.unplug()
    time.sleep(latest(500) / 1000)
    assert not run.looks_disconnected(), "the panel let go of the first interface when the second left"
    report = run.click_and_wait_for_report("line", run.first)
    assert report == bytes([0x11, 0x50, 0x00, 0x00, 0x01]) + bytes(11), report.hex(" ")


def test_when_the_first_leaves_the_second_is_taken_as_on_a_plug(run):
    first_restored(run)
    run.second.plug()
    time.sleep(latest(300) / 1000)
    unplugged = time.monotonic()
    run.first.unplug()

    at, _ = wait_until(lambda: next(iter(run.second.received_starting([0x00, 0x51])), None), 5, what="a status request to the second")
    assert at - unplugged <= latest(1500) / 1000, f"status request {at - unplugged:.3f} s after the unplug"
    restore_at, _ = wait_until(lambda: next(iter(run.second.received_starting([0x11, 0x50])), None), 6, what="the restore on the second")
    assert RESTORE_MS / 1000 <= restore_at - unplugged, f"restore {restore_at - unplugged:.3f} s after the unplug"
    # The restore's own status request is answered with what the restore sent; that is shown first.
    wait_until(lambda: len(run.second.received_starting([0x00, 0x51])) >= 2, 3, what="the restore's status request")
    time.sleep(latest(300) / 1000)

    run.second.send(status(2, 1))
    wait_for_lit(run.screen, run.window, {"hiz", "phantom"})
    time.sleep(latest(300) / 1000)
    report = run.click_and_wait_for_report("mic", run.second)
    assert report[:2] == bytes([0x11, 0x50]) and report[2] == 0x01, report.hex(" ")
    run.snapshot("second-taken")

    run.second.unplug()
    wait_until(run.looks_disconnected, 3, what="the disconnected look once both are gone")



def sink_volume(desktop, sink):
    """The left channel's linear volume of a sink as PipeWire holds it."""
    for node in json.loads(desktop.run("pw-dump", sink) or "[]"):
        info = node.get("info") or {}
        if (info.get("props") or {}).get("node.name") == sink:
            return (((info.get("params") or {}).get("Props") or [{}])[0].get("channelVolumes") or [None])[0]
    return None


def drag_left_fader_down(run):
    run.screen.point_into(run.window, LEFT_FADER_X, FADER_AT_MINUS_12)
    run.screen.button(1, True)
    for y in range(FADER_AT_MINUS_12 + 8, FADER_AT_MINUS_12 + 60, 8):
        run.screen.point_into(run.window, LEFT_FADER_X, y)
        time.sleep(0.03)
    run.screen.button(1, False)


def restore_on_one_of(fakes):
    """The interface the panel restored, once it has, and its controls are live."""
    return wait_until(lambda: next((f for f in fakes if f.received_starting([0x11, 0x50])), None), 8,
                      what="the restore on one of the interfaces")


def test_with_a_card_each_the_volume_written_is_that_of_the_interface_in_use(binary, sessions, ostrels, pipewire_desktop):
    """Both interfaces and their cards are there when the panel starts, as at a login: same names, their
    own USB ports (1-1 and 1-11, one the other's prefix) and each card placed below its own. A fader move
    sets the volume of the card of the interface the panel talks to over HID, and once that one has left,
    of the other's."""
    first, second = ostrels(), ostrels()
    pipewire_desktop.unplug()  # the desktop's own pair, which belongs to no USB device
    first.plug()
    second.plug()
    sinks = {first: pipewire_desktop.add_card(first.usb_devpath), second: pipewire_desktop.add_card(second.usb_devpath)}
    run = Run(binary, sessions(plugged=False), first, second, pipewire_desktop)
    try:
        run.start()
        for fake in (first, second):
            wait_until(lambda: sink_volume(pipewire_desktop, sinks[fake]) is not None, 5, what=f"{sinks[fake]} in PipeWire")

        in_use = restore_on_one_of([first, second])
        other = second if in_use is first else first
        wait_until(lambda: is_lit(run.screen.place(run.window, "line")), 3, what="the restore shown")
        before = {fake: sink_volume(pipewire_desktop, sinks[fake]) for fake in (first, second)}
        drag_left_fader_down(run)
        wait_until(lambda: sink_volume(pipewire_desktop, sinks[in_use]) < 0.99 * before[in_use], 3,
                   what=f"the volume of {sinks[in_use]}, the card of the interface in use")
        assert sink_volume(pipewire_desktop, sinks[other]) == before[other], \
            f"{sinks[other]}, the other interface's card, was written too"

        # The one in use leaves, its card with it; the other is taken as on a plug.
        in_use.unplug()
        pipewire_desktop.remove_card(sinks[in_use])
        wait_until(lambda: other.received_starting([0x11, 0x50]), 8, what="the restore on the other interface")
        wait_until(lambda: is_lit(run.screen.place(run.window, "line")), 3, what="its restore shown")
        before_other = sink_volume(pipewire_desktop, sinks[other])
        drag_left_fader_down(run)
        wait_until(lambda: sink_volume(pipewire_desktop, sinks[other]) < 0.99 * before_other, 3,
                   what=f"the volume of {sinks[other]}, now the card in use")
    finally:
        run.close()
