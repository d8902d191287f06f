"""One panel on its Linux backend, started from outside: its USB and HID devices faked with umockdev
(fake_ostrel.py), its audio the null sink and source of a PipeWire desktop of its own
(pipewire_desktop.py), and no system bus, so no power messages. The test script runs under
umockdev-wrapper before it imports this."""

import os
import subprocess

from fake_ostrel import FakeOstrel
from ostrel_driver import PLACES, Screen, Session, difference, end_panel, find_window, hold_window_manager_atoms, screenshot, settled_places
from pipewire_desktop import PipeWireDesktop


class LinuxPanel:
    def __init__(self, binary, prefix=()):
        self.fake = FakeOstrel()  # before the session, whose environment carries the testbed to the panel
        # The interface's audio devices, without which the panel never sees it arrive.
        self.desktop = PipeWireDesktop()
        self.session = Session(binary, plugged=False)
        self.session.env.update(self.fake.environment)
        self.session.env.update(self.desktop.client_env)
        self.session.env.pop("OSTREL_PLATFORM")  # unset is the Linux backend
        self.session.env["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.session.root, "no-bus")
        self.prefix = list(prefix)
        self.app = None
        self.window = None
        self.screen = Screen()
        self.disconnected = None

    def start(self):
        hold_window_manager_atoms()
        self.app = subprocess.Popen(self.prefix + [self.session.binary], env=self.session.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.window = find_window(process=self.app)

    def regions(self):
        return {name: self.screen.place(self.window, name) for name in PLACES}

    def settled_regions(self):
        return settled_places(self.screen, self.window)

    def region(self, box):
        return self.screen.region(self.window, *box)

    def snapshot(self, name):
        screenshot(os.path.join(self.session.root, name + ".png"), self.window)

    def looks_disconnected(self):
        regions = self.regions()
        return all(difference(regions[name], self.disconnected[name]) < 3 for name in PLACES)

    def close(self):
        end_panel(self.app, self.screen)
        self.desktop.close()
