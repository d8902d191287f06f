"""The panel from the keyboard alone, end to end: XTEST key events into the real binary under openbox.
Tab and Shift+Tab go round every control in its visible order with a mark on the focused one, sharp at
1x and at 2x; Space and Enter press a button as a click does (the same report, as late); keys move a
fader in its steps and PipeWire follows; the menus open and choose by keyboard; Escape closes the
dialogs. Which control holds the focus is read off the screen: the one the mark is drawn around."""

import json
import math
import time

import pytest

from linux_panel import LinuxPanel
from ostrel_driver import (CONTROL_REPORT, PLACES, Screen, centre, find_window, is_lit, is_report, log_origin, shows,
                           visible_windows, wait_for_event, wait_until)
from pipewire_desktop import SINK
from scaled_desktop_test import pixels

# The mark's colour, drawn unblended on its straight edges when it is sharp.
MARK = (0xFF, 0xB1, 0x3D)
STRIP = 24
# The faders and the gap between them, in window coordinates at the default size: the fader group is
# 41 x 245 at (156, 84) of the picture.
FADERS = {"fader_left": (156, 84 + STRIP, 16, 245), "fader_pair": (172, 84 + STRIP, 8, 245),
          "fader_right": (180, 84 + STRIP, 16, 245)}
CONTROLS = {**{name: PLACES[name] for name in ("line", "mic", "phantom", "hiz", "michiz", "mute")}, **FADERS}
TAB_ORDER = ("line", "mic", "phantom", "hiz", "michiz", "fader_left", "fader_pair", "fader_right", "mute")
# A spot of the picture clear of every control and of every menu: a click there gives the window the
# focus and the panel its own, where Tab starts; the pointer left over a menu would choose its item.
BACKGROUND = (240, 425)


def mark_pixels(screen, window, name, scale=1):
    """How many pixels around the control are exactly the mark's colour."""
    x, y, width, height = CONTROLS[name]
    gap = 2
    box = [pixels(x - gap, scale), pixels(y - gap, scale), pixels(width + 2 * gap, scale), pixels(height + 2 * gap, scale)]
    return sum(1 for row in screen.region(window, *box) for pixel in row if pixel == MARK)


def marked(screen, window, scale=1):
    """The control the mark is drawn around, or None; a mark shares a few of its pixels with its
    neighbours' surroundings, never most of them."""
    counts = {name: mark_pixels(screen, window, name, scale) for name in CONTROLS}
    best = max(counts, key=counts.get)
    return best if counts[best] > 100 * scale * scale else None


def wait_for_mark(screen, window, name, scale=1):
    wait_until(lambda: marked(screen, window, scale) == name, 3, what=f"the mark around {name}"
               + f" (now around {marked(screen, window, scale)})")


class Panel:
    """The panel under openbox, its interface restored, its window and the panel holding the focus."""

    def __init__(self, session, scale=1):
        self.session, self.scale = session, scale
        self.screen = Screen()
        self.app = session.start()
        self.window = find_window(process=self.app)
        wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), timeout=8, what="the restore's report")
        wait_until(lambda: is_lit(self.screen.region(self.window, *(pixels(v, scale) for v in PLACES["line"]))), 3,
                   what="LINE lit by the restore")
        self.screen.click(self.window, *(pixels(v, scale) for v in BACKGROUND))

    def keys(self, *names):
        self.screen.type_keys(*names, delay=0.05)

    def wait_for_mark(self, name):
        wait_for_mark(self.screen, self.window, name, self.scale)

    def close(self):
        if self.app.poll() is None:
            self.app.kill()
        self.app.wait()
        self.screen.close()


@pytest.fixture
def panel(sessions, window_manager):
    made = Panel(sessions(plugged=True))
    yield made
    made.close()


def control_report(input_code, phantom=0, loopback=1):
    return CONTROL_REPORT + [f"{input_code:02x}", f"{phantom:02x}", f"{loopback:02x}"] + ["00"] * 11


def test_tab_and_shift_tab_go_round_every_control_in_its_visible_order(panel):
    assert marked(panel.screen, panel.window) is None, "a mark before any key"
    for name in TAB_ORDER + TAB_ORDER[:1]:
        panel.keys("Tab")
        panel.wait_for_mark(name)
    for name in reversed(TAB_ORDER):
        panel.screen.key("Shift_L", True)
        panel.keys("Tab")
        panel.screen.key("Shift_L", False)
        panel.wait_for_mark(name)

    # A click takes the mark away, and the keyboard brings it back where the focus is.
    panel.screen.click(panel.window, *centre("hiz"))
    wait_until(lambda: marked(panel.screen, panel.window) is None, 3, what="the mark gone after a click")
    panel.keys("Tab")
    panel.wait_for_mark("michiz")


def test_space_and_enter_press_a_button_as_a_click_does(panel):
    panel.keys("Tab", "Tab")
    panel.wait_for_mark("mic")
    origin = log_origin(panel.session)
    start = len(panel.session.log_events())
    panel.screen.key("space", True)
    pressed = time.monotonic()
    panel.screen.key("space", False)
    _, report = wait_for_event(panel.session, lambda e: is_report(e, CONTROL_REPORT), start, what="MIC's report")
    assert report[2] == control_report(1), report
    delay = (origin + report[0] / 1000.0 - pressed) * 1000
    assert delay >= 90, f"MIC's report {delay:.0f} ms after Space, where a click's comes after 100 ms"
    wait_until(lambda: is_lit(panel.screen.region(panel.window, *PLACES["mic"])), 3, what="MIC lit")

    # +48V with Enter, then LINE again with Space: each exactly the report its click sends.
    for keys, mark, expected in ((("Tab", "Return"), "phantom", control_report(1, 1)),
                                 (("Tab",) * 7 + ("space",), "line", control_report(0, 0))):
        start = len(panel.session.log_events())
        panel.keys(*keys)
        panel.wait_for_mark(mark)
        _, report = wait_for_event(panel.session, lambda e: is_report(e, CONTROL_REPORT), start, what=f"{mark}'s report")
        assert report[2] == expected, (mark, report)


def test_keys_move_a_fader_alone_and_on_the_gap_both(panel):
    def volumes(start):
        """The last volume the panel wrote for each output channel since the log's line start."""
        written = {}
        for _, event, arguments in panel.session.log_events()[start:]:
            if event == "volume":
                written[arguments[0]] = float(arguments[1])
        return written

    panel.keys(*["Tab"] * 6)
    panel.wait_for_mark("fader_left")
    start = len(panel.session.log_events())
    for key, left in (("Down", -15), ("Page_Down", -27), ("Up", -24), ("Home", -45), ("End", 0), ("Page_Down", -12)):
        panel.keys(key)
        wait_until(lambda: volumes(start).get("1") == left, 3, what=f"{key}: the left output at {left} dB, not {volumes(start)}")
    assert "2" not in volumes(start), f"the right output moved with the left: {volumes(start)}"

    # On the gap, as a drag of it: both from their own values, then both at the lower.
    panel.keys("Tab")
    panel.wait_for_mark("fader_pair")
    panel.screen.key("Shift_L", True)
    panel.keys("Tab")
    panel.screen.key("Shift_L", False)
    panel.wait_for_mark("fader_left")
    panel.keys("Page_Down", "Tab")
    panel.wait_for_mark("fader_pair")
    start = len(panel.session.log_events())
    panel.keys("Up")
    wait_until(lambda: volumes(start) == {"1": -21, "2": -21}, 3, what=f"both outputs at -21 dB, not {volumes(start)}")
    panel.keys("End")
    wait_until(lambda: volumes(start) == {"1": 0, "2": 0}, 3, what=f"both outputs at 0 dB, not {volumes(start)}")


def test_menus_open_and_choose_by_keyboard(panel):
    pid = panel.app.pid

    def menus_open(count):
        wait_until(lambda: visible_windows(pid) == 1 + count, 3, what=f"{count} menu(s) open")

    # F10 opens the first menu; Escape closes it; Alt with a menu's first letter opens that menu.
    panel.keys("F10")
    menus_open(1)
    panel.keys("Escape")
    menus_open(0)
    panel.screen.key("Alt_L", True)
    panel.keys("f")
    panel.screen.key("Alt_L", False)
    menus_open(1)
    panel.keys("Escape")
    menus_open(0)

    # Config > Sample rate > 96000 Hz, the submenu opened with Right.
    panel.screen.key("Alt_L", True)
    panel.keys("c")
    panel.screen.key("Alt_L", False)
    menus_open(1)
    start = len(panel.session.log_events())
    panel.keys("Down", "Down", "Right")
    menus_open(2)
    panel.keys("Down", "Down", "Down", "Return")
    wait_for_event(panel.session, lambda e: e[1] == "rate" and e[2] == ["96000"], start,
                   what="the rate 96000 Hz chosen")
    menus_open(0)

    # From one menu to the next with the arrows: File, then Config, then PatchWEAVE's Loopback.
    panel.keys("F10")
    menus_open(1)
    panel.keys("Right", "Right")
    time.sleep(0.2)
    panel.keys("Down", "Return")
    wait_until(lambda: shows("PatchWEAVE Loopback"), 5, what="the loopback dialog")


def test_the_dialogs_take_the_keys_and_escape_closes_them(panel):
    # Loopback: its two sources by Tab, one chosen with Space, then Escape.
    panel.screen.key("Alt_L", True)
    panel.keys("p")
    panel.screen.key("Alt_L", False)
    wait_until(lambda: visible_windows(panel.app.pid) == 2, 3, what="the PatchWEAVE menu")
    panel.keys("Down", "Return")
    dialog = find_window("PatchWEAVE Loopback", timeout=10, settle=0.5)
    start = len(panel.session.log_events())
    panel.keys("Tab", "space")
    _, report = wait_for_event(panel.session, lambda e: is_report(e, CONTROL_REPORT), start, what="the loopback choice's report")
    assert report[2] == control_report(0, 0, 0), f"the first source, HARDWARE, chosen: {report}"
    panel.keys("Escape")
    wait_until(lambda: not shows("PatchWEAVE Loopback"), 3, what="Escape to close the loopback dialog")
    assert dialog

    # About, modal: F1 opens it, Escape closes it, and the panel takes keys again.
    def dark_around_close(about):
        return sum(1 for row in panel.screen.region(about, 112, 167, 56, 25) for pixel in row if pixel == (0x2B, 0x2D, 0x31))

    for _ in range(2):
        panel.keys("F1")
        about = find_window("About Ostrel", timeout=10, settle=0.5)
        unmarked = dark_around_close(about)
        # The web address above it first, then CLOSE.
        panel.keys("Tab", "Tab")
        wait_until(lambda: dark_around_close(about) > unmarked + 100, 3, what="the mark around CLOSE")
        panel.keys("Escape")
        wait_until(lambda: not shows("About Ostrel"), 3, what="Escape to close About")


def test_the_mark_is_sharp_at_2x(sessions, scaled):
    panel = Panel(scaled(2), scale=2)
    try:
        panel.keys("Tab", "Tab")
        panel.wait_for_mark("mic")
        # A ring two logical pixels wide is four of the display's, all of them the mark's colour: one
        # column of the ring's left edge, across its straight part.
        x, y, width, height = CONTROLS["mic"]
        left_edge = panel.screen.region(panel.window, pixels(x - 2, 2), pixels(y + height // 2, 2), 6, 1)[0]
        assert left_edge[:4] == [MARK] * 4 and left_edge[4] != MARK, left_edge
    finally:
        panel.close()


class LinuxRun(LinuxPanel):
    def left_volume(self):
        for node in json.loads(self.desktop.run("pw-dump", SINK) or "[]"):
            info = node.get("info") or {}
            if (info.get("props") or {}).get("node.name") == SINK:
                volumes = ((info.get("params") or {}).get("Props") or [{}])[0].get("channelVolumes")
                return volumes[0] if volumes else None
        return None


def test_down_on_a_fader_moves_pipewires_volume_3_db(binary, sessions, ostrel, pipewire_desktop, window_manager):
    run = LinuxRun(binary, session=sessions(plugged=False), fake=ostrel, desktop=pipewire_desktop)
    run.start()
    try:
        run.fake.plug()
        wait_until(lambda: is_lit(run.screen.place(run.window, "line")), 8, what="the restore")
        before = wait_until(run.left_volume, 3, what="the sink's volume")
        run.screen.click(run.window, *BACKGROUND)
        run.screen.type_keys(*["Tab"] * 6, delay=0.05)
        wait_for_mark(run.screen, run.window, "fader_left")
        run.screen.type_keys("Down", delay=0.05)
        expected = 10 ** ((round(20 * math.log10(before) / 3) * 3 - 3) / 20)
        wait_until(lambda: abs((run.left_volume() or 0) - expected) < 1e-4, 3,
                   what=f"the sink's left volume at {expected:.4f}, 3 dB below {before:.4f}, not {run.left_volume()}")
    finally:
        run.close()
