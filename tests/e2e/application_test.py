"""The application shell end to end: the real binary under a virtual display, its window, its
placement, its command line at the first start and passed on by a second start."""

import fcntl
import os
import shutil
import signal
import socket
import subprocess
import time

from ostrel_driver import (CONTROL_REPORT, TITLE, Screen, centre, close_window, find_window, geometry,
                           is_report, latest, move_window, start_as, stop_process, unprivileged, wait_for_event, wait_until)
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
            assert not os.path.exists(os.path.join(session.runtime, "ostrel-instance.sock")), sent.name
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


def test_a_further_word_makes_a_normal_start(sessions):
    session = sessions(plugged=False)
    session.start("/default", "extra")
    find_window()
    time.sleep(3.5)
    assert placement(session) is None


def test_second_start_hands_its_command_line_to_the_running_instance(sessions):
    session = sessions(plugged=False)
    app = session.start()
    try:
        window = find_window()
        with Display() as display:
            display.resize(window, 330, 530)
        wait_until(lambda: geometry(window)[2] > PANEL_WIDTH, what="the window to grow")
        grown = geometry(window)

        for word in ("", "/init", "anything"):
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


def test_every_start_after_a_quit_is_reachable_whatever_was_left_at_the_socket(sessions):
    session = sessions(plugged=False)
    socket_path = os.path.join(session.runtime, "ostrel-instance.sock")

    def leave_a_killed_panel():
        app = session.start()
        find_window(process=app)
        app.kill()
        app.wait()
        assert os.path.exists(socket_path), "a killed panel leaves its socket"

    def leave_a_file():
        with open(socket_path, "w") as stray:
            stray.write("not a socket")

    rounds = [
        ("first start", lambda: None),
        ("start after a /shutdown", lambda: None),
        ("start after a killed panel", leave_a_killed_panel),
        ("a file at the socket", leave_a_file),
        ("an empty folder at the socket", lambda: os.mkdir(socket_path)),
        ("a dangling symbolic link at the socket", lambda: os.symlink(os.path.join(session.root, "nowhere"), socket_path)),
    ]
    for name, leave in rounds:
        leave()
        app = session.start()
        try:
            find_window(process=app)
            second = session.run("/shutdown")
            assert second.returncode == 0, (name, second)
            assert stop(app) == 0, name
        finally:
            if app.poll() is None:
                app.kill()


def test_a_hand_over_nobody_acknowledges_fails_and_says_so(sessions):
    # What a running panel holds, the lock, with a listener at the socket that never answers.
    session = sessions(plugged=False)
    with open(os.path.join(session.runtime, "ostrel-instance.lock"), "w") as lock, \
            socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as mute:
        fcntl.flock(lock, fcntl.LOCK_EX)
        mute.bind(os.path.join(session.runtime, "ostrel-instance.sock"))
        mute.listen(4)
        second = session.run("/shutdown")
    assert second.returncode != 0, second
    assert b"did not take the command line" in second.stderr, second.stderr


def second_start(session, *arguments, prefix=None):
    """Starts the panel once more and waits for that start to end: the exit code and what it said.
    One still running after a while has opened a second panel; it is ended and the test fails."""
    second = start_as(session, prefix, *arguments, stderr=subprocess.PIPE)
    try:
        _, errors = second.communicate(timeout=latest(15))
    except subprocess.TimeoutExpired:
        second.kill()
        second.communicate()
        raise AssertionError(f"a second start {arguments} opened a second panel")
    return second.returncode, errors


def test_a_panel_whose_socket_or_runtime_folder_was_removed_is_reached_by_a_later_start(sessions):
    # As at the end of a session that the panel outlives, when the runtime folder goes, and at the
    # next, when it is made again.
    def remove_the_folder_and_make_it_again(session):
        shutil.rmtree(session.runtime)
        os.makedirs(session.runtime, mode=0o700)

    rounds = [
        ("the socket removed", lambda session: os.unlink(os.path.join(session.runtime, "ostrel-instance.sock")), None),
        ("the runtime folder removed and made again", remove_the_folder_and_make_it_again, None),
    ]
    # Without the runtime folder the socket goes to /tmp/ostrel-<uid>, which every panel of the user
    # shares: a user of this test's own keeps it apart from any other.
    if os.geteuid() == 0:
        rounds.append(("the runtime folder removed", lambda session: shutil.rmtree(session.runtime), 65529))
    else:
        print("SKIP: the runtime folder removed for good: changing users needs root")

    for name, remove, uid in rounds:
        session = sessions(plugged=False)
        prefix = unprivileged(session, uid) if uid else None
        socket_path = os.path.join(f"/tmp/ostrel-{uid}" if uid else session.runtime, "ostrel-instance.sock")
        app = start_as(session, prefix)
        try:
            find_window(process=app)
            remove(session)
            # A start in the moment between the folder coming back and the panel taking its lock there
            # again would find the lock free; the panel takes it within milliseconds, but a loaded
            # machine can start a process sooner than it wakes a thread.
            wait_until(lambda: os.path.exists(socket_path), what=f"{name}: the socket made again")
            code, errors = second_start(session, prefix=prefix)
            assert code == 0, (name, code, errors)
            assert app.poll() is None, name
            with Display() as display:
                shown = display.viewable(title=TITLE)
            assert len(shown) == 1, (name, shown)

            code, errors = second_start(session, "/shutdown", prefix=prefix)
            assert code == 0, (name, code, errors)
            assert stop(app) == 0, name
        finally:
            if app.poll() is None:
                app.kill()
                app.wait()
            if uid:
                shutil.rmtree(f"/tmp/ostrel-{uid}", ignore_errors=True)

