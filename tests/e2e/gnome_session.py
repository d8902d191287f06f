"""GNOME's Wayland session as Debian 12 starts it, for the time of a with block: mutter as the Wayland
compositor on a virtual monitor, with no GPU, and the panel's X11 connection going through the
Xwayland that mutter starts. DISPLAY and XAUTHORITY point at that Xwayland inside the block."""

import glob
import os
import re
import shutil
import subprocess
import tempfile

from ostrel_driver import release_window_manager_atoms, stop_process, wait_until
from x11 import Display

SCREEN = (1280, 1024)


class GnomeSession:
    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="ostrel-mutter-")
        # Its own runtime folder (Wayland socket, Xwayland's auth file) and session bus: nothing of a
        # desktop the tests may be started from is seen or touched.
        self.runtime = os.path.join(self.folder, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.saved = {name: os.environ.get(name) for name in ("DISPLAY", "XAUTHORITY")}
        env = {name: value for name, value in os.environ.items()
               if name not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS")}
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.folder, XDG_CONFIG_HOME=os.path.join(self.folder, ".config"),
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.runtime, "bus"))
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nosyslog",
                                     "--address", env["DBUS_SESSION_BUS_ADDRESS"]],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.mutter = None
        try:
            wait_until(lambda: os.path.exists(os.path.join(self.runtime, "bus")), what="the session bus")
            self.log = os.path.join(self.folder, "mutter.log")
            with open(self.log, "w") as log:
                self.mutter = subprocess.Popen(["mutter", "--headless", "--wayland", "--sm-disable",
                                                "--virtual-monitor", "%dx%d" % SCREEN],
                                               env=env, stdout=log, stderr=subprocess.STDOUT)
            display = wait_until(self._xwayland_display, timeout=20, what="mutter's Xwayland")
            os.environ["DISPLAY"] = display
            os.environ["XAUTHORITY"] = glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*"))[0]
            # Ready once mutter manages the X screen: it has then named its supporting window.
            wait_until(self._managed, timeout=20, what="mutter to manage Xwayland's screen")
        except BaseException:
            self.__exit__()
            raise
        return self

    @staticmethod
    def _managed():
        """Whether a window manager has named its supporting window on the root."""
        try:
            with Display() as display:
                return display.property(display.root, "_NET_SUPPORTING_WM_CHECK") is not None
        except RuntimeError:
            return False

    def _xwayland_display(self):
        if self.mutter.poll() is not None:
            raise AssertionError(f"mutter ended with code {self.mutter.returncode}: {self.output()[-2000:]}")
        found = re.search(r"Using public X11 display (:\d+)", self.output())
        if found and glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*")):
            return found.group(1)
        return None

    def output(self):
        with open(self.log, errors="replace") as log:
            return log.read()

    def __exit__(self, *_):
        if os.environ.get("DISPLAY") != self.saved["DISPLAY"]:
            release_window_manager_atoms()
        for name, value in self.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        for process in (self.mutter, self.bus):
            if process is not None:
                process.terminate()
                stop_process(process)
        shutil.rmtree(self.folder, ignore_errors=True)
