"""The interface's sound card and its profiles, on the Linux backend: udev faked with umockdev
(fake_ostrel.py), the card a device object with the profiles a desktop's sound settings offer, exported to a
PipeWire desktop of the test's own (fake_sound_card.py), whose WirePlumber restores the profile the user
chose last. A card left "Off" shows a note, and only a click on it switches the card to its duplex profile,
or Space or Enter on it once Tab has reached it, after the panel's controls; a card on its "Pro Audio" profile, whose nodes carry other names, is found by where it sits."""

import time

import pytest

from fake_sound_card import DUPLEX, NAME, PRO, PRO_SINK, FakeSoundCard
from linux_panel import LinuxPanel
from ostrel_driver import is_lit, latest, wait_until
from pipewire_desktop import PipeWireDesktop

# The note with its border, along the bottom of the panel (268 × 435 with its menu strip).
NOTE = (4, 360, 260, 72)


# A spot of the picture clear of every control and note: a click there gives the window the focus and the
# panel its own, where Tab starts.
BACKGROUND = (240, 60)
# While the card is off, the stops before the note: the inputs (the output's controls are off with it).
STOPS_BEFORE_NOTE = 5


def is_orange(pixel):
    r, g, b = pixel
    return r > 200 and 120 < g < 210 and b < 110


def shows_note(run):
    return sum(1 for row in run.region(NOTE) for p in row if is_orange(p)) >= 50


@pytest.fixture
def start(binary, sessions, ostrel):
    """start(saved profile): a PipeWire desktop whose WirePlumber restores that profile for the card, the
    interface plugged in with its card, and the panel started; returns the panel, the card and the desktop."""
    made = []

    def make(saved):
        desktop = PipeWireDesktop(saved_profiles={NAME: saved})
        made.append(desktop)
        desktop.unplug()  # the desktop's own pair of null nodes: the card is the interface's audio
        ostrel.plug()
        card = FakeSoundCard(binary, desktop, ostrel.usb_devpath, "off")
        made.append(card)
        run = LinuxPanel(binary, session=sessions(plugged=False), fake=ostrel, desktop=desktop)
        made.append(run)
        run.start()
        return run, card, desktop
    yield make
    for thing in reversed(made):
        thing.close()


def test_a_card_left_off_shows_the_note_and_only_its_click_switches_it_to_duplex(start, ostrel):
    run, card, desktop = start("off")
    wait_until(lambda: shows_note(run), 5, what="the note about the card's profile")
    run.snapshot("card-off")
    # WirePlumber restored "off"; nobody else touched the card, and the panel stays without its controls.
    time.sleep(latest(1500) / 1000)
    assert card.profiles_set() == ["off"], card.profiles_set()
    assert not ostrel.received_starting([0x11, 0x50]), "the panel restored an interface whose card is off"

    run.screen.click(run.window, NOTE[0] + NOTE[2] // 2, NOTE[1] + NOTE[3] // 2)
    wait_until(lambda: card.profiles_set()[-1:] == [DUPLEX], 3, what="the card switched to its duplex profile")
    wait_until(lambda: ostrel.received_starting([0x11, 0x50]), 8, what="the restore once the card makes its sink and source")
    wait_until(lambda: is_lit(run.screen.place(run.window, "line")), 3, what="the controls")
    wait_until(lambda: not shows_note(run), 3, what="the note gone")
    assert card.profiles_set() == ["off", DUPLEX], card.profiles_set()


def test_a_card_switched_off_in_the_sound_settings_while_in_use_brings_the_note_back(start, ostrel):
    run, card, desktop = start(DUPLEX)
    wait_until(lambda: ostrel.received_starting([0x11, 0x50]), 8, what="the restore")
    wait_until(lambda: is_lit(run.screen.place(run.window, "line")), 3, what="the controls")

    # As pavucontrol's Configuration tab does it, through PipeWire's PulseAudio server.
    desktop.run("pactl", "set-card-profile", NAME, "off")
    wait_until(lambda: shows_note(run), 5, what="the note about the card's profile")
    wait_until(lambda: not is_lit(run.screen.place(run.window, "line")), 3, what="the controls gone with the card's sink and source")

    restores = len(ostrel.received_starting([0x11, 0x50]))
    run.screen.click(run.window, NOTE[0] + NOTE[2] // 2, NOTE[1] + NOTE[3] // 2)
    wait_until(lambda: card.profiles_set()[-1:] == [DUPLEX], 3, what="the card switched back to its duplex profile")
    wait_until(lambda: len(ostrel.received_starting([0x11, 0x50])) > restores, 8, what="the restore, as at a plug")
    wait_until(lambda: is_lit(run.screen.place(run.window, "line")), 3, what="the controls again")
    assert not shows_note(run)


def test_tab_reaches_the_note_after_the_controls_and_space_or_enter_switches_the_card(start, ostrel, window_manager):
    run, card, desktop = start("off")
    wait_until(lambda: shows_note(run), 5, what="the note about the card's profile")
    run.screen.click(run.window, *BACKGROUND)

    run.screen.type_keys(*["Tab"] * (STOPS_BEFORE_NOTE + 1), "space", delay=0.05)
    wait_until(lambda: card.profiles_set()[-1:] == [DUPLEX], 3, what="the card switched by Space on the note")
    wait_until(lambda: is_lit(run.screen.place(run.window, "line")), 8, what="the controls")
    wait_until(lambda: not shows_note(run), 3, what="the note gone")

    # The note left with the focus; back, it is the same stop, and Enter presses it too.
    desktop.run("pactl", "set-card-profile", NAME, "off")
    wait_until(lambda: shows_note(run), 5, what="the note back")
    wait_until(lambda: not is_lit(run.screen.place(run.window, "line")), 3, what="the controls gone")
    run.screen.type_keys(*["Tab"] * (STOPS_BEFORE_NOTE + 1), "Return", delay=0.05)
    wait_until(lambda: card.profiles_set()[-1:] == [DUPLEX], 3, what="the card switched by Enter on the note")
    assert card.profiles_set() == ["off", DUPLEX, "off", DUPLEX], card.profiles_set()


def test_a_card_on_its_pro_audio_profile_is_the_interfaces_audio(start, ostrel):
    run, card, desktop = start(PRO)
    wait_until(lambda: card.profiles_set()[-1:] == [PRO], 5, what="WirePlumber restoring the pro profile")
    wait_until(lambda: ostrel.received_starting([0x11, 0x50]), 8, what="the restore")
    wait_until(lambda: is_lit(run.screen.place(run.window, "line")), 3, what="the controls")
    assert not shows_note(run), "a note though the card makes a sink and a source"

    before = desktop.left_volume(PRO_SINK)
    run.drag_left_fader_down()
    wait_until(lambda: desktop.left_volume(PRO_SINK) < 0.99 * before, 3, what="the pro sink's volume to follow the fader")
