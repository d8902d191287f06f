"""The typefaces a start's font scan found are kept for the next start ($XDG_CACHE_HOME/ostrel/typefaces),
which opens only the font files that are new or changed: a start with the list kept shows the panel
exactly as a full scan does, and a font file that changed, came or went is seen as it now is."""

import os
import shutil
import time

from ostrel_driver import CONTROL_REPORT, find_window, is_report, stop_process, wait_for_event, wait_until
from x11 import Display

DEJAVU = "/usr/share/fonts/truetype/dejavu"


def session_with_fonts(sessions):
    """A session with its own cache folder and its own user font folder ($XDG_DATA_HOME/fonts, which
    fonts.conf names)."""
    session = sessions(plugged=True)
    session.env.update(XDG_CACHE_HOME=os.path.join(session.root, "cache"),
                       XDG_DATA_HOME=os.path.join(session.root, "data"))
    os.makedirs(os.path.join(session.root, "data", "fonts"))
    return session


def kept(session):
    """{path: [(family, style)]} as the kept list holds them."""
    faces = {}
    with open(os.path.join(session.root, "cache", "ostrel", "typefaces")) as lines:
        assert next(lines).strip() == "juce typefaces 1"
        for line in lines:
            path, _, _, index, _, family, style = line.rstrip("\n").split("\t")
            faces.setdefault(path, [])
            if index != "-1":
                faces[path].append((family, style))
    return faces


def start_and_look(session):
    """The panel's whole window once it has restored the interface's settings (which lights its buttons)
    and two looks half a second apart agree."""
    logged = len(session.log_events())
    app = session.start()
    try:
        window = find_window(process=app)
        wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), logged, timeout=8, what="this start's restore")
        looks = []
        with Display() as display:
            _, _, width, height = display.geometry(window)

            def settled():
                looks.append(display.raw_region(window, 0, 0, width, height))
                return len(looks) > 1 and looks[-1] == looks[-2]
            wait_until(settled, 10, interval=0.5, what="the window's look to settle")
        return looks[-1]
    finally:
        app.terminate()
        stop_process(app)


def test_a_start_with_the_kept_list_looks_as_a_full_scan_does(sessions):
    session = session_with_fonts(sessions)
    scanned = start_and_look(session)
    faces = kept(session)
    assert ("DejaVu Sans", "Book") in faces.get(os.path.join(DEJAVU, "DejaVuSans.ttf"), []), faces
    # Compared here, not by pytest: its report of two unequal window images takes minutes to write.
    (stride, pixels), (scanned_stride, scanned_pixels) = start_and_look(session), scanned
    differing = sum(1 for now, before in zip(pixels, scanned_pixels) if now != before)
    same = stride == scanned_stride and len(pixels) == len(scanned_pixels) and differing == 0
    assert same, f"the panel looks different with the kept list: {differing} of {len(pixels)} bytes differ"


def test_a_font_file_that_changed_came_or_went_is_seen_as_it_now_is(sessions):
    session = session_with_fonts(sessions)
    added = os.path.join(session.root, "data", "fonts", "added.ttf")

    shutil.copyfile(os.path.join(DEJAVU, "DejaVuSans-Bold.ttf"), added)
    start_and_look(session)
    assert kept(session).get(added) == [("DejaVu Sans", "Bold")]

    # Another font under the same name: its size and time differ, so it is opened again.
    time.sleep(0.01)
    shutil.copyfile(os.path.join(DEJAVU, "DejaVuSerif.ttf"), added)
    start_and_look(session)
    assert kept(session).get(added) == [("DejaVu Serif", "Book")]

    os.remove(added)
    start_and_look(session)
    assert added not in kept(session)

