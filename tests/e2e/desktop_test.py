"""The panel on a desktop: the real binary under openbox, a real window manager started by the test, as
well as on the bare X server. Only the main window shows while it starts; frame drags keep the
picture's proportions and limits; the window manager is told them; the dialogs are exactly their
content's size and stay on screen."""

import time

import pytest

from ostrel_driver import (TITLE, close_window, find_window, frame_drag, geometry, keys,
                           latest, move_window, open_menu, shows, size_hints, wait_until, window_state)
from x11 import Display

STRIP = 24
RATIO = 268 / 411
SCREEN_WIDTH = 1280
# Where the menu strip's names are, in window coordinates at the default size.
MENUS = {"File": (16, 12), "PatchWEAVE": (135, 12), "Help": (214, 12)}


@pytest.fixture
def panel(sessions):
    """Starts the panel: its process and its window."""
    def start(plugged=True):
        app = sessions(plugged=plugged).start()
        return app, find_window(process=app)
    return start


@pytest.fixture(params=[False, True], ids=["bare", "openbox"])
def managed(request):
    """The test on the bare server, and under openbox."""
    if request.param:
        request.getfixturevalue("window_manager")
    return request.param


def stable_geometry(window):
    """The window's geometry once it has stopped changing (a window manager settles a resize in steps)."""
    last = {}

    def settled():
        now = geometry(window)
        same = last.get("g") == now
        last["g"] = now
        return now if same else None
    return wait_until(settled, timeout=5, interval=0.15, what="the window to settle")


def choose(window, menu, item):
    """Opens a menu of the strip and picks its item-th entry (from 0, separators not counted)."""
    open_menu(window, *MENUS[menu])
    keys(*(["Down"] * (item + 1)), "Return", delay=0.08)


def visible_window(title):
    """A dialog's window, once it has stopped being replaced (always-on-top is set by recreating it)."""
    return find_window(title, timeout=10, settle=0.5)


def test_only_the_main_window_shows_while_it_starts(sessions, managed):
    session = sessions(plugged=True)
    samples, times = [], []
    with Display() as display:
        app = session.start()
        # The first three seconds of the main window, however long a loaded machine takes to show it.
        shown, give_up = None, time.monotonic() + latest(10.0)
        while time.monotonic() < (give_up if shown is None else shown + 3.0):
            samples.append([title for _, title in display.viewable(pid=app.pid)])
            times.append(time.monotonic())
            if shown is None and TITLE in samples[-1]:
                shown = times[-1]
            time.sleep(0.003)
    others = [titles for titles in samples if any(title != TITLE for title in titles) or len(titles) > 1]
    assert not others, f"managed={managed}: {len(others)} of {len(samples)} samples show more: {others[:3]}"
    assert any(samples), f"managed={managed}: the main window never showed"
    gaps = sorted(b - a for a, b in zip(times, times[1:]))
    assert gaps[len(gaps) // 2] < latest(0.02), f"sampled only every {gaps[len(gaps) // 2] * 1000:.0f} ms"


def check_content(width, height, what):
    content = height - STRIP
    assert 208 <= width <= 358 and 319 <= content <= 548, f"{what}: content {width} x {content} outside the limits"
    assert abs(width - content * RATIO) <= 1.0, f"{what}: content {width} x {content} is not 268 : 411"


def test_a_frame_drag_keeps_the_pictures_proportions_and_limits(window_manager, panel):
    _, window = panel(plugged=False)
    for name, dx, dy in (("grown past the largest", 250, 60), ("shrunk past the smallest", -300, -250),
                         ("grown mostly sideways", 90, 5), ("grown mostly downwards", 3, 70)):
        x, y, width, height = stable_geometry(window)
        frame_drag((x + width - 6, y + height - 6), (x + width - 6 + dx, y + height - 6 + dy))
        _, _, width, height = stable_geometry(window)
        check_content(width, height, name)


def test_the_window_manager_is_told_each_windows_sizes(window_manager, panel):
    _, window = panel()
    hints = size_hints(window)
    # The smallest and the largest content at the picture's ratio, with the menu strip.
    assert hints.get("minimum size") == (209, 319 + STRIP), hints
    assert hints.get("maximum size") == (357, 548 + STRIP), hints
    assert hints.get("base size") == (0, STRIP), hints
    assert hints.get("minimum aspect ratio") == hints.get("maximum aspect ratio") == (268, 411), hints

    choose(window, "PatchWEAVE", 0)
    loopback = visible_window("PatchWEAVE Loopback")
    hints = size_hints(loopback)
    assert hints.get("minimum size") == (215, 229), hints
    assert hints.get("maximum size") == (322, 344), hints
    assert hints.get("minimum aspect ratio") == hints.get("maximum aspect ratio") == (161, 172), hints

    choose(window, "Help", 0)
    about = visible_window("About Ostrel")
    hints = size_hints(about)
    assert hints.get("minimum size") == hints.get("maximum size") == (531, 212), hints
    with Display() as display:
        actions = display.atoms(about, "_NET_WM_ALLOWED_ACTIONS")
    assert not any("MAXIMIZE" in action or "RESIZE" in action for action in actions), actions


def test_always_on_top_asks_the_window_manager_to_keep_it_above(window_manager, panel):
    app, window = panel(plugged=False)
    assert "_NET_WM_STATE_ABOVE" not in window_state(window)
    choose(window, "File", 0)
    wait_until(lambda: "_NET_WM_STATE_ABOVE" in window_state(find_window(process=app)),
               what="the window to be kept above")
    choose(find_window(process=app), "File", 0)
    wait_until(lambda: "_NET_WM_STATE_ABOVE" not in window_state(find_window(process=app)),
               what="the window to be no longer kept above")


def test_the_loopback_window_beside_a_panel_at_the_right_edge_stays_on_screen(managed, panel):
    _, window = panel()
    # Moved once its own placement has settled: under load the centred placement of its start could
    # still come after the move and put it back in the middle (seen under ThreadSanitizer: at 507).
    stable_geometry(window)
    target = SCREEN_WIDTH - 268 - 30
    move_window(window, target, 100)
    # A window manager puts the frame there, and the window a border's width further in.
    wait_until(lambda: abs(geometry(window)[0] - target) <= 10, what="the window to move")
    choose(window, "PatchWEAVE", 0)
    x, y, width, height = stable_geometry(visible_window("PatchWEAVE Loopback"))
    panel_x = geometry(window)[0]
    assert (width, height) == (322, 344), (managed, width, height)
    assert 0 <= x and x + width <= SCREEN_WIDTH, f"managed={managed}: loopback at x {x}, width {width}"
    # Beside the panel: the window manager's frames may meet, the windows do not overlap.
    assert x + width <= panel_x + 2, f"managed={managed}: loopback at x {x} covers the panel at {panel_x}"


def test_the_loopback_window_beside_a_panel_on_a_second_monitor_stays_on_that_monitor(two_monitors, panel):
    # On the bare server only: there JUCE sees the two monitors (see TwoMonitors).
    monitors = two_monitors
    _, window = panel()
    left, top, width, height = monitors.RIGHT
    # Near its right edge; near its left edge, where the room on the panel's left lies on the other
    # monitor; low, where the window level with the panel would reach below this monitor.
    for name, x, y in (("near the right edge", left + width - 268 - 30, 100), ("near the left edge", left + 10, 100),
                       ("low", left + 300, 500)):
        move_window(window, x, y)
        wait_until(lambda: geometry(window)[:2] == (x, y), what="the panel to move")
        choose(window, "PatchWEAVE", 0)
        loopback = visible_window("PatchWEAVE Loopback")
        lx, ly, lwidth, lheight = stable_geometry(loopback)
        assert (lwidth, lheight) == (322, 344), (name, lwidth, lheight)
        assert left <= lx and lx + lwidth <= left + width and top <= ly and ly + lheight <= top + height, \
            f"{name}: the loopback window at {(lx, ly)} leaves the monitor {monitors.RIGHT}"
        assert lx + lwidth <= x or lx >= x + 268, f"{name}: the loopback window at x {lx} covers the panel at {x}"
        close_window(loopback)
        wait_until(lambda: not shows("PatchWEAVE Loopback"), what="the loopback window to hide")


def test_the_about_window_is_exactly_its_picture(managed, panel):
    _, window = panel(plugged=False)
    choose(window, "Help", 0)
    about = visible_window("About Ostrel")
    assert stable_geometry(about)[2:] == (531, 212), f"managed={managed}: {geometry(about)}"

