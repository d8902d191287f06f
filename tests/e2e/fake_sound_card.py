"""The interface's sound card on a test's PipeWire desktop: tests/tools/fake_sound_card.c, a client that
exports a device object with the profiles "off", a duplex one and "pro-audio", as WirePlumber exports an
ALSA card's, and makes the sink and source of the active one. Its output says each profile it is set to."""

import os
import subprocess
import threading

from ostrel_driver import wait_until

NAME = "alsa_card.usb-Telv_Audio_GmbH_Ostrel-00"
DUPLEX = "output:analog-stereo+input:analog-stereo"
PRO = "pro-audio"
PRO_SINK = "alsa_output.usb-Telv_Audio_GmbH_Ostrel-00.pro-output-0"


class FakeSoundCard:
    def __init__(self, binary, desktop, usb_devpath, profile):
        """The card of the USB device at usb_devpath, on that profile until something sets another."""
        port = usb_devpath.rsplit("/", 1)[-1]
        program = os.path.join(os.path.dirname(os.path.abspath(binary)), "tests", "ostrel_fake_sound_card")
        self.process = subprocess.Popen([program, f"{usb_devpath}/{port}:1.0/sound/card1", profile], env=desktop.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
        self.lock = threading.Lock()
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        wait_until(lambda: any(line.startswith("ready") for line in self.output()), 5, what="the sound card in PipeWire")

    def _read(self):
        for line in self.process.stdout:
            with self.lock:
                self.lines.append(line.strip())

    def output(self):
        with self.lock:
            return list(self.lines)

    def profiles_set(self):
        """Each profile it was set to, in order."""
        return [line.split(" ", 1)[1] for line in self.output() if line.startswith("profile ")]

    def close(self):
        self.process.terminate()
        self.process.wait(5)
        self.reader.join(5)
