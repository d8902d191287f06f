"""One panel on its Linux backend, started from outside: its USB and HID devices faked with umockdev
(fake_ostrel.py), its audio the null sink and source of a PipeWire desktop (pipewire_desktop.py), and no
system bus, so no power messages. Tests pass the session, fake and desktop their fixtures own; a script
given only the binary gets its own, which close() ends."""

import os

from fake_ostrel import FakeOstrel
from ostrel_driver import PLACES, Screen, Session, difference, end_panel, find_window, settled_places, screenshot
from pipewire_desktop import PipeWireDesktop


class LinuxPanel:
    def __init__(self, binary, prefix=(), session=None, fake=None, desktop=None):
        self.fake = fake or FakeOstrel()  # before the session, whose environment carries the testbed to the panel
        # The interface's audio devices, without which the panel never sees it arrive.
        self.own_desktop = desktop is None
        self.desktop = desktop or PipeWireDesktop()
        self.session = session or Session(binary, plugged=False)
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
        self.app = self.session.start(prefix=self.prefix)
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
        if self.own_desktop:
            self.desktop.close()
