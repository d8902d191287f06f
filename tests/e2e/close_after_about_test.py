"""A close asked for right as the About window goes away quits the panel, at 1x and at 2x. The window
manager's close came while the About window's X window was being destroyed, and JUCE's calls that wait
for an X reply took it off the connection into Xlib's queue, where it waited for the next event: on an
idle desktop the panel neither quit nor hid (about one close in twenty under ThreadSanitizer and load)."""

import sys

from e2e_runner import run_tests
from ostrel_driver import Screen, Session, close_window, find_window, geometry, shows, stop_process, wait_until
from scaled_desktop_test import ScaledDesktop, choose, pixels

ROUNDS = 12


def closes_right_after_about(binary, scale):
    session = Session(binary, plugged=True)
    with ScaledDesktop(session, scale), Screen() as screen:
        for round_ in range(ROUNDS):
            app = session.start()
            try:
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
            finally:
                app.kill()
                stop_process(app)


def test_at_1x(binary):
    closes_right_after_about(binary, 1)


def test_at_2x(binary):
    closes_right_after_about(binary, 2)


if __name__ == "__main__":
    run_tests(globals(), sys.argv[1])
