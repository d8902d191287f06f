"""A desktop's accessibility bus, in a folder of its own: a session bus, at-spi2-core's bus launcher on it
(which owns org.a11y.Bus and starts the accessibility bus, where the registry starts when first asked),
and AT-SPI clients (atspi_client.py, pyatspi as a screen reader uses it) that find the bus through the
session bus as the panel does. `without_launcher=True` gives the session bus alone: a desktop where no
one turned accessibility on."""

import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

CLIENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_client.py")
SLACK = max(1.0, float(os.environ.get("OSTREL_TEST_TIME_SLACK", "1")))


def _until(condition, what, timeout=10.0):
    deadline = time.monotonic() + timeout * SLACK
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.02)
    raise RuntimeError(f"{what} did not come up")


class AccessibilityBus:
    def __init__(self, without_launcher=False):
        self.root = tempfile.mkdtemp(prefix="ostrel-a11y-")
        self.runtime = os.path.join(self.root, "run")
        os.makedirs(self.runtime, mode=0o700)
        self.address = "unix:path=" + os.path.join(self.runtime, "bus")
        # What a panel or client needs to be on this desktop; the caller's own session stays untouched.
        self.env = {"DBUS_SESSION_BUS_ADDRESS": self.address}
        # The launcher writes the accessibility bus's address on the X root window when it has a display,
        # where any later client would find it: this one has none, and is found through the session bus.
        self._daemon_env = {key: value for key, value in os.environ.items()
                            if key not in ("DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS")}
        self._daemon_env.update(self.env, XDG_RUNTIME_DIR=self.runtime, HOME=self.root,
                                # the launcher reads whether accessibility is on from GSettings
                                GSETTINGS_BACKEND="memory")
        self.processes = []
        try:
            self._launch("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + self.address])
            _until(lambda: os.path.exists(os.path.join(self.runtime, "bus")), "the session bus")
            if not without_launcher:
                self._launch("launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
                _until(lambda: self.has_owner("org.a11y.Bus"), "at-spi-bus-launcher")
        except BaseException:
            self.close()
            raise

    def _launch(self, name, command):
        with open(os.path.join(self.root, name + ".log"), "ab") as log:
            self.processes.append(subprocess.Popen(command, env=self._daemon_env, stdin=subprocess.DEVNULL,
                                                   stdout=log, stderr=subprocess.STDOUT))

    def has_owner(self, name):
        """Whether a name is owned on the session bus (asked without starting its owner)."""
        result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                                env=self._daemon_env, capture_output=True, text=True, timeout=5 * SLACK)
        return "boolean true" in result.stdout

    def stop_launcher(self):
        """Ends the launcher, and with it the accessibility bus it started, as a session's end does."""
        launcher = self.processes.pop()
        launcher.terminate()
        launcher.wait(5 * SLACK)

    def client(self):
        return AtspiClient(dict(os.environ, **self.env))

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(3)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = []
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


class AtspiClient:
    """atspi_client.py, driven one command at a time."""

    def __init__(self, env):
        self.process = subprocess.Popen(["/usr/bin/python3", CLIENT], env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self._answer(what="the client to start")

    def _answer(self, what, timeout=20.0):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout * SLACK)
        line = self.process.stdout.readline() if ready else ""
        if not line:
            self.process.kill()
            raise AssertionError(f"the AT-SPI client gave no answer to {what}: {self.process.stderr.read()[-2000:]}")
        answer = json.loads(line)
        if "error" in answer:
            raise LookupError(answer["error"])
        return answer["ok"]

    def ask(self, op, **arguments):
        self.process.stdin.write(json.dumps(dict(arguments, op=op)) + "\n")
        self.process.stdin.flush()
        return self._answer(what=op)

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(5 * SLACK)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()


if __name__ == "__main__":
    # By hand: a desktop with an accessibility bus; its session bus's address, then Enter ends it.
    with AccessibilityBus() as bus:
        print(bus.address)
        sys.stdin.readline()
