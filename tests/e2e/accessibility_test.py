"""The panel as a screen reader meets it: on a desktop's accessibility bus (at-spi2-core's bus launcher and
registry on a session bus of the test's own), read and driven by pyatspi (atspi_client.py) as Orca reads
and drives it. The application, its window and every control by role and name; states, values and
extents as the panel shows them, kept up to date by its events; actions and values set from the bus do
what a click and a fader move do. On the simulated interface, and on the Linux backend with PipeWire.
Without an accessibility bus the panel exports nothing and starts none."""

import json
import math
import os
import select
import shutil
import subprocess
import tempfile

import pytest

from accessibility_bus import AccessibilityBus
from linux_panel import LinuxPanel
from ostrel_driver import (CONTROL_REPORT, PLACES, TITLE, Screen, centre, end_process, find_window, geometry, is_lit, is_report,
                           latest, wait_for_event, wait_until)
from pipewire_desktop import SINK

# Each control by its role and name, and where it is drawn (PLACES, window coordinates at 1x).
CONTROLS = {
    ("radio button", "Input LINE"): "line",
    ("radio button", "Input MIC"): "mic",
    ("toggle button", "+48V phantom power"): "phantom",
    ("radio button", "Input HI-Z"): "hiz",
    ("radio button", "Input MIC/HI-Z"): "michiz",
    ("toggle button", "Mute"): "mute",
    ("static", "Sample rate"): "sample_rate",
}
FADERS = (("slider", "Output left"), ("slider", "Output right"))
MENUS = ("File", "Config", "PatchWEAVE", "Help")
MIC = {"role": "radio button", "name": "Input MIC"}
LEFT = {"role": "slider", "name": "Output left"}
# A spot of the picture clear of every control and menu, where a click gives the panel the focus.
BACKGROUND = (240, 425)


def node(tree, role, name):
    found = [n for n in tree if n["role"] == role and n["name"] == name]
    assert found, f"no {role} '{name}' among {[(n['role'], n['name']) for n in tree]}"
    return found[0]


def has_state(client, role, name, state):
    return state in node(client.ask("tree", app="Ostrel"), role, name)["states"]


def control_report_input(event):
    return int(event[2][2], 16)


def log_time(session):
    """The simulator's clock now, from a mark line it writes as it reads the command."""
    start = len(session.log_events())
    session.command("mark")
    return wait_for_event(session, lambda e: e[1] == "mark", start, what="the mark line")[1][0]


def restored(session):
    """Waits for the restore's control report and the loopback dialog's that follows it, and until the
    device's answer to the status request after that is shown (100 ms later, by the panel's timer): no
    report of the device's own comes after it, and a gesture before then would be undone by it."""
    index, _ = wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), timeout=8, what="the restore's report")
    index, _ = wait_for_event(session, lambda e: is_report(e, CONTROL_REPORT), index + 1, what="the loopback dialog's report")
    _, (answered, _, _) = wait_for_event(session, lambda e: e[1] == "hid-in", index + 1,
                                         what="the device's answer to the status request")
    wait_until(lambda: log_time(session) >= answered + latest(150), what="the device's answer shown")


class Panel:
    """A panel on the simulated interface, its session on the accessibility bus, and a client reading it."""

    def __init__(self, session, bus):
        self.session = session
        session.env.update(bus.env)
        self.app = session.start()
        self.window = find_window(process=self.app)
        restored(session)
        self.client = bus.client()
        wait_until(lambda: "Ostrel" in self.client.ask("apps"), what="the application on the accessibility bus")

    def tree(self):
        return self.client.ask("tree", app="Ostrel")

    def forget_events(self):
        self.client.ask("events")
        self.heard = []

    def wait_to_hear(self, event):
        """Waits until the client has heard this event since forget_events(): an event may reach it after
        the answer to a question asked later, which comes on the same connection but is read first."""
        def arrived():
            self.heard.extend(self.client.ask("events"))
            return event in self.heard
        wait_until(arrived, what=f"the event {event}")

    def close(self):
        self.client.close()
        if self.app.poll() is None:
            self.app.kill()
        self.app.wait()


@pytest.fixture
def panel(sessions, accessibility_bus):
    made = Panel(sessions(plugged=True), accessibility_bus)
    yield made
    made.close()


def test_the_application_its_window_and_each_control_by_role_and_name(panel):
    tree = panel.tree()
    application, window = tree[0], tree[1]
    assert (application["role"], application["name"]) == ("application", "Ostrel")
    toolkit = panel.client.ask("application", app="Ostrel")
    assert toolkit["toolkit"] == "JUCE" and toolkit["version"].startswith("7."), toolkit
    assert (window["role"], window["name"], window["depth"]) == ("frame", TITLE, 1)
    assert {"active", "showing", "visible"} <= set(window["states"])
    for role, name in list(CONTROLS) + list(FADERS):
        control = node(tree, role, name)
        assert {"enabled", "focusable", "showing"} <= set(control["states"]), f"{name}: {control['states']}"
        assert control["description"], f"{name} has no description"
    for menu in MENUS:
        assert "press" in node(tree, "menu", menu)["actions"]
    assert "checked" in node(tree, "radio button", "Input LINE")["states"], "LINE, which the restore chose, not checked"
    left = node(tree, "slider", "Output left")["value"]
    assert (left["minimum"], left["maximum"], left["increment"]) == (-45, 0, 3)
    assert node(tree, "static", "Sample rate")["text"] == "48 kHz"


def test_extents_are_the_controls_on_the_screen_at_1x(panel):
    tree = panel.tree()
    x, y, width, height = geometry(panel.window)
    assert node(tree, "frame", TITLE)["extents"] == [x, y, width, height]
    for (role, name), place in CONTROLS.items():
        control = node(tree, role, name)
        assert control["window_extents"] == list(PLACES[place]), name
        left, top, w, h = control["extents"]
        assert [left - x, top - y, w, h] == control["window_extents"], f"{name}'s screen and window extents disagree"


def test_extents_at_2x_are_the_controls_in_the_displays_pixels(scaled, accessibility_bus):
    session = scaled(2)
    panel = Panel(session, accessibility_bus)
    try:
        tree = panel.tree()
        x, y, width, height = geometry(panel.window)
        for (role, name), place in CONTROLS.items():
            left, top, w, h = node(tree, role, name)["extents"]
            px, py, pw, ph = PLACES[place]
            assert x <= left and left + w <= x + width and y <= top and top + h <= y + height, f"{name} outside its window"
            # JUCE rounds each edge to the display's pixels on its own: within a pixel of twice the 1x box.
            assert all(abs(a - 2 * b) <= 1 for a, b in zip((left - x, top - y, w, h), (px, py, pw, ph))), \
                f"{name} at {[left - x, top - y, w, h]} in the window, not twice {PLACES[place]}"
    finally:
        panel.close()


def test_mic_is_checked_after_the_device_reports_mic_and_unchecked_after_line(panel):
    panel.forget_events()
    panel.session.command("status mic off virtual")
    wait_until(lambda: has_state(panel.client, "radio button", "Input MIC", "checked"), what="MIC checked")
    assert not has_state(panel.client, "radio button", "Input LINE", "checked")
    panel.wait_to_hear({"type": "object:state-changed:checked", "detail1": 1, "role": "radio button", "name": "Input MIC"})
    panel.session.command("status line off virtual")
    wait_until(lambda: has_state(panel.client, "radio button", "Input LINE", "checked"), what="LINE checked again")
    assert not has_state(panel.client, "radio button", "Input MIC", "checked")


def test_controls_hidden_by_an_unplug_go_from_the_tree_and_come_back_after_a_plug(panel):
    assert has_state(panel.client, "radio button", "Input MIC", "showing")
    panel.forget_events()
    panel.session.command("unplug")

    def showing():
        # JUCE leaves a hidden control out of its parent's children; a client that kept it hears it go.
        found = [n for n in panel.tree() if (n["role"], n["name"]) == ("radio button", "Input MIC")]
        return bool(found) and "showing" in found[0]["states"]
    wait_until(lambda: not showing(), what="MIC hidden")
    panel.wait_to_hear({"type": "object:state-changed:showing", "detail1": 0, "role": "radio button", "name": "Input MIC"})
    panel.wait_to_hear({"type": "object:children-changed:remove", "detail1": -1, "role": "panel", "name": ""})
    panel.session.command("plug")
    wait_until(showing, what="MIC shown again")


def test_the_fader_reads_an_outside_volume_change_in_db(panel):
    panel.session.command("volume 1 -21")
    wait_until(lambda: node(panel.tree(), *LEFT.values())["value"]["current"] == -21, what="the left fader at -21 dB")
    value = node(panel.tree(), *LEFT.values())["value"]
    assert "21 dB" in value["text"], value
    assert node(panel.tree(), "slider", "Output right")["value"]["current"] == -12


def test_press_on_mic_sends_the_report_a_click_sends(panel):
    start = len(panel.session.log_events())
    _, restore = wait_for_event(panel.session, lambda e: is_report(e, CONTROL_REPORT), what="the restore's report")
    assert panel.client.ask("action", find=MIC, name="press") is True
    _, report = wait_for_event(panel.session, lambda e: is_report(e, CONTROL_REPORT), start, what="MIC's control report")
    assert report[2] == restore[2][:2] + ["01"] + restore[2][3:], f"not the restore's report with MIC chosen: {panel.session.log_events()}"
    wait_until(lambda: has_state(panel.client, "radio button", "Input MIC", "checked"), what="MIC checked")


def test_setting_a_fader_value_moves_the_host_volume(panel):
    start = len(panel.session.log_events())
    panel.client.ask("set_value", find=LEFT, value=-9)
    _, event = wait_for_event(panel.session, lambda e: e[1] == "volume", start, what="the simulated host's volume set")
    assert event[2] == ["1", "-9"], event
    wait_until(lambda: node(panel.tree(), *LEFT.values())["value"]["current"] == -9, what="the fader at -9 dB")


def test_tab_moves_the_focus_with_a_focus_event(sessions, window_manager, accessibility_bus):
    panel = Panel(sessions(plugged=True), accessibility_bus)
    try:
        with Screen() as screen:
            screen.click(panel.window, *BACKGROUND)
            panel.forget_events()
            screen.type_keys("Tab", delay=0.05)
        line = {"role": "radio button", "name": "Input LINE"}
        panel.wait_to_hear(dict(line, type="object:state-changed:focused", detail1=1))
        panel.wait_to_hear(dict(line, type="focus:", detail1=0))
        assert "focused" in node(panel.tree(), "radio button", "Input LINE")["states"]
    finally:
        panel.close()


def opened(panel, menu):
    """Presses a menu of the menu bar; its popup's items, once it shows on the bus."""
    panel.client.ask("action", find={"role": "menu", "name": menu}, name="press")

    def items():
        tree = panel.tree()
        popups = [i for i, n in enumerate(tree) if n["role"] == "popup menu" and n["depth"] == 1]
        return [n for n in tree[popups[0] + 1:] if n["depth"] > 1] if popups else None
    return wait_until(items, what=f"the {menu} menu on the bus")


def test_the_menus_list_their_items_with_names_and_checked_states(panel):
    items = opened(panel, "File")
    assert [n["name"] for n in items] == ["Always on top", "Audio Settings", "Close"]
    assert all("checked" not in n["states"] for n in items), "Always on top checked while it is off"
    panel.client.ask("action", find={"role": "menu item", "name": "Always on top"}, name="press")
    wait_until(lambda: not any(n["role"] == "popup menu" for n in panel.tree()), what="the menu to close")
    items = opened(panel, "File")
    always = [n for n in items if n["name"] == "Always on top"][0]
    assert always["role"] == "check menu item" and "checked" in always["states"]


def test_the_loopback_dialog_and_about_are_reachable_and_named(panel):
    opened(panel, "PatchWEAVE")
    panel.client.ask("action", find={"role": "menu item", "name": "Loopback"}, name="press")

    def dialog(name):
        windows = [n for n in panel.tree() if n["depth"] == 1 and n["role"] == "dialog"]
        return [w for w in windows if name in w["name"]]
    loopback = wait_until(lambda: dialog("PatchWEAVE") or dialog("Loopback"), what="the loopback dialog on the bus")[0]
    tree = panel.tree()
    for name in ("Playback HARDWARE", "Playback VIRTUAL"):
        assert node(tree, "radio button", name)["description"]
    opened(panel, "Help")
    panel.client.ask("action", find={"role": "menu item", "name": "About"}, name="press")
    about = wait_until(lambda: dialog("About"), what="the About window on the bus")[0]
    assert "Close" in [n["name"] for n in panel.tree()], "About's Close button not on the bus"
    assert loopback["name"] != about["name"]


def test_the_panel_outlives_its_accessibility_bus(panel, accessibility_bus):
    accessibility_bus.stop_launcher()
    wait_until(lambda: not accessibility_bus.has_owner("org.a11y.Bus"), what="the launcher gone")
    start = len(panel.session.log_events())
    with Screen() as screen:
        screen.click(panel.window, *centre("mic"))
    _, report = wait_for_event(panel.session, lambda e: is_report(e, CONTROL_REPORT), start, what="MIC's control report")
    assert control_report_input(report) == 1
    assert panel.app.poll() is None


def test_without_an_accessibility_bus_nothing_is_started_and_the_panel_runs(sessions):
    with AccessibilityBus(without_launcher=True) as bus:
        session = sessions(plugged=True)
        session.env.update(bus.env)
        app = session.start()
        find_window(process=app)
        restored(session)
        # The session bus could start the launcher for anyone who asks for org.a11y.Bus: the panel never does.
        assert not bus.has_owner("org.a11y.Bus")
        assert app.poll() is None


def test_refused_by_a_bus_without_a_registry_the_panel_leaves_it_and_runs(sessions):
    """An accessibility bus where no registry can start: the panel asks to be embedded, and once refused
    leaves the bus, exporting nothing."""
    with AccessibilityBus(without_launcher=True) as bus:
        monitor = subprocess.Popen(["dbus-monitor", "--address", bus.address, "member='Embed'",
                                    "member='NameOwnerChanged'", "member='NameLost'"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        seen = []

        def monitored(condition):
            seen.extend(read_available(monitor.stdout))
            return condition("".join(seen))
        try:
            # A monitor gives up its own name once it is one.
            wait_until(lambda: monitored(lambda text: "member=NameLost" in text), what="dbus-monitor")
            session = sessions(plugged=True)
            session.env["AT_SPI_BUS_ADDRESS"] = bus.address
            app = session.start()
            find_window(process=app)

            def left(text):
                embed = [line for line in text.splitlines() if "member=Embed" in line]
                if not embed:
                    return None
                name = embed[0].split("sender=")[1].split()[0]
                return f'string "{name}"\n   string "{name}"\n   string ""' in text
            wait_until(lambda: monitored(left), what="the panel to ask the registry and leave the bus")
            assert app.poll() is None
        finally:
            end_process(monitor)


def read_available(stream):
    """What a process has written so far, without waiting for more."""
    chunks = []
    while select.select([stream], [], [], 0)[0]:
        chunk = os.read(stream.fileno(), 65536).decode()
        if not chunk:
            break
        chunks.append(chunk)
    return chunks


def test_orca_beside_the_panel_makes_neither_fail(window_manager, panel):
    home = tempfile.mkdtemp(prefix="ostrel-orca-")
    env = dict(panel.session.env)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CACHE_HOME=os.path.join(home, "cache"), GSETTINGS_BACKEND="memory")
    env.pop("OSTREL_PLATFORM", None)
    log = open(os.path.join(home, "orca.log"), "w")
    orca = subprocess.Popen(["orca", "--replace", "--debug-file=" + os.path.join(home, "orca-debug.txt")], env=env,
                            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    try:
        wait_until(lambda: "orca" in [name.lower() for name in panel.client.ask("apps")], 30, what="orca on the bus")
        with Screen() as screen:
            screen.click(panel.window, *BACKGROUND)
            screen.type_keys("Tab", "Tab", "space", delay=0.1)
        wait_until(lambda: has_state(panel.client, "radio button", "Input MIC", "checked"), what="MIC chosen from the keyboard")
        assert orca.poll() is None, f"orca ended with {orca.returncode}"
        assert panel.app.poll() is None, "the panel ended"
    finally:
        end_process(orca)
        log.close()
        shutil.rmtree(home, ignore_errors=True)


# On the Linux backend: the interface faked with umockdev, its audio a PipeWire desktop's null sink.
@pytest.fixture
def linux_panel(binary, sessions, ostrel, pipewire_desktop, accessibility_bus):
    session = sessions(plugged=False)
    session.env.update(accessibility_bus.env)
    run = LinuxPanel(binary, session=session, fake=ostrel, desktop=pipewire_desktop)
    run.start()
    run.fake.plug()
    wait_until(lambda: is_lit(run.screen.place(run.window, "line")), 8, what="the restore")
    run.client = accessibility_bus.client()
    yield run
    run.client.close()
    run.close()


def sink_volumes(run):
    for entry in json.loads(run.desktop.run("pw-dump", SINK) or "[]"):
        info = entry.get("info") or {}
        if (info.get("props") or {}).get("node.name") == SINK:
            return ((info.get("params") or {}).get("Props") or [{}])[0].get("channelVolumes")
    return None


def test_on_the_linux_backend_the_fader_follows_pipewire_and_moves_it(linux_panel):
    run = linux_panel
    wait_until(lambda: "Ostrel" in run.client.ask("apps"), what="the application on the accessibility bus")
    tree = run.client.ask("tree", app="Ostrel")
    for role, name in list(CONTROLS) + list(FADERS):
        node(tree, role, name)
    # pactl's percentages are cubic: -18 dB is a linear 10^(-18/20), the cube of 10^(-18/60).
    run.desktop.run("pactl", "set-sink-volume", SINK, f"{10 ** (-18 / 60) * 100:.4f}%")

    def left():
        return node(run.client.ask("tree", app="Ostrel"), *LEFT.values())["value"]["current"]
    wait_until(lambda: left() == -18, what="the left fader at -18 dB after pactl")
    run.client.ask("set_value", find=LEFT, value=-6)

    def moved():
        volumes = sink_volumes(run)
        return volumes if volumes and abs(20 * math.log10(volumes[0]) + 6) < 0.01 else None
    wait_until(moved, what="PipeWire's left volume at -6 dB")
