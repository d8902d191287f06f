"""One panel on its Linux backend, started from outside: its USB and HID devices faked with umockdev
(fake_ostrel.py), its audio the null sink and source of a PipeWire desktop (pipewire_desktop.py), and no
system bus, so no power messages. Tests pass the session, fake and desktop their fixtures own; a script
given only the binary gets its own, which close() ends."""

import os
import time

from fake_ostrel import FakeOstrel
from ostrel_driver import PLACES, Screen, Session, difference, end_panel, find_window, settled_places, screenshot
from pipewire_desktop import PipeWireDesktop


# The left fader's thumb at -12 dB, in window coordinates.
LEFT_FADER_X, FADER_AT_MINUS_12 = 164, 178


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

    def drag_left_fader_down(self):
        """Drags the left fader from -12 dB down by steps, as a hand does."""
        self.screen.point_into(self.window, LEFT_FADER_X, FADER_AT_MINUS_12)
        self.screen.button(1, True)
        for y in range(FADER_AT_MINUS_12 + 8, FADER_AT_MINUS_12 + 60, 8):
            self.screen.point_into(self.window, LEFT_FADER_X, y)
            time.sleep(0.03)
        self.screen.button(1, False)

    def looks_disconnected(self):
        regions = self.regions()
        return all(difference(regions[name], self.disconnected[name]) < 3 for name in PLACES)

    def close(self):
        end_panel(self.app, self.screen)
        if self.own_desktop:
            self.desktop.close()
