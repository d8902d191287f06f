"""What a damaged file, a hostile peer or a stray byte does to the real binary: it keeps running,
keeps answering, keeps the user's data, and says what it refused."""

import os
import sys
from xml.sax.saxutils import quoteattr

from e2e_runner import run_tests
from ostrel_driver import Session, close_window, find_window, geometry, stop_process, wait_until

PANEL_WIDTH, PANEL_HEIGHT, STRIP = 268, 411, 24
SCREEN = (1280, 1024)


def write_settings(session, values):
    os.makedirs(os.path.dirname(session.settings_file), exist_ok=True)
    with open(session.settings_file, "w") as out:
        out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n")
        for name, value in values.items():
            out.write(f"  <VALUE name={quoteattr(name)} val={quoteattr(value)}/>\n")
        out.write("</PROPERTIES>\n")


def quit_by_closing(session, app):
    close_window(find_window())
    try:
        return stop_process(app, timeout=5)
    except Exception:
        return stop_process(app)


def test_a_damaged_window_position_gives_the_default_placement_and_is_never_saved_back(binary):
    centred = ((SCREEN[0] - PANEL_WIDTH) // 2, (SCREEN[1] - PANEL_HEIGHT - STRIP) // 2)
    cases = [
        ("0 0 100000 100000", None),
        ("1e9 1e9", None),
        ("100 120 268", None),
        ("100 120 268 435 9", None),
        ("fs 100 120 268 435", (100, 120)),
    ]
    for stored, corner in cases:
        session = Session(binary, plugged=False)
        write_settings(session, {"WindowPosition": stored})
        app = session.start()
        x, y, width, height = geometry(find_window())
        assert (width, height) == (PANEL_WIDTH, PANEL_HEIGHT + STRIP), (stored, width, height)
        if corner is None:
            assert abs(x - centred[0]) <= 1 and abs(y - centred[1]) <= 1, (stored, x, y)
        else:
            assert (x, y) == corner, (stored, x, y)
        assert quit_by_closing(session, app) == 0, stored
        saved = session.settings()["WindowPosition"]
        words = saved.split(" ")
        assert len(words) == 4 and all(w.lstrip("-").isdigit() for w in words), (stored, saved)
        assert [int(w) for w in words[2:]] == [PANEL_WIDTH, PANEL_HEIGHT + STRIP], (stored, saved)


if __name__ == "__main__":
    run_tests(globals(), sys.argv[1])
