"""What a damaged file, a hostile peer or a stray byte does to the real binary: it keeps running,
keeps answering, keeps the user's data, and says what it refused."""

import os
import subprocess
import time
from xml.sax.saxutils import quoteattr

import pytest

from ostrel_driver import (CONTROL_REPORT, Screen, centre, close_window, difference, find_window, geometry,
                           is_report, start_as, stop_process, unprivileged, wait_for_event, wait_until)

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


def test_a_damaged_window_position_gives_the_default_placement_and_is_never_saved_back(sessions):
    centred = ((SCREEN[0] - PANEL_WIDTH) // 2, (SCREEN[1] - PANEL_HEIGHT - STRIP) // 2)
    cases = [
        ("0 0 100000 100000", None),
        ("1e9 1e9", None),
        ("100 120 268", None),
        ("100 120 268 435 9", None),
        ("fs 100 120 268 435", (100, 120)),
    ]
    for stored, corner in cases:
        session = sessions(plugged=False)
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


def test_settings_files_the_reader_cannot_take_are_set_aside_and_the_panel_starts(sessions):
    damaged = [
        b"PROP\0\0\0\x80\xff\xff~\xab",
        b"<PROPERTIES>&<a>&#x;</PROPERTIES>",
        b"<PROPERTIES><VALUE name=\"a\"><b>x<c><d/></c></b></VALUE></PROPERTIES>",
        b"<PROPERTIES>\n  <V\xff" b"c0E name=\"x\"/>\n  <VALU</XR\x01 ERTIES\xbe\xf5",
    ]
    for contents in damaged:
        session = sessions(plugged=False)
        os.makedirs(os.path.dirname(session.settings_file))
        with open(session.settings_file, "wb") as out:
            out.write(contents)
        errors = os.path.join(session.root, "stderr")
        with open(errors, "wb") as err:
            app = start_as(session, None, stderr=err)
        find_window()
        assert quit_by_closing(session, app) == 0, contents
        with open(errors, errors="replace") as err:
            told = err.read()
        assert "is not one the panel can read" in told, (contents, told)
        with open(session.settings_file + ".unreadable", "rb") as kept:
            assert kept.read() == contents
        assert "WindowPosition" in session.settings(), contents


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


@pytest.mark.skipif(os.geteuid() != 0, reason="changing users needs root")
def test_another_user_reaches_neither_the_panel_nor_its_bus(binary, sessions):
    session = sessions(plugged=False)
    app = session.start()
    find_window(process=app)
    other = ["setpriv", "--reuid=65533", "--regid=65533", "--clear-groups", binary]
    for arguments, code in ((["/shutdown"], 0), (["--status"], 3), (["--input", "mic"], 3)):
        result = subprocess.run(other + arguments, env=dict(session.bus_env, HOME="/tmp"), capture_output=True, timeout=20)
        assert result.returncode == code, (arguments, result)
    time.sleep(0.5)
    assert app.poll() is None, "another user's start ended the panel"
    assert session.run("/shutdown").returncode == 0
    assert stop_process(app) == 0


def told(path):
    with open(path, "rb") as err:
        return err.read()


def test_the_control_fifo_holds_no_endless_line_and_echoes_nothing_raw(sessions):
    session = sessions(plugged=False)
    errors = os.path.join(session.root, "stderr")
    with open(errors, "wb") as err:
        app = start_as(session, None, stderr=err)
    find_window(process=app)
    before = rss_kib(app.pid)
    with open(session.fifo, "wb", buffering=0) as fifo:
        chunk = b"A" * (1 << 20)
        for _ in range(64):
            fifo.write(chunk)
        fifo.write(b"\n")
        time.sleep(0.3)
        grown = rss_kib(app.pid) - before
        fifo.write(b"\x1b]0;owned\x07\x1b[2J\n")
        time.sleep(0.3)
        fifo.write(b"".join(b"bogus %d\n" % i for i in range(1000)))
        time.sleep(0.3)
        fifo.write(b"bogus last\nplug\n")
    wait_for_event(session, lambda e: e[1] == "plug", what="the plug after the hostile lines")

    assert grown < 8 * 1024, f"resident memory grew by {grown} KiB while a 64 MB line came in"
    text = told(errors)
    lines = text.splitlines()
    assert b"\x1b" not in text and b"\x07" not in text, text[:300]
    assert 3 <= len(lines) <= 6 and len(text) < 4096, lines
    assert b"longer than 4096 bytes" in lines[0], lines[0][:120]
    assert any(b"\\x1b]0;owned\\x07\\x1b[2J" in line for line in lines), lines
    assert b"more lines ignored" in lines[-1], lines[-1]


def test_settings_that_cannot_be_saved_are_said_once_kept_and_saved_when_they_can(sessions):
    session = sessions(plugged=True)
    write_settings(session, {"input_select": "2", "phantom_power": "0", "input_loop": "1"})
    folder = os.path.dirname(session.settings_file)
    before = open(session.settings_file).read()
    prefix = unprivileged(session)
    os.chmod(folder, 0o555)
    errors = os.path.join(session.root, "stderr")
    with open(errors, "wb") as err:
        app = start_as(session, prefix, stderr=err)
    try:
        window = find_window(process=app)
        wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), timeout=10, what="the restore")
        with Screen() as screen:
            # The note's place: along the top of the picture, under the menu strip.
            note_area = (0, STRIP, PANEL_WIDTH, 72)
            plain = screen.region(window, *note_area)
            screen.click(window, *centre("mic"))
            wait_until(lambda: b"cannot save" in told(errors), timeout=6, what="the failed save to be said")
            wait_until(lambda: difference(screen.region(window, *note_area), plain) > 20, timeout=2,
                       what="the note in the window")
            screen.click(window, *centre("line"))
            time.sleep(3.5)
            lines = [line for line in told(errors).splitlines() if b"cannot save" in line]
            assert len(lines) == 1 and session.settings_file.encode() in lines[0], lines
            assert open(session.settings_file).read() == before

            os.chmod(folder, 0o755)
            screen.click(window, *centre("hiz"))
            wait_until(lambda: (session.settings() or {}).get("input_select") == "2" and b"saved to" in told(errors),
                       timeout=6, what="the save once the folder is writable")
            screen.click(window, *centre("mic"))
            wait_until(lambda: (session.settings() or {}).get("input_select") == "1", timeout=6,
                       what="the next save")
            wait_until(lambda: difference(screen.region(window, *note_area), plain) < 5, timeout=2,
                       what="the note to go")
        close_window(window)
        assert stop_process(app, timeout=10) == 0
    finally:
        if app.poll() is None:
            app.kill()
            stop_process(app)

    # A configuration folder that cannot take the panel's folder: said at quit, nothing written.
    session = sessions(plugged=False)
    os.makedirs(session.config)
    prefix = unprivileged(session)
    os.chmod(session.config, 0o555)
    with open(errors, "wb") as err:
        app = start_as(session, prefix, stderr=err)
    window = find_window(process=app)
    close_window(window)
    assert stop_process(app, timeout=10) == 0
    lines = [line for line in told(errors).splitlines() if b"cannot save" in line]
    assert len(lines) == 1 and b"folder cannot be created" in lines[0], lines
    assert not os.path.exists(os.path.dirname(session.settings_file))

