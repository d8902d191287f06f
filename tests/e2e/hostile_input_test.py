"""What a damaged file, a hostile peer or a stray byte does to the real binary: it keeps running,
keeps answering, keeps the user's data, and says what it refused."""

import os
import shutil
import socket
import stat
import struct
import subprocess
import tempfile
import time
from xml.sax.saxutils import quoteattr

import pytest

from ostrel_driver import (CONTROL_REPORT, Screen, centre, close_window, difference, find_window, geometry,
                           is_report, latest, start_as, stop_process, unprivileged, wait_for_event, wait_until)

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


def message(text):
    data = text.encode() if isinstance(text, str) else text
    return struct.pack("<I", len(data)) + data


def connect(path):
    peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    peer.connect(path)
    return peer


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


def test_the_instance_socket_and_its_fallback_folder_are_the_users_alone(sessions):
    session = sessions(plugged=False)
    app = session.start()
    find_window(process=app)
    path = os.path.join(session.runtime, "ostrel-instance.sock")
    info = os.lstat(path)
    assert stat.S_ISSOCK(info.st_mode) and info.st_uid == os.geteuid(), info
    assert stat.S_IMODE(info.st_mode) & 0o077 == 0, oct(info.st_mode)
    app.kill()
    stop_process(app)

    # Without a runtime folder the socket lives in a folder of the user's own in /tmp.
    session = sessions(plugged=False)
    prefix = unprivileged(session)
    uid = 65534 if prefix else os.geteuid()
    del session.env["XDG_RUNTIME_DIR"]
    app = start_as(session, prefix)
    find_window(process=app)
    folder = f"/tmp/ostrel-{uid}"
    info = os.lstat(folder)
    assert stat.S_ISDIR(info.st_mode) and info.st_uid == uid and stat.S_IMODE(info.st_mode) == 0o700, oct(info.st_mode)
    sock = os.lstat(os.path.join(folder, "ostrel-instance.sock"))
    assert stat.S_IMODE(sock.st_mode) & 0o077 == 0, oct(sock.st_mode)


@pytest.mark.skipif(os.geteuid() != 0, reason="acting as two users needs root")
def test_a_fallback_folder_another_user_made_first_is_not_used_and_the_panel_still_runs(sessions):
    # A user of this test's own: what it plants at /tmp/ostrel-<uid> is seen by every panel of that user.
    victim, attacker = 65532, 65531
    folder = f"/tmp/ostrel-{victim}"
    trap = tempfile.mkdtemp(prefix="ostrel-trap-")
    os.chown(trap, attacker, attacker)
    os.chmod(trap, 0o777)
    plants = [("a symbolic link to the other user's folder", lambda: os.symlink(trap, folder), "is a symbolic link"),
              ("the other user's folder", lambda: (os.mkdir(folder), os.chown(folder, attacker, attacker),
                                                   os.chmod(folder, 0o777)), f"belongs to user {attacker}")]

    def remove_plant():
        if os.path.islink(folder):
            os.unlink(folder)
        elif os.path.lexists(folder):
            shutil.rmtree(folder)
    try:
        for name, plant, said in plants:
            session = sessions(plugged=False)
            prefix = unprivileged(session, victim)
            del session.env["XDG_RUNTIME_DIR"]
            plant()
            with tempfile.TemporaryFile() as errors:
                app = start_as(session, prefix, stderr=errors)
                try:
                    find_window(process=app)
                    time.sleep(0.5)
                    assert os.listdir(trap) == [] and os.listdir(os.path.realpath(folder)) == [], name
                    assert app.poll() is None, name
                finally:
                    app.terminate()
                    stop_process(app)
                errors.seek(0)
                lines = [line for line in errors.read().decode().splitlines() if folder in line]
                assert len(lines) == 1 and said in lines[0] and "without the single-instance socket" in lines[0], (name, lines)
            remove_plant()
    finally:
        remove_plant()
        shutil.rmtree(trap)


@pytest.mark.skipif(os.geteuid() != 0, reason="changing users needs root")
def test_another_users_second_start_is_refused_and_says_so(binary, sessions):
    session = sessions(plugged=False)
    app = start_as(session, unprivileged(session))
    find_window(process=app)
    # root reaches the socket whatever its permissions; the panel hears only its own user.
    second = subprocess.run([binary, "/shutdown"], env=session.env, capture_output=True, timeout=20)
    time.sleep(1.0)
    assert app.poll() is None, "another user's /shutdown ended the panel"
    assert second.returncode != 0 and second.stderr, second
    # Another ordinary user cannot reach the socket at all, and so starts (and here stops) its own.
    other = subprocess.run(["setpriv", "--reuid=65533", "--regid=65533", "--clear-groups", binary, "/shutdown"],
                           env=dict(session.env, HOME="/tmp"), capture_output=True, timeout=20)
    time.sleep(0.5)
    assert app.poll() is None, ("the other user's start ended the panel", other)


def test_hostile_peers_neither_block_nor_crash_the_panel(sessions):
    session = sessions(plugged=False)
    app = session.start()
    held = []
    try:
        find_window(process=app)
        path = os.path.join(session.runtime, "ostrel-instance.sock")
        before = rss_kib(app.pid)

        # Endless: a message begun and never finished, from peers that stay connected.
        for _ in range(20):
            peer = connect(path)
            peer.sendall(struct.pack("<I", 100) + b"/shut")
            held.append(peer)

        # Oversized, then malformed in every way a length-prefixed text can be.
        peer = connect(path)
        try:
            peer.sendall(struct.pack("<I", 10 << 20) + b"x" * (10 << 20))
        except OSError:
            pass
        peer.close()
        for bad in (b"", b"\x05\x00", message(b"\xc3\x28"), message(b"/shut\x00down"),
                    struct.pack("<I", 3) + b"/shutdown", message("/shutdown") + b"more"):
            peer = connect(path)
            peer.sendall(bad)
            peer.close()

        # A burst of 500, half of them well-formed words that only bring the window to the front.
        for i in range(500):
            peer = connect(path)
            try:
                peer.sendall(message("/init") if i % 2 else b"\xff" * 64)
            except OSError:
                pass
            peer.close()

        assert app.poll() is None, "the panel ended"
        grown = rss_kib(app.pid) - before
        assert grown < 16 * 1024, f"resident memory grew by {grown} KiB"
        started = time.monotonic()
        second = session.run(timeout=30)
        answered = time.monotonic() - started
        assert second.returncode == 0 and answered < latest(3.0), (answered, second)

        assert session.run("/shutdown", timeout=30).returncode == 0
        assert stop_process(app, timeout=10) == 0
    finally:
        for peer in held:
            peer.close()
        if app.poll() is None:
            app.kill()
            stop_process(app)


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

