"""A PipeWire as a desktop runs it, in a folder of its own: a session bus, pipewire, wireplumber and
pipewire-pulse, holding the interface's null sink and source ("Ostrel" by "Telv Audio GmbH", in one
node.group as a card's nodes are one device) and a decoy "Ostrel" sink of another maker.

Used directly from Python, or by other test programs through `pipewire_desktop.py serve`: that prints
the environment to use as KEY=VALUE lines, then "ready" (or "failed <why>"), and then answers each
command read from its input (plug, unplug, stop, start) with "ok" or "failed <why>"; at the end of its
input it ends everything and removes its folder."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SINK = "ostrel_playback"
SOURCE = "ostrel_capture"
DECOY = "ostrel_other"
GROUP = "ostrel"
MAKER = "Telv Audio GmbH"
RATES = "[ 44100 48000 88200 96000 176400 192000 ]"
SLACK = max(1.0, float(os.environ.get("OSTREL_TEST_TIME_SLACK", "1")))
# The daemons and their clients are not built with the sanitizers: only the machine's load slows them.
DAEMON_SLACK = min(SLACK, 3.0)
# A client that a daemon accepted and never answers is ended after this long instead of waited for.
CLIENT_SECONDS = 5.0 * DAEMON_SLACK

# Variables that would point the daemons and their clients elsewhere.
_FOREIGN = ("PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR", "PULSE_SERVER", "PULSE_RUNTIME_PATH", "WIREPLUMBER_CONFIG_DIR",
            "PIPEWIRE_CONFIG_DIR")


class NotReady(RuntimeError):
    pass


class PipeWireDesktop:
    def __init__(self, saved_profiles=None):
        """saved_profiles: {card name: profile name} that wireplumber holds as the user's earlier choices
        and restores when such a card appears."""
        self.root = tempfile.mkdtemp(prefix="ostrel-pipewire-")
        folders = {name: os.path.join(self.root, name) for name in ("run", "config", "state", "data")}
        for folder in folders.values():
            os.makedirs(folder, mode=0o700)
        if saved_profiles:
            os.makedirs(os.path.join(folders["state"], "wireplumber"), mode=0o700)
            with open(os.path.join(folders["state"], "wireplumber", "default-profile"), "w") as saved:
                saved.write("[default-profile]\n" + "".join(f"{card}={profile}\n" for card, profile in saved_profiles.items()))
        # What a client of this PipeWire needs, whatever runtime folder it has for itself.
        self.client_env = {"PIPEWIRE_RUNTIME_DIR": folders["run"], "PULSE_RUNTIME_PATH": os.path.join(folders["run"], "pulse")}
        # The daemons' and the command-line clients' environment; a test's faked udev is not theirs.
        self.env = {key: value for key, value in os.environ.items()
                    if key not in _FOREIGN and not (key == "LD_PRELOAD" and "umockdev" in value)}
        self.env.update(XDG_RUNTIME_DIR=folders["run"], XDG_CONFIG_HOME=folders["config"],
                        XDG_STATE_HOME=folders["state"], XDG_DATA_HOME=folders["data"],
                        # wireplumber leaves PipeWire when it has no session bus; under X it would
                        # start a shared one of its own.
                        DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folders["run"], "bus"))
        self.processes = {}
        self.modules = []
        self.cards = {}  # sink name: its modules
        self.cards_made = 0
        try:
            self._launch("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                  "--address=" + self.env["DBUS_SESSION_BUS_ADDRESS"]])
            self._wait("the session bus", lambda: os.path.exists(os.path.join(folders["run"], "bus")))
            self.start()
        except BaseException:
            # The daemons end; the folder stays for their logs, which the error names.
            self.stop()
            self._end("dbus")
            raise

    def _launch(self, name, command):
        log = open(os.path.join(self.root, name + ".log"), "ab")
        self.processes[name] = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                                                stderr=subprocess.STDOUT)
        log.close()

    def _wait(self, what, condition, timeout=10.0):
        deadline = time.monotonic() + timeout * DAEMON_SLACK
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.02)
        raise NotReady(f"{what} did not come up (logs in {self.root})")

    def _client(self, command):
        """A client run against this PipeWire, or None when it did not answer in time."""
        try:
            return subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=CLIENT_SECONDS)
        except subprocess.TimeoutExpired:
            return None

    def _succeeds(self, *command):
        finished = self._client(command)
        return finished is not None and finished.returncode == 0

    def _lists(self, text, *command):
        finished = self._client(command)
        return finished is not None and text in finished.stdout

    def run(self, *command):
        """A client (pactl, pw-metadata, ...) run against this PipeWire; its output."""
        finished = self._client(command)
        if finished is None:
            raise NotReady(f"{command[0]} did not answer within {CLIENT_SECONDS:.0f} s (logs in {self.root})")
        return finished.stdout

    def start(self):
        """pipewire, then wireplumber once pipewire answers, then pipewire-pulse; the interface plugged."""
        self._launch("pipewire", ["pipewire"])
        self._wait("pipewire", lambda: self._succeeds("pw-cli", "info", "0"))
        self._launch("wireplumber", ["wireplumber"])
        # wireplumber is ready once it has made its default metadata.
        self._wait("wireplumber", lambda: self._lists('metadata.name = "default"', "pw-cli", "ls", "Metadata"))
        # pactl, polled below, makes this folder itself (libpulse does) and could make it between
        # pipewire-pulse's check for it and its own mkdir, which pipewire-pulse 0.3.65 then takes for a
        # failure to start.
        os.makedirs(self.client_env["PULSE_RUNTIME_PATH"], mode=0o700, exist_ok=True)
        self._launch("pipewire-pulse", ["pipewire-pulse"])
        self._wait("pipewire-pulse", lambda: self._succeeds("pactl", "info"))
        self._null_sink(DECOY, "Audio/Sink", "Another Maker")
        self.plug()

    def stop(self):
        """Ends the three daemons, as a crash or `systemctl --user stop` would."""
        for name in ("pipewire-pulse", "wireplumber", "pipewire"):
            self._end(name)
        self.modules = []
        self.cards = {}

    def _end(self, name):
        process = self.processes.pop(name, None)
        if process is None:
            return
        process.terminate()
        try:
            process.wait(3)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def _null_sink(self, name, media_class, maker, group=None, extra=""):
        properties = (f"sink_properties=media.class={media_class} device.description=Ostrel node.nick=Ostrel "
                      f"device.vendor.name=\"{maker}\" audio.allowed-rates=\"{RATES}\"")
        if group is not None:
            properties += f" node.group={group}"
        properties += extra
        module = self.run("pactl", "load-module", "module-null-sink", "sink_name=" + name, properties).strip()
        if not module:
            raise NotReady(f"pactl could not load the null sink {name}")
        return module

    def plug(self):
        if not self.modules:
            # One group, as the nodes of one card would be: one device of both directions.
            self.modules = [self._null_sink(SINK, "Audio/Sink", MAKER, GROUP),
                            self._null_sink(SOURCE, "Audio/Source/Virtual", MAKER, GROUP)]

    def add_card(self, usb_devpath):
        """The sink and source of one more interface's sound card, placed as PipeWire's ALSA monitor places a
        USB card: device.sysfs.path below the USB device's devpath, device.bus-path udev's ID_PATH of the card.
        Returns the sink's name, which remove_card() takes."""
        self.cards_made += 1
        number = self.cards_made
        port = usb_devpath.rsplit("/", 1)[-1]
        place = (f" device.sysfs.path=\"{usb_devpath}/{port}:1.0/sound/card{number}\""
                 f" device.bus-path=\"pci-0000:00:14.0-usb-0:{port.split('-', 1)[1]}:1.0\"")
        sink = f"{SINK}_{number}"
        self.cards[sink] = [self._null_sink(sink, "Audio/Sink", MAKER, f"{GROUP}-{number}", place),
                            self._null_sink(f"{SOURCE}_{number}", "Audio/Source/Virtual", MAKER, f"{GROUP}-{number}", place)]
        return sink

    def remove_card(self, sink):
        for module in self.cards.pop(sink):
            self.run("pactl", "unload-module", module)

    def unplug(self):
        for module in self.modules:
            self.run("pactl", "unload-module", module)
        self.modules = []

    def close(self):
        self.stop()
        self._end("dbus")
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def serve():
    # A daemon that wedges while it starts (seen rarely with several desktops starting at once on a
    # loaded machine) gets a second chance before the test is told.
    for attempt in range(2):
        try:
            desktop = PipeWireDesktop()
            break
        except (NotReady, OSError) as error:
            if attempt == 1:
                print("failed", error, flush=True)
                return
    try:
        for key in ("XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS"):
            print(f"{key}={desktop.env[key]}")
        print("ready", flush=True)
        commands = {"plug": desktop.plug, "unplug": desktop.unplug, "stop": desktop.stop, "start": desktop.start}
        for line in sys.stdin:
            command = commands.get(line.strip())
            try:
                if command is None:
                    raise NotReady(f"unknown command {line.strip()!r}")
                command()
                print("ok", flush=True)
            except NotReady as error:
                print("failed", error, flush=True)
    finally:
        desktop.close()


if __name__ == "__main__" and sys.argv[1:] == ["serve"]:
    serve()
