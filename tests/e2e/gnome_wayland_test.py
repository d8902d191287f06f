"""The panel in GNOME's Wayland session: the real binary through Xwayland under mutter, which decorates
and places windows its own way. The window opens at its size and stays there, clicks and menus reach
it, both dialogs open and close, a quit saves, and restarts neither drift nor leave the screen."""

import os
import time

import pytest

from desktop_test import choose, stable_geometry, visible_window
from gnome_session import SCREEN
from ostrel_driver import (CONTROL_REPORT, Screen, centre, close_window, find_window, geometry, is_above, is_report,
                           input_state, last_words, shows, stop_process, wait_for_event, wait_for_lit, wait_until,
                           window_state)
from x11 import Display

SIZE = (268, 411 + 24)
# The loopback dialog's hardware button and the About window's CLOSE, centres in window coordinates.
HARDWARE_BUTTON = (49, 127)
ABOUT_CLOSE = (140, 179)

pytestmark = pytest.mark.usefixtures("gnome_session")


def hidden(title):
    return lambda: not shows(title)


def on_screen(x, y, width, height):
    return 0 <= x and 0 <= y and x + width <= SCREEN[0] and y + height <= SCREEN[1]


def point_into(window):
    """Xwayland hands a window the input that XTEST makes only once its pointer is inside it: a hand on a
    mouse is always there first."""
    with Display() as display:
        display.point_into(window, 5, 100)
    time.sleep(0.3)


def quit_panel(window, app):
    close_window(window)
    assert stop_process(app) == 0, last_words(app)


def test_the_panel_opens_at_its_size_and_stays_there(sessions):
    # mutter applies an aspect ratio hint to the whole window, menu strip included: a panel that kept
    # correcting it went on resizing for good.
    session = sessions(plugged=True)
    app = session.start()
    window = find_window(process=app)
    wait_until(lambda: geometry(window)[2:] == SIZE, what=f"the panel at {SIZE}, not {geometry(window)[2:]}")
    settled = stable_geometry(window)
    time.sleep(1.0)
    assert geometry(window) == settled, f"{settled} became {geometry(window)}"
    assert on_screen(*settled), settled


def test_clicks_menus_and_both_dialogs_work(sessions):
    session = sessions(plugged=True)
    app = session.start()
    with Screen() as screen:
        window = find_window(process=app)
        wait_for_lit(screen, window, {"line"}, timeout=8)
        point_into(window)
        start = len(session.log_events())
        screen.click(window, *centre("mic"))
        wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT) and e[2][2] == "01", start, what="MIC's report")
        wait_for_lit(screen, window, {"mic"})

        choose(window, "PatchWEAVE", 0)
        loopback = visible_window("PatchWEAVE Loopback")
        wait_until(lambda: is_above(loopback, window), what="the loopback window in front of the panel")
        # Chosen again while it is open behind the panel, it comes to the front again.
        screen.click(window, 134, 60)
        wait_until(lambda: is_above(window, loopback), what="the panel raised by a click on it")
        choose(window, "PatchWEAVE", 0)
        wait_until(lambda: is_above(loopback, window), what="the open loopback window in front again")
        assert stable_geometry(loopback)[2:] == (322, 344), geometry(loopback)
        start = len(session.log_events())
        screen.click(loopback, *HARDWARE_BUTTON)
        wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT) and e[2][4] == "00", start,
                       what="the hardware loopback's report")
        close_window(loopback)
        wait_until(hidden("PatchWEAVE Loopback"), what="the loopback window to close")

        choose(window, "Help", 0)
        about = visible_window("About Ostrel")
        assert stable_geometry(about)[2:] == (531, 212), geometry(about)
        screen.click(about, *ABOUT_CLOSE)
        wait_until(hidden("About Ostrel"), what="the About window to close")

        # The panel is answering again once the modal About window has gone.
        start = len(session.log_events())
        screen.click(window, *centre("line"))
        wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT) and e[2][2] == "00", start,
                       what="LINE's report after About")
        quit_panel(window, app)
        assert session.settings()["input_loop"] == "0", session.settings()


def test_always_on_top_is_kept_by_mutter_too(sessions):
    session = sessions(plugged=False)
    app = session.start()
    window = find_window(process=app)
    point_into(window)
    choose(window, "File", 0)
    try:
        wait_until(lambda: "_NET_WM_STATE_ABOVE" in window_state(find_window(process=app)),
                   what="the window to be kept above")
    except AssertionError as failure:
        with Display() as display:
            raise AssertionError(f"{failure}: {input_state(display, app.pid)}") from None
    window = find_window(process=app)
    wait_until(lambda: geometry(window)[2:] == SIZE, what=f"the panel at {SIZE}, not {geometry(window)[2:]}")


def restarts(session, count):
    """Starts the panel count times, each time quitting it once it has settled: where it settled each time."""
    places = []
    for _ in range(count):
        app = session.start()
        window = find_window(process=app)
        # A slow build may still be laying the panel out when its window shows.
        wait_until(lambda: geometry(window)[2:] == SIZE, what=f"the panel at {SIZE}, not {geometry(window)[2:]}")
        places.append(stable_geometry(window))
        quit_panel(window, app)
    return places


def test_a_quit_saves_and_restarts_open_where_it_was(sessions):
    session = sessions(plugged=False)
    places = restarts(session, 4)
    assert places == places[:1] * 4 and places[0][2:] == SIZE, places
    assert session.settings()["WindowPosition"].startswith("%d %d %d %d" % places[0]), session.settings()


def test_a_placement_off_the_screen_opens_on_it_and_stays(sessions):
    session = sessions(plugged=False)
    os.makedirs(os.path.dirname(session.settings_file))
    with open(session.settings_file, "w") as settings:
        settings.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                       '  <VALUE name="WindowPosition" val="1900 1500 268 435 frame 37 0 0 0"/>\n</PROPERTIES>\n')
    places = restarts(session, 3)
    assert all(on_screen(*place) and place[2:] == SIZE for place in places), places
    assert places[1] == places[2], places

