"""The panel end to end on its Linux backend with PipeWire: the interface's USB and HID devices faked
with umockdev (fake_ostrel.py), its audio the null sink and source of a PipeWire desktop of the test's
own (pipewire_desktop.py). The panel is driven only from outside: clicks, and PipeWire's own clients.
Each test brings its own panel to where its steps begin; each step says what it saw."""

import math
import subprocess
import time

import pytest

from linux_panel import LinuxPanel
from ostrel_driver import (Screen, centre, difference, find_window, is_lit, last_words, latest, stop_process, visible_windows,
                           wait_until, written)
from pipewire_desktop import SINK

MENU_CONFIG = (58, 12)
# The travel of one 3 dB step, in window coordinates.
FADER = (150, 112, 60, 240)
LEVEL_LABELS = (114, 356, 126, 28)


@pytest.fixture(scope="module")
def readouts(module_sessions):
    """The SAMPLE RATE box as the panel draws 44100, 48000 and 96000, from a panel on the simulated interface."""
    session = module_sessions(plugged=True)
    app = session.start()
    window = find_window(process=app)
    readouts = {}
    with Screen() as screen:
        for rate in (48000, 96000, 44100):
            session.command(f"rate {rate}")
            time.sleep(latest(500) / 1000)
            readouts[rate] = screen.place(window, "sample_rate")
    app.kill()
    app.wait()
    return readouts


class Run(LinuxPanel):
    def shows_rate(self, rate):
        return difference(self.screen.place(self.window, "sample_rate"), self.readouts[rate]) < 3

    def force_rate(self):
        listing = self.desktop.run("pw-metadata", "-n", "settings", "0", "clock.force-rate")
        return listing.split("value:'")[1].split("'")[0] if "value:'" in listing else None


@pytest.fixture
def run(binary, sessions, ostrel, pipewire_desktop):
    """The panel started with no interface plugged in."""
    run = Run(binary, session=sessions(plugged=False), fake=ostrel, desktop=pipewire_desktop)
    run.start()
    yield run
    run.close()


def restored(run):
    """The interface plugged in and its settings restored."""
    run.fake.plug()
    wait_until(lambda: is_lit(run.screen.place(run.window, "line")), 8, what="the restore")


def muted(run):
    restored(run)
    run.screen.click(run.window, *centre("mute"))
    wait_until(lambda: is_lit(run.screen.place(run.window, "mute")), 3, what="the mute button lit")


def test_plug_shows_the_rate_pipewire_runs_at(run, readouts):
    run.readouts = readouts
    run.fake.plug()
    wait_until(lambda: run.shows_rate(48000), 8, what="48 kHz read out, the rate PipeWire runs at")
    run.snapshot("plugged")
    wait_until(lambda: is_lit(run.screen.place(run.window, "line")), 6, what="the restore")


def test_a_fader_move_sets_the_nodes_linear_volume(run):
    restored(run)
    before, _, _ = run.desktop.sink_state()
    run.drag_left_fader_down()

    def moved():
        volumes, _, _ = run.desktop.sink_state()
        return volumes if volumes and volumes[0] < 0.99 * (before or [1.0])[0] else None
    volumes = wait_until(moved, 3, what="the sink's volume to follow the fader")
    decibels = 20 * math.log10(volumes[0])
    step = round(decibels / 3) * 3
    assert -45 <= step <= 0 and abs(volumes[0] - 10 ** (step / 20)) < 1e-4, \
        f"left channel {volumes[0]} is not 10^(dB/20) of a fader step ({decibels:.3f} dB)"


def test_a_mute_click_mutes_the_node(run):
    restored(run)
    run.screen.click(run.window, *centre("mute"))
    wait_until(lambda: run.desktop.sink_state()[1] is True, 3, what="the sink muted")
    wait_until(lambda: is_lit(run.screen.place(run.window, "mute")), 3, what="the mute button lit")


def test_96000_from_the_menu_makes_the_graph_run_at_96000(run, readouts):
    run.readouts = readouts
    restored(run)
    # Endless silence keeps the sink running, so its format follows the graph's rate.
    with open("/dev/zero", "rb") as silence:
        player = subprocess.Popen(["pw-cat", "-p", "--target", SINK, "--rate", "48000", "--channels", "2", "--format", "s16", "-"],
                                  env=run.desktop.env, stdin=silence, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # A loaded machine can lose a key between menus; the choice is then made again.
        for attempt in range(3):
            run.screen.click(run.window, *MENU_CONFIG)
            try:
                # Keys sent before a menu shows would go to the panel itself.
                for keys, menus in ((("Down", "Down", "Right"), 1), (("Down", "Down", "Down", "Return"), 2)):
                    wait_until(lambda: visible_windows(run.app.pid) > menus, 3, what=f"{menus} open menu(s)")
                    for key in keys:
                        run.screen.type_keys(key)
                        time.sleep(0.15)
                wait_until(lambda: run.force_rate() == "96000", 3, what="clock.force-rate 96000")
                break
            except AssertionError:
                if attempt == 2:
                    raise
                for _ in range(3):
                    run.screen.type_keys("Escape")
                    time.sleep(0.15)
        wait_until(lambda: run.desktop.sink_state()[2] == 96000, 3, what="the sink running at 96000")
        wait_until(lambda: run.shows_rate(96000), 3, what="96 kHz read out")
    finally:
        player.kill()
        player.wait()


def test_changes_by_other_clients_reach_the_panel(run, readouts):
    run.readouts = readouts
    muted(run)
    fader, labels = run.region(FADER), run.region(LEVEL_LABELS)
    run.desktop.run("pactl", "set-sink-volume", SINK, "50%")
    wait_until(lambda: difference(run.region(FADER), fader) > 1, 3, what="the faders to move")
    wait_until(lambda: difference(run.region(LEVEL_LABELS), labels) > 1, 3, what="the dB read-outs to change")

    run.desktop.run("pactl", "set-sink-mute", SINK, "0")
    wait_until(lambda: not is_lit(run.screen.place(run.window, "mute")), 3, what="the mute button unlit")

    run.desktop.run("pw-metadata", "-n", "settings", "0", "clock.force-rate", "44100")
    wait_until(lambda: run.shows_rate(44100), 3, what="44.1 kHz read out")
    run.snapshot("other-clients")


def test_volumes_other_clients_set_are_kept_as_they_set_them(run):
    restored(run)
    index = next(line.split()[0] for line in run.desktop.run("pactl", "list", "short", "sinks").splitlines()
                 if line.split()[1:2] == [SINK])
    # pactl's percentages are cubic: 37 % is a linear 0.37³. Off the faders' 3 dB steps, below and above
    # their range, the two channels apart, and the same while the sink is muted.
    cases = [(["0%"], False), (["37%"], False), (["150%"], False), (["300%"], False), (["10%", "90%"], False),
             (["37%"], True)]
    for volumes, muted in cases:
        run.desktop.run("pactl", "set-sink-mute", SINK, "1" if muted else "0")
        wait_until(lambda: is_lit(run.screen.place(run.window, "mute")) == muted, 3, what=f"the mute button {'lit' if muted else 'unlit'}")
        expected = [(float(v.rstrip("%")) / 100) ** 3 for v in volumes]
        expected = expected * 2 if len(expected) == 1 else expected
        with subprocess.Popen(["pactl", "subscribe"], env=run.desktop.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True) as events:
            time.sleep(0.5)
            run.desktop.run("pactl", "set-sink-volume", SINK, *volumes)
            # The panel's write came 50-70 ms after the other client's.
            time.sleep(1.0)
            events.terminate()
            changes = [line for line in events.communicate()[0].splitlines() if line == f"Event 'change' on sink #{index}"]
        channels, mute, _ = run.desktop.sink_state()
        case = f"{' '.join(volumes)}{' muted' if muted else ''}"
        assert channels is not None and all(abs(a - b) < 1e-3 for a, b in zip(channels, expected)), \
            f"{case}: the sink holds {channels}, the client set {expected}"
        assert mute is muted, f"{case}: mute is {mute}"
        assert len(changes) == 1, f"{case}: {len(changes)} changes of the sink"
    run.snapshot("other-clients-volumes")


def test_a_restarted_pipewire_is_found_again(run, readouts):
    run.readouts = readouts
    restored(run)
    # How the panel reads out 20 %, learnt from the PipeWire before the restart.
    shown = run.region(LEVEL_LABELS)
    run.desktop.run("pactl", "set-sink-volume", SINK, "20%")
    wait_until(lambda: difference(run.region(LEVEL_LABELS), shown) > 1, 3, what="the dB read-outs at 20 %")
    at_20 = run.region(LEVEL_LABELS)

    run.desktop.stop()
    time.sleep(1.0)
    run.desktop.start()
    # A fresh PipeWire runs at its default rate, with no rate forced.
    wait_until(lambda: run.shows_rate(48000), 10, what="48 kHz read out after the restart")
    run.desktop.run("pactl", "set-sink-volume", SINK, "20%")
    wait_until(lambda: difference(run.region(LEVEL_LABELS), at_20) < 3, 3, what="20 % read out after the restart")
    # Only a panel that follows the restarted PipeWire leaves the 20 % look.
    run.desktop.run("pactl", "set-sink-volume", SINK, "90%")
    wait_until(lambda: difference(run.region(LEVEL_LABELS), at_20) > 1, 3, what="the read-outs to follow the restarted PipeWire")
    run.snapshot("restarted")


def test_unplug_gives_the_disconnected_look(run):
    run.disconnected = run.settled_regions()
    restored(run)
    run.desktop.unplug()
    run.fake.unplug()
    wait_until(run.looks_disconnected, 3, what="the disconnected look")
    run.snapshot("unplugged")
    assert run.session.run("/shutdown").returncode == 0
    assert stop_process(run.app) == 0, f"exit code {run.app.returncode}{last_words(run.app)}"
    errors = written(run.app)
    assert "OSTREL_PLATFORM" not in errors and "simulated" not in errors, f"a backend line on standard error: {errors}"

