"""The application shell end to end: the real binary under a virtual display, its window, its
placement, its command line at the first start and passed on by a second start."""

import os
import signal
import subprocess
import time

from ostrel_driver import (CONTROL_REPORT, TITLE, Screen, centre, close_window, find_window, geometry,
                           is_report, latest, move_window, stop_process, wait_for_event, wait_until)
from x11 import Display

PANEL_WIDTH, PANEL_HEIGHT, STRIP = 268, 411, 24


def stop(process, timeout=10):
    try:
        return process.wait(timeout)
    finally:
        if process.poll() is None:
            process.kill()


def close_and_wait(window, app):
    """Closes as a window manager does; on a bare X server a close that follows a move closely can
    be missed, so it is sent once more if the panel is still there."""
    close_window(window)
    try:
        return app.wait(5)
    except subprocess.TimeoutExpired:
        close_window(window)
        return stop(app)


def centred(x, y, width, height, screen=(1280, 1024)):
    """Centred on the virtual screen, to the pixel that rounding the half sizes allows."""
    return abs(x - (screen[0] - width) / 2) <= 1 and abs(y - (screen[1] - height) / 2) <= 1


def placement(session):
    return (session.settings() or {}).get("WindowPosition")


def test_window_opens_at_the_default_size_with_its_title_and_no_other(sessions):
    session = sessions(plugged=True)
    session.start()
    _, _, width, height = geometry(find_window())
    assert (width, height) == (PANEL_WIDTH, PANEL_HEIGHT + STRIP), (width, height)
    time.sleep(1)
    with Display() as display:
        shown = [window for window, title in display.viewable() if title]
    assert len(shown) == 1, f"{len(shown)} windows are mapped; the dialogs must stay hidden"


def test_closing_quits_stores_the_placement_and_the_next_start_reopens_there(sessions):
    session = sessions(plugged=False)
    app = session.start()
    window = find_window()
    move_window(window, 100, 120)
    wait_until(lambda: geometry(window)[:2] == (100, 120), what="the window to move")
    assert close_and_wait(window, app) == 0
    assert placement(session) == f"100 120 {PANEL_WIDTH} {PANEL_HEIGHT + STRIP}", placement(session)

    session.start()
    assert geometry(find_window())[:2] == (100, 120)


def test_a_termination_signal_quits_as_closing_does_and_saves_the_placement_and_settings(sessions):
    # A kill, Ctrl+C in the terminal, the end of the session: each a moment after a move and a click,
    # before the settings' own delayed save.
    for number, (sent, button, code) in enumerate([(signal.SIGTERM, "mic", "1"), (signal.SIGINT, "hiz", "2"),
                                                   (signal.SIGHUP, "michiz", "3")]):
        session = sessions(plugged=True)
        app = session.start()
        try:
            window = find_window(process=app)
            wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), timeout=10, what="the restore")
            # The restore's own status answer comes back a moment later and would set the buttons again.
            time.sleep(1.0)
            x, y = 100 + 10 * number, 120
            move_window(window, x, y)
            wait_until(lambda: geometry(window)[:2] == (x, y), what="the window to move")
            mark = len(session.log_events())
            with Screen() as screen:
                screen.click(window, *centre(button))
            wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT + [f"0{code}"]), mark, what=f"{button}'s report")
            app.send_signal(sent)
            assert stop(app) == 0, sent.name
            assert placement(session) == f"{x} {y} {PANEL_WIDTH} {PANEL_HEIGHT + STRIP}", (sent.name, placement(session))
            assert session.settings()["input_select"] == code, (sent.name, session.settings())
        finally:
            if app.poll() is None:
                app.kill()


def test_init_exits_with_zero_and_leaves_the_default_placement(sessions):
    session = sessions(plugged=False)
    result = session.run("/init")
    assert result.returncode == 0, result
    x, y, width, height = [int(v) for v in placement(session).split()]
    assert (width, height) == (PANEL_WIDTH, PANEL_HEIGHT + STRIP)
    assert centred(x, y, width, height), (x, y)


def test_shutdown_at_the_first_start_leaves_no_file(sessions):
    for word in ("/shutdown", "/SHUTDOWN", "/ShutDown"):
        session = sessions(plugged=False)
        result = session.run(word)
        assert result.returncode == 0, result
        assert not os.path.exists(session.settings_file), word
        assert not os.path.exists(os.path.join(session.config, "Ostrel")), word


def test_defaults_at_the_first_start_open_centred_whatever_was_stored(sessions):
    for word in ("/default", "/defaults"):
        session = sessions(plugged=False)
        app = session.start()
        window = find_window()
        move_window(window, 30, 40)
        wait_until(lambda: geometry(window)[:2] == (30, 40))
        close_and_wait(window, app)

        app = session.start(word)
        x, y, width, height = geometry(find_window())
        assert (width, height) == (PANEL_WIDTH, PANEL_HEIGHT + STRIP)
        assert centred(x, y, width, height), (word, x, y)
        wait_until(lambda: placement(session) == "", timeout=6, what="the placement to be cleared")
        app.kill()
        stop_process(app)


def test_an_argument_it_does_not_know_is_refused_with_the_usage_and_starts_nothing(sessions):
    session = sessions(plugged=False)
    for arguments in (["/default", "extra"], ["--bogus"], ["shutdown"], ["--input", "microphone"]):
        result = session.run(*arguments)
        assert result.returncode == 2, (arguments, result)
        said = result.stderr.decode()
        assert said.startswith("ostrel: ") and "Usage: ostrel" in said, (arguments, said)
    assert not os.path.exists(session.settings_file)


def test_second_start_hands_its_command_line_to_the_running_instance(sessions):
    session = sessions(plugged=False)
    app = session.start()
    try:
        window = find_window()
        with Display() as display:
            display.resize(window, 330, 530)
        wait_until(lambda: geometry(window)[2] > PANEL_WIDTH, what="the window to grow")
        grown = geometry(window)

        for word in ("", "/init"):
            second = session.run(*([word] if word else []))
            assert second.returncode == 0, (word, second)
            time.sleep(0.3)
            assert app.poll() is None, word
            assert geometry(window) == grown, word

        assert session.run("/defaults").returncode == 0
        try:
            wait_until(lambda: geometry(window)[2:] == (PANEL_WIDTH, PANEL_HEIGHT + STRIP), what="the default size")
        except AssertionError:
            raise AssertionError(f"/defaults left the window at {geometry(window)} (grown {grown}), "
                                 f"running: {app.poll() is None}, placement: {placement(session)!r}")
        assert geometry(window)[:2] == grown[:2]
        wait_until(lambda: placement(session) == "", timeout=6, what="the placement to be cleared")

        assert session.run("/shutdown").returncode == 0
        assert stop(app) == 0
        assert placement(session) not in (None, "")
    finally:
        if app.poll() is None:
            app.kill()


def test_a_killed_panel_leaves_nothing_that_keeps_the_next_start_from_running(sessions):
    # The name goes with the panel's connection to the bus, however the panel ends.
    session = sessions(plugged=False)
    for ending in ("killed", "shut down"):
        app = session.start()
        try:
            find_window(process=app)
            if ending == "killed":
                app.kill()
                app.wait()
            else:
                assert session.run("/shutdown").returncode == 0
                assert stop(app) == 0
        finally:
            if app.poll() is None:
                app.kill()
    app = session.start()
    find_window(process=app)
    assert session.run("/shutdown").returncode == 0
    assert stop(app) == 0


# Owns the panel's name, with or without an object where the panel has its own; the object's calls go to a
# main loop that never runs, so they wait for ever.
OTHER_OWNER = """
import sys, time
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
if sys.argv[1] == "hung":
    node = Gio.DBusNodeInfo.new_for_xml(
        "<node><interface name='org.freedesktop.Application'><method name='Activate'><arg type='a{sv}'/></method>"
        "<method name='ActivateAction'><arg type='s'/><arg type='av'/><arg type='a{sv}'/></method></interface></node>")
    bus.register_object("/com/example/telvaudio/Ostrel", node.interfaces[0], lambda *call: None, None, None)
bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
              GLib.Variant("(su)", ("com.example.telvaudio.Ostrel", 4)), None, 0, -1)
print("owned", flush=True)
time.sleep(600)
"""


def test_a_start_that_finds_its_name_held_by_what_does_not_answer_as_the_panel_fails_and_says_so(sessions):
    for kind, said in (("hung", b"does not answer"), ("foreign", b"Object does not exist")):
        session = sessions(plugged=False)
        owner = subprocess.Popen(["/usr/bin/python3", "-c", OTHER_OWNER, kind], env=session.bus_env, stdout=subprocess.PIPE, text=True)
        try:
            assert owner.stdout.readline().strip() == "owned"
            for arguments in (["/shutdown"], []):
                second = session.run(*arguments, timeout=latest(40))
                assert second.returncode == 1, (kind, second)
                assert said in second.stderr and b"did not take this start" in second.stderr, (kind, second.stderr)
        finally:
            owner.kill()
            owner.wait()
