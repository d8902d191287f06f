"""The panel on its session bus, end to end on the simulated interface: the command line's verbs and
status, busctl and dbus-send on the control interface, the refusals and their exit codes and error names,
a panel without its window, and a panel without a bus. Each session has a bus of its own."""

import json
import os
import subprocess
import time

import pytest

from ostrel_driver import (CONTROL_REPORT, Screen, centre, close_window, find_window, is_above, is_report, latest, log_origin,
                           stop_process, visible_windows, wait_for_event, wait_for_lit, wait_until)

NAME, PATH, INTERFACE = "com.example.telvaudio.Ostrel", "/com/example/telvaudio/Ostrel", "com.example.telvaudio.Ostrel1"
ERROR = INTERFACE + ".Error."


def control_report(input_code, phantom, loopback):
    return CONTROL_REPORT + [f"{input_code:02x}", f"{phantom:02x}", f"{loopback:02x}"] + ["00"] * 11


def status(session):
    result = session.run("--status", "--json")
    assert result.returncode == 0, result
    return json.loads(result.stdout)


def restored(session, start=0):
    """Waits until the panel has restored the interface's settings (from the log's line start on), its
    report has gone and the device's answer to it has been shown."""
    wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), start, timeout=10, what="the restore's report")
    time.sleep(latest(0.5))
    return wait_until(lambda: (lambda shown: shown if shown["input"] else None)(status(session)), 10, interval=0.1,
                      what="the restore")


def busctl(session, *arguments):
    return subprocess.run(["busctl", "--user", *arguments], env=session.bus_env, capture_output=True, text=True, timeout=20)


def dbus_send(session, *arguments):
    return subprocess.run(["dbus-send", "--session", "--print-reply", f"--dest={NAME}", *arguments],
                          env=session.bus_env, capture_output=True, text=True, timeout=20)


def gdbus_set(session, prop, value):
    """Sets a property through gdbus, which names a refusal's error: value in GVariant text, e.g. <true>."""
    return subprocess.run(["gdbus", "call", "--session", "--dest", NAME, "--object-path", PATH, "--method",
                           "org.freedesktop.DBus.Properties.Set", INTERFACE, prop, value],
                          env=session.bus_env, capture_output=True, text=True, timeout=20)


@pytest.fixture
def background(sessions):
    """A panel run without its window, with the interface plugged in and restored."""
    session = sessions(plugged=True)
    session.app = session.start("--background")
    wait_until(lambda: session.run("--status").returncode == 0, what="the panel on the bus")
    restored(session)
    yield session
    if session.app.poll() is None:
        session.app.kill()
    stop_process(session.app)


AUDIO_WRITES = ("rate", "volume", "mute")


def audio_writes(session, start):
    return [" ".join([e[1], *e[2]]) for e in session.log_events()[start:] if e[1] in AUDIO_WRITES]


def test_each_verb_sends_the_report_its_click_sends_after_the_same_timer(background):
    session = background
    origin = log_origin(session)
    steps = [
        (["--input", "mic"], control_report(1, 0, 1)),
        (["--phantom", "on"], control_report(1, 1, 1)),
        (["--loopback", "hardware"], control_report(1, 1, 0)),
        (["--input", "mic-hi-z"], control_report(3, 1, 0)),
        (["--input", "hi-z"], control_report(2, 0, 0)),  # LINE and HI-Z switch +48V off, as their clicks do
        (["--loopback", "virtual"], control_report(2, 0, 1)),
        (["--input", "line"], control_report(0, 0, 1)),
        # Two verbs at once are two gestures within the timer: one report.
        (["--input", "mic", "--phantom", "on"], control_report(1, 1, 1)),
    ]
    for arguments, report in steps:
        start = len(session.log_events())
        asked = time.monotonic()
        result = session.run(*arguments)
        assert result.returncode == 0, (arguments, result)
        index, sent = wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), start, what=f"{arguments}'s report")
        delay = (origin + sent[0] / 1000.0 - asked) * 1000
        assert sent[2] == report, (arguments, sent)
        assert 100 <= delay <= latest(400), f"{arguments}: control report {delay:.0f} ms after the verb was given"
        # The status request follows it 50 ms later, as after a click; nothing else is sent.
        _, request = wait_for_event(session, lambda e: is_report(e, ["00", "51"]), index, what="the status request")
        assert 40 <= request[0] - sent[0] <= latest(200), arguments
        time.sleep(0.3)
        assert [e for e in session.log_events()[index + 1:] if is_report(e, CONTROL_REPORT)] == [], arguments
    wait_until(lambda: (session.settings() or {}).get("input_select") == "1" and session.settings().get("phantom_power") == "1",
               timeout=6, what="the selection saved")


def test_the_output_verbs_write_the_host_at_once_as_a_fader_the_mute_button_and_the_menu_do(background):
    session = background
    steps = [
        (["--volume", "-21"], ["volume 1 -21", "volume 2 -21"]),
        (["--volume", "-21,-6"], ["volume 2 -6"]),  # only the fader that moves writes
        (["--volume", "-10,-6"], ["volume 1 -9"]),  # to the fader's 3 dB step
        (["--mute", "on"], ["mute 1"]),
        (["--mute", "on"], []),
        (["--mute", "toggle"], ["mute 0"]),
        (["--mute", "on"], ["mute 1"]),
        # A fader move unmutes; the mute shown follows the host a moment later, so the second fader's move
        # unmutes too, as in a drag of both.
        (["--volume", "-3"], ["volume 1 -3", "mute 0", "volume 2 -3", "mute 0"]),
        (["--rate", "96000"], ["rate 96000"]),
    ]
    for arguments, writes in steps:
        start = len(session.log_events())
        result = session.run(*arguments)
        assert result.returncode == 0, (arguments, result)
        assert audio_writes(session, start) == writes, arguments
        assert [e for e in session.log_events()[start:] if is_report(e, CONTROL_REPORT)] == [], arguments
    shown = wait_until(lambda: (lambda s: s if s["rate"] == 96000 and not s["mute"] else None)(status(session)),
                       what="the status to follow")
    assert shown["volume"] == [-3, -3], shown


def test_status_tells_an_outside_change(background):
    session = background
    session.command("volume 1 -30")
    session.command("mute 1")
    session.command("status hi-z on hardware")  # the device reports a state of its own
    shown = wait_until(lambda: (lambda s: s if s["volume"][0] == -30 and s["mute"] and s["input"] == "hi-z" else None)(status(session)),
                       what="the outside changes in the status")
    assert shown["phantom"] is True and shown["connected"] is True and shown["rate"] == 48000, shown
    plain = session.run("--status").stdout.decode().splitlines()
    assert plain[:3] == ["connected: yes", "input: hi-z", "phantom: on"], plain
    assert "mute: on" in plain and any(line.startswith("volume: -30 dB") for line in plain), plain


def read_line(process, timeout=5.0):
    """The next line the process prints, as JSON."""
    import selectors
    with selectors.DefaultSelector() as selector:
        selector.register(process.stdout, selectors.EVENT_READ)
        if not selector.select(latest(timeout)):
            raise AssertionError("no line from --watch")
    return json.loads(process.stdout.readline())


def test_watch_prints_a_line_for_a_click_an_outside_volume_and_an_unplug_and_ends_with_the_panel(sessions):
    session = sessions(plugged=True)
    app = session.start()
    window = find_window(process=app)
    restored(session)
    watch = session.started(subprocess.Popen([session.binary, "--watch"], env=session.env, stdout=subprocess.PIPE,
                                             stderr=subprocess.PIPE, text=True))
    first = read_line(watch)
    assert first["connected"] and first["input"] == "line", first

    with Screen() as screen:
        screen.click(window, *centre("mic"))
    assert read_line(watch)["input"] == "mic"

    session.command("volume 2 -21")
    assert read_line(watch)["volume"][1] == -21

    session.command("unplug")
    line = read_line(watch)
    while line["connected"]:
        line = read_line(watch)
    assert line["input"] is None and line["rate"] is None, line

    assert session.run("/shutdown").returncode == 0
    assert stop_process(app) == 0
    assert stop_process(watch) == 3


def test_busctl_reads_and_writes_every_property(background):
    session = background
    expected = {"Connected": "b true", "Input": 's "line"', "Phantom": "b false", "Loopback": 's "virtual"',
                "Mute": "b false", "SampleRate": "u 48000", "AccessProblem": 's ""', "SettingsProblem": 's ""'}
    for name, value in expected.items():
        result = busctl(session, "get-property", NAME, PATH, INTERFACE, name)
        assert result.returncode == 0 and result.stdout.strip() == value, (name, result)
    assert busctl(session, "get-property", NAME, PATH, INTERFACE, "Volume").stdout.split()[:2] == ["ad", "2"]

    writes = [("Input", "s", "mic", control_report(1, 0, 1)), ("Phantom", "b", "true", control_report(1, 1, 1)),
              ("Loopback", "s", "hardware", control_report(1, 1, 0))]
    for name, kind, value, report in writes:
        start = len(session.log_events())
        result = busctl(session, "set-property", NAME, PATH, INTERFACE, name, kind, value)
        assert result.returncode == 0, (name, result)
        _, sent = wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), start, what=f"{name}'s report")
        assert sent[2] == report, (name, sent)
        time.sleep(latest(0.5))  # the device's answer is shown before the next write, as between two clicks

    for name, kind, values, writes in [("Volume", "ad", ["2", "-15", "-15"], ["volume 1 -15", "volume 2 -15"]),
                                       ("Mute", "b", ["true"], ["mute 1"]),
                                       ("SampleRate", "u", ["44100"], ["rate 44100"])]:
        start = len(session.log_events())
        result = busctl(session, "--", "set-property", NAME, PATH, INTERFACE, name, kind, *values)
        assert result.returncode == 0, (name, result)
        assert audio_writes(session, start) == writes, name

    for name in ("Connected", "AccessProblem", "SettingsProblem"):
        result = busctl(session, "set-property", NAME, PATH, INTERFACE, name, "b" if name == "Connected" else "s", "x")
        assert result.returncode != 0, name


def test_the_installed_interface_description_is_the_one_the_panel_serves(background):
    import xml.etree.ElementTree as ElementTree
    described = os.path.join(os.path.dirname(__file__), "..", "..", "packaging", INTERFACE + ".xml")
    served = dbus_send(background, PATH, "org.freedesktop.DBus.Introspectable.Introspect")
    assert served.returncode == 0, served
    text = served.stdout.split('string "', 1)[1].rsplit('"', 1)[0]

    def interface(root):
        found = next(i for i in root.iter("interface") if i.get("name") == INTERFACE)
        return [(p.get("name"), p.get("type"), p.get("access")) for p in found.iter("property")]
    assert interface(ElementTree.fromstring(text)) == interface(ElementTree.parse(described).getroot())


def test_every_refusal_has_its_reason_its_exit_code_and_its_error_name_and_changes_nothing(background):
    session = background
    before = status(session)
    start = len(session.log_events())
    for arguments, code, said in [
        (["--phantom", "on"], 1, "+48V needs the MIC"),
        (["--volume", "-46"], 1, "outside -45 dB"),
        (["--volume", "-12,3"], 1, "outside -45 dB"),
        (["--rate", "50000"], 1, "offers no rate of 50000 Hz"),
        (["--input", "microphone"], 2, "--input takes line|mic|hi-z|mic-hi-z"),
        (["--mute", "maybe"], 2, "--mute takes on|off|toggle"),
        (["--loopback", "none"], 2, "--loopback takes virtual|hardware"),
        (["--volume"], 2, "--volume needs a value"),
        (["--frobnicate"], 2, "unknown argument"),
    ]:
        result = session.run(*arguments)
        assert result.returncode == code, (arguments, result)
        assert said in result.stderr.decode(), (arguments, result.stderr)
    for prop, value, error in [("Phantom", "<true>", "PhantomNeedsMic"),
                               ("Volume", "<[-50.0, 0.0]>", "OutOfRange"),
                               ("Volume", "<[-12.0]>", "OutOfRange"),
                               ("SampleRate", "<uint32 12345>", "RateNotOffered"),
                               ("Input", "<'LINE'>", "UnknownValue"),
                               ("Loopback", "<'none'>", "UnknownValue")]:
        result = gdbus_set(session, prop, value)
        assert result.returncode != 0 and ERROR + error in result.stderr, (prop, value, result.stderr)
    # A value of the wrong type, a property or method that is none: sd-bus's own errors.
    for arguments, error in [([PATH, "org.freedesktop.DBus.Properties.Set", f"string:{INTERFACE}", "string:Volume",
                               "variant:string:-12"], "org.freedesktop.DBus.Error.InvalidArgs"),
                             ([PATH, "org.freedesktop.DBus.Properties.Set", f"string:{INTERFACE}", "string:Input",
                               "variant:int32:1"], "org.freedesktop.DBus.Error.InvalidArgs"),
                             ([PATH, "org.freedesktop.DBus.Properties.Get", f"string:{INTERFACE}", "string:Gain"],
                              "org.freedesktop.DBus.Error.UnknownProperty"),
                             ([PATH, f"{INTERFACE}.Reboot"], "org.freedesktop.DBus.Error.UnknownMethod"),
                             ([PATH, "org.freedesktop.Application.ActivateAction", "string:format-disk",
                               "array:string:", "dict:string:string:"], "org.freedesktop.DBus.Error.InvalidArgs")]:
        result = dbus_send(session, *arguments)
        assert result.returncode != 0 and error in result.stderr, (arguments, result.stderr)
    time.sleep(0.3)
    assert status(session) == before
    assert [e for e in session.log_events()[start:] if e[1] == "hid-out" or e[1] in AUDIO_WRITES] == []


def test_without_an_interface_every_verb_is_refused(sessions):
    session = sessions(plugged=False)
    app = session.start("--background")
    wait_until(lambda: session.run("--status").returncode == 0, what="the panel on the bus")
    for arguments in (["--input", "mic"], ["--phantom", "off"], ["--mute", "toggle"], ["--volume", "-12"], ["--rate", "48000"],
                      ["--loopback", "hardware"]):
        result = session.run(*arguments)
        assert result.returncode == 1 and b"No Ostrel is connected" in result.stderr, (arguments, result)
    result = gdbus_set(session, "Input", "<'mic'>")
    assert ERROR + "NoInterface" in result.stderr, result.stderr
    assert status(session)["connected"] is False
    assert session.run("/shutdown").returncode == 0
    assert stop_process(app) == 0


FLOOD = """
import sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
refused = 0
for i in range(300):
    try:
        bus.call_sync(sys.argv[1], sys.argv[2], "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", (sys.argv[3], "Volume", GLib.Variant("ad", [-3.0 * (i % 15), -3.0 * (i % 15)]))),
                      None, 0, -1)
    except GLib.Error as error:
        refused += "TooManyWrites" in error.message
print(refused)
"""


def test_a_flood_of_writes_is_turned_away_and_the_panel_still_answers(background):
    session = background
    start = len(session.log_events())
    flood = subprocess.run(["/usr/bin/python3", "-c", FLOOD, NAME, PATH, INTERFACE], env=session.bus_env,
                           capture_output=True, text=True, timeout=latest(60))
    refused = int(flood.stdout)
    written = len([w for w in audio_writes(session, start) if w.startswith("volume")])
    assert refused > 100, (refused, flood.stderr)
    # What was taken was written, two channels a write at most; what was refused wrote nothing.
    assert written <= 2 * (300 - refused), (written, refused)
    answered = time.monotonic()
    assert session.run("--status").returncode == 0
    assert time.monotonic() - answered < latest(2.0)


def test_single_instance_a_second_start_raises_the_first_and_the_words_reach_it(sessions):
    session = sessions(plugged=False)
    app = session.start()
    find_window(process=app)
    for arguments in ([], ["/init"], ["--background"]):
        result = session.run(*arguments)
        assert result.returncode == 0, (arguments, result)
        assert app.poll() is None and visible_windows(app.pid) == 1, arguments
    assert session.run("/shutdown").returncode == 0
    assert stop_process(app) == 0
    # Nothing runs now: /shutdown stops nothing and starts nothing; the status finds no panel.
    assert session.run("/shutdown").returncode == 0
    result = session.run("--status")
    assert result.returncode == 3 and b"no Ostrel panel is running" in result.stderr, result


def test_without_a_session_bus_the_panel_runs_on_its_own_and_says_so_once(sessions):
    session = sessions(plugged=False, bus=False)
    first = session.started(subprocess.Popen([session.binary], env=session.env, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.PIPE, text=True))
    find_window(process=first)
    result = session.run("--status")
    assert result.returncode == 3 and b"no session bus" in result.stderr, result
    # Alone: a second start is a second panel.
    second = session.start()
    wait_until(lambda: visible_windows(second.pid) == 1, what="the second panel's window")
    first.terminate()
    assert first.wait(latest(10)) == 0
    said = [line for line in first.stderr.read().splitlines() if line]
    assert len(said) == 1 and "no session bus" in said[0] and "running on its own" in said[0], said


def test_in_the_background_a_plug_restores_the_settings_and_a_start_shows_the_window_as_the_panel_is(sessions):
    session = sessions(plugged=False)
    os.makedirs(os.path.dirname(session.settings_file))
    with open(session.settings_file, "w") as settings:
        settings.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="input_select" val="3"/>\n'
                       '  <VALUE name="phantom_power" val="1"/>\n  <VALUE name="input_loop" val="0"/>\n</PROPERTIES>\n')
    app = session.start("--background")
    wait_until(lambda: session.run("--status").returncode == 0, what="the panel on the bus")
    assert visible_windows(app.pid) == 0

    origin = log_origin(session)
    start = len(session.log_events())
    plugged = time.monotonic()
    session.command("plug")
    _, sent = wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), start, timeout=10, what="the restore")
    assert sent[2] == control_report(3, 1, 0), sent
    assert (origin + sent[0] / 1000.0 - plugged) * 1000 >= 2800
    shown = restored(session, start)
    assert (shown["input"], shown["phantom"], shown["loopback"]) == ("mic-hi-z", True, "hardware"), shown
    assert visible_windows(app.pid) == 0

    assert session.run().returncode == 0
    window = find_window(process=app)
    with Screen() as screen:
        wait_for_lit(screen, window, {"michiz", "phantom"})
        # Closing the window of a panel started in the background leaves it running, and a start shows it again.
        close_window(window)
        wait_until(lambda: visible_windows(app.pid) == 0, what="the window to close")
        time.sleep(0.5)
        assert app.poll() is None
        assert status(session) == shown
        assert session.run().returncode == 0
        window = find_window(process=app)
        wait_for_lit(screen, window, {"michiz", "phantom"})
    assert session.run("/shutdown").returncode == 0
    assert stop_process(app) == 0


def test_a_second_start_raises_the_running_panel_above_another_window(sessions, window_manager):
    from Xlib import X, display as xdisplay
    session = sessions(plugged=False)
    app = session.start()
    panel = find_window(process=app)
    other = xdisplay.Display()
    try:
        cover = other.screen().root.create_window(0, 0, 800, 800, 0, other.screen().root_depth, X.InputOutput, X.CopyFromParent)
        cover.set_wm_name("cover")
        cover.map()
        other.sync()
        covering = find_window("cover")
        wait_until(lambda: is_above(covering, panel), what="the other window above the panel")
        assert session.run().returncode == 0
        wait_until(lambda: is_above(panel, covering), what="the panel raised above the other window")
    finally:
        other.close()
    assert session.run("/shutdown").returncode == 0
    assert stop_process(app) == 0


def test_a_bus_that_goes_away_is_said_once_and_the_panel_runs_on(sessions):
    session = sessions(plugged=True)
    app = session.started(subprocess.Popen([session.binary, "--background"], env=session.env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.PIPE, text=True))
    wait_until(lambda: session.run("--status").returncode == 0, what="the panel on the bus")
    session.bus.kill()
    session.bus.wait()
    said = app.stderr.readline()
    assert "the session bus went away" in said, said
    # The panel still does its work: the interface's settings come back after a plug.
    start = len(session.log_events())
    session.command("unplug")
    session.command("plug")
    wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), start, timeout=10, what="the restore")
    app.terminate()
    assert app.wait(latest(10)) == 0
    assert app.stderr.read() == ""
