"""A close asked for right as the About window goes away quits the panel, at 1x and at 2x. The window
manager's close came while the About window's X window was being destroyed, and JUCE's calls that wait
for an X reply took it off the connection into Xlib's queue, where it waited for the next event: on an
idle desktop the panel neither quit nor hid (about one close in twenty under ThreadSanitizer and load)."""

from ostrel_driver import Screen, close_window, find_window, geometry, shows, stop_process, wait_until
from scaled_desktop_test import choose, pixels

ROUNDS = 12


def closes_right_after_about(session, scale):
    with Screen() as screen:
        for round_ in range(ROUNDS):
            app = session.start()
            window = find_window(process=app)
            size = (pixels(268, scale), pixels(411 + 24, scale))
            wait_until(lambda: geometry(window)[2:] == size, what=f"{scale}x, round {round_}: the panel at {size}")
            choose(window, "Help", scale)
            wait_until(lambda: shows("About Ostrel"), what=f"{scale}x, round {round_}: the About window")
            # CLOSE's centre, and the panel's close at once, while the About window is going.
            screen.click(find_window("About Ostrel"), pixels(116 + 24, scale), pixels(171 + 8, scale))
            close_window(window)
            code = stop_process(app, timeout=10)
            assert code == 0, f"{scale}x, round {round_}: the panel did not quit on its close (exit {code}; -9: still running after 10 s)"


def test_at_1x(scaled):
    closes_right_after_about(scaled(1), 1)


def test_at_2x(scaled):
    closes_right_after_about(scaled(2), 2)
