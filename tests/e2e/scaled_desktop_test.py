"""The panel on a desktop that draws at 2x and at 1.5x: openbox, with the scale asked for the way GNOME's
X11 session and Ubuntu's ask it (XSETTINGS' Gdk/WindowScalingFactor, served by xsettingsd, for 2x;
the per-monitor scale in dconf for 1.5x, which XSETTINGS cannot hold). The windows are the logical
size in the display's pixels, the pictures in them are the large artwork at those pixels, not a
smaller picture stretched, and a click on a control's centre reaches that control."""

import os
import subprocess
import time

from ostrel_driver import (CONTROL_REPORT, PLACES, TITLE, Screen, close_window, find_window, geometry,
                           is_above, is_lit, is_report, keys, last_words, latest, open_menu, shows, wait_for_event,
                           wait_until)

ARTWORK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "png")
STRIP = 24
MENUS = {"PatchWEAVE": (135, 12), "Help": (214, 12)}
# Mean absolute difference (0-255) from the large artwork rescaled to the window's pixels with
# ImageMagick. Measured: the panel 1.9 at 2x and at 1.5x, the About window 0 and 1.2; stretched at paint
# time from the picture at the logical size they were 4.5 and 4.0 to 4.2. The loopback dialog's largest
# picture is smaller than its window at 2x, so it is enlarged either way (2.4 to 2.5, by resamplers'
# differences on its thin lines); its 1x picture would be enlarged four times over.
SHARP = 3.0


def pixels(value, scale):
    return int(round(value * scale))


def difference_from_artwork(screen, window, picture, area, size, folder):
    """Mean absolute difference (0-255) between the window's pixels in area (x, y, width, height) and the
    same part of the artwork picture rescaled to size (width, height) of the display's pixels."""
    x, y, width, height = area
    shown, expected = os.path.join(folder, "shown.ppm"), os.path.join(folder, "expected.png")
    with open(shown, "wb") as ppm:
        ppm.write(b"P6 %d %d 255\n" % (width, height))
        ppm.write(bytes(channel for row in screen.region(window, x, y, width, height) for pixel in row
                        for channel in pixel))
    subprocess.run(["convert", os.path.join(ARTWORK, picture), "-filter", "Lanczos", "-resize", "%dx%d!" % size,
                    "-crop", f"{width}x{height}+0+0", "+repage", expected], check=True)
    # compare prints the normalised mean on standard error and exits 1 when the pictures differ at all.
    result = subprocess.run(["compare", "-metric", "MAE", shown, expected, "null:"], capture_output=True, text=True)
    return float(result.stderr.split("(")[1].split(")")[0]) * 255


def drawn_difference(screen, title, picture, area, size, folder):
    """difference_from_artwork for the window with this title once it has drawn: a slow build may show a
    window before painting it, and a dialog's window is replaced once as it is shown."""
    measured = []

    def close_enough():
        try:
            measured.append(difference_from_artwork(screen, find_window(title), picture, area, size, folder))
        except RuntimeError:
            return False
        return measured[-1] < SHARP
    try:
        wait_until(close_enough, timeout=5, interval=0.2, what=f"{title} to draw {picture}")
    except AssertionError:
        if not measured:
            raise
    return measured[-1]


def within_a_pixel(size, expected):
    return all(abs(a - b) <= 1 for a, b in zip(size, expected))


def choose(window, menu, scale):
    """Opens a menu of the strip at its scaled place and picks its first entry."""
    x, y = MENUS[menu]
    open_menu(window, pixels(x, scale), pixels(y, scale))
    keys("Down", "Return", delay=0.08)


def check_at(session, scale, folder):
    with Screen() as screen:
        app = session.start()
        window = find_window(process=app)
        wait_until(lambda: geometry(window)[2:] == (pixels(268, scale), pixels(411 + STRIP, scale)),
                   what=f"the panel at {scale}x the default size, not {geometry(window)[2:]}")
        # The band above the controls: the maker's screws, the product's name, the INPUT/OUTPUT captions.
        content = (pixels(268, scale), pixels(411, scale))
        band = (0, pixels(STRIP, scale), content[0], pixels(90, scale))
        panel = drawn_difference(screen, TITLE, "panel_off_2x.png", band, content, folder)
        print(f"{scale}x: panel differs from the artwork by {panel:.2f}", flush=True)
        assert panel < SHARP, f"{scale}x: the panel differs from the large artwork at its pixels by {panel:.1f}"

        wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), timeout=8, what="the restore")
        time.sleep(0.5)
        x, y, width, height = PLACES["mic"]
        start = len(session.log_events())
        screen.click(window, pixels(x + width / 2, scale), pixels(y + height / 2, scale))
        wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT) and e[2][2] == "01", start,
                       what=f"{scale}x: MIC's report after a click on its centre")
        mic = tuple(pixels(v, scale) for v in PLACES["mic"])
        wait_until(lambda: is_lit(screen.region(window, *mic)), 3, what=f"{scale}x: MIC lit")

        choose(window, "PatchWEAVE", scale)
        size = (pixels(322, scale), pixels(344, scale))
        # openbox rounds the aspect ratio its own way, a pixel either side.
        wait_until(lambda: within_a_pixel(geometry(find_window("PatchWEAVE Loopback"))[2:], size),
                   what=f"the loopback window at {size}")
        captions = (0, 0, size[0] - 1, pixels(60, scale))
        dialog = drawn_difference(screen, "PatchWEAVE Loopback", "loopback_off_2x.png", captions, size, folder)
        print(f"{scale}x: loopback differs from the artwork by {dialog:.2f}", flush=True)
        assert dialog < SHARP, f"{scale}x: the loopback dialog differs from its large artwork by {dialog:.1f}"
        loopback = find_window("PatchWEAVE Loopback")
        wait_until(lambda: is_above(loopback, window), what=f"{scale}x: the loopback window in front of the panel")
        start = len(session.log_events())
        screen.click(loopback, pixels(30 + 39 / 2, scale), pixels(108 + 39 / 2, scale))
        wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT) and e[2][4] == "00", start,
                       what=f"{scale}x: the hardware loopback's report after a click on its button's centre")
        close_window(loopback)
        # Gone before the next menu opens: the menu is seen as one more window of the panel's.
        wait_until(lambda: not shows("PatchWEAVE Loopback"), what=f"{scale}x: the loopback window to close")

        choose(window, "Help", scale)
        size = (pixels(531, scale), pixels(212, scale))
        wait_until(lambda: geometry(find_window("About Ostrel"))[2:] == size, what=f"the About window at {size}")
        logo = (0, 0, pixels(260, scale), pixels(130, scale))
        picture = drawn_difference(screen, "About Ostrel", "about_2x.png", logo, size, folder)
        print(f"{scale}x: about differs from the artwork by {picture:.2f}", flush=True)
        assert picture < SHARP, f"{scale}x: the About window differs from its 2x picture by {picture:.1f}"
        screen.click(find_window("About Ostrel"), pixels(116 + 24, scale), pixels(171 + 8, scale))
        wait_until(lambda: not shows("About Ostrel"),
                   what=f"{scale}x: the About window to close after a click on CLOSE's centre")
        close_window(window)
        try:
            app.wait(timeout=latest(10))
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{scale}x: {latest(10):.0f} s after its window was asked to close, the panel still "
                                 f"runs; its window is {'still' if shows(TITLE) else 'no longer'} shown{last_words(app)}")
        assert app.returncode == 0, f"{scale}x: the panel ended with {app.returncode}{last_words(app)}"


def test_at_2x(scaled, tmp_path):
    check_at(scaled(2), 2, str(tmp_path))


def test_at_1_5x(scaled, tmp_path):
    check_at(scaled(1.5), 1.5, str(tmp_path))

