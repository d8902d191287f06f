"""The command line on the Linux backend: the interface faked with umockdev, its audio a PipeWire
desktop of the test's own, the panel on that desktop's session bus and without its window. Each verb
reaches the node or PipeWire as its click does, and the status follows what other clients do."""

import json
import math
import os
import subprocess
import time

import pytest

from linux_panel import LinuxPanel
from ostrel_driver import latest, stop_process, wait_until
from pipewire_desktop import SINK

RESTORE_MS = 2800


class Run(LinuxPanel):
    def start(self):
        """The panel without its window: it serves the bus and restores the interface on its own."""
        self.app = self.session.started(subprocess.Popen(self.prefix + [self.session.binary, "--background"],
                                                         env=self.session.env, stdout=subprocess.DEVNULL,
                                                         stderr=subprocess.PIPE, text=True))
        wait_until(lambda: self.session.run("--status").returncode == 0, what="the panel on the bus")

    def status(self):
        result = self.session.run("--status", "--json")
        assert result.returncode == 0, result
        return json.loads(result.stdout)


@pytest.fixture
def run(binary, sessions, ostrel, pipewire_desktop):
    # Run as root, the panel could open any node: without that right it is the user the rule is for.
    run = Run(binary, ["setpriv", "--bounding-set", "-dac_override,-dac_read_search"] if os.geteuid() == 0 else [],
              session=sessions(plugged=False), fake=ostrel, desktop=pipewire_desktop)
    run.start()
    yield run
    run.close()


def restored(run):
    run.fake.plug()
    wait_until(lambda: run.fake.received_starting([0x11, 0x50]), 8, what="the restore's report")
    time.sleep(latest(500) / 1000)  # the device's answer to it, shown
    return wait_until(lambda: (lambda s: s if s["input"] else None)(run.status()), 5, what="the inputs shown")


def test_in_the_background_a_plug_restores_and_input_verbs_reach_the_node_as_clicks_do(run):
    plugged = time.monotonic()
    shown = restored(run)
    assert shown["connected"] and shown["input"] == "line" and shown["rate"] == 48000, shown
    at, report = run.fake.received_starting([0x11, 0x50])[0]
    assert at - plugged >= RESTORE_MS / 1000 and report == bytes([0x11, 0x50, 0x00, 0x00, 0x01]) + bytes(11), report.hex(" ")

    for arguments, sent in ((["--input", "mic", "--phantom", "on"], [0x01, 0x01, 0x01]),
                            (["--loopback", "hardware"], [0x01, 0x01, 0x00]),
                            (["--input", "hi-z"], [0x02, 0x00, 0x00])):
        start = len(run.fake.received())
        asked = time.monotonic()
        result = run.session.run(*arguments)
        assert result.returncode == 0, (arguments, result)
        at, report = wait_until(lambda: next(iter(run.fake.received_starting([0x11, 0x50], start)), None), 3,
                                what=f"{arguments}'s report")
        assert report == bytes([0x11, 0x50] + sent) + bytes(11), (arguments, report.hex(" "))
        assert 0.1 <= at - asked <= latest(500) / 1000, f"{arguments}: report {at - asked:.3f} s after the verb"
        time.sleep(latest(500) / 1000)
        assert len(run.fake.received_starting([0x11, 0x50], start)) == 1, arguments


def test_output_verbs_reach_pipewire_and_the_status_follows_other_clients(run):
    restored(run)
    assert run.session.run("--volume", "-12,-6").returncode == 0
    volumes = wait_until(lambda: (lambda v: v if v and abs(v[1] - 10 ** (-6 / 20)) < 1e-4 else None)(run.desktop.sink_state()[0]), 3,
                         what="the sink at -12 and -6 dB")
    assert abs(volumes[0] - 10 ** (-12 / 20)) < 1e-4, volumes

    assert run.session.run("--mute", "toggle").returncode == 0
    wait_until(lambda: run.desktop.sink_state()[1] is True, 3, what="the sink muted")

    # Another client: pactl's 50 % is a linear 0.125, about -18 dB, on the faders' step.
    run.desktop.run("pactl", "set-sink-volume", SINK, "50%")
    run.desktop.run("pactl", "set-sink-mute", SINK, "0")
    shown = wait_until(lambda: (lambda s: s if s["volume"][0] != -12 and not s["mute"] else None)(run.status()), 3,
                       what="the status to follow pactl")
    assert shown["volume"][0] == shown["volume"][1] and shown["volume"][0] % 3 == 0, shown
    assert abs(shown["volume"][0] - 20 * math.log10(0.125)) <= 1.5, shown


def test_watch_tells_the_unplug_and_the_refusals_without_an_interface(run):
    restored(run)
    watch = run.session.started(subprocess.Popen([run.session.binary, "--watch"], env=run.session.env,
                                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True))
    assert json.loads(watch.stdout.readline())["connected"] is True
    run.fake.unplug()
    while json.loads(watch.stdout.readline())["connected"]:
        pass
    watch.kill()
    stop_process(watch)
    for arguments in (["--input", "mic"], ["--volume", "-12"]):
        result = run.session.run(*arguments)
        assert result.returncode == 1 and b"No Ostrel is connected" in result.stderr, (arguments, result)


def test_the_access_problem_is_in_the_status(run):
    run.fake.plug(access=False)
    shown = wait_until(lambda: (lambda s: s if s["access_problem"] else None)(run.status()), 5, what="the access problem")
    assert "70-ostrel.rules" in shown["access_problem"], shown
