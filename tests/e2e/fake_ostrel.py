"""The faked Ostrel for the panel on its Linux backend, for the tests, benchmarks and scenarios alike: udev
devices and events from umockdev (the process runs under umockdev-wrapper, run_under_umockdev(), and a
panel it starts with `environment` sees the testbed), and a hidraw node that is a pseudo-terminal of our
own. umockdev's own emulated nodes are byte streams too, but ones this process cannot hang up; ours cuts
the panel's writes into 17-byte reports (report id 0 and 16 bytes), answers each status request with a
32-byte status report, and hangs up on an unplug as hidraw does."""

import os
import select
import threading
import time
import tty

import gi

gi.require_version("UMockdev", "1.0")
from gi.repository import UMockdev  # noqa: E402

VENDOR_ID = 0x7E1A
PRODUCT_ID = 0x0A01
DESCRIPTOR = bytes([0x06, 0xC0, 0xFF, 0x0A, 0x00, 0x0C, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
                    0x95, 0x20, 0x09, 0x01, 0x81, 0x02, 0x95, 0x10, 0x09, 0x02, 0x91, 0x02, 0xC0])
FRAME = 17
_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "host", "linux", "tsan.supp")


def under_umockdev():
    return "libumockdev-preload" in os.environ.get("LD_PRELOAD", "")


def run_under_umockdev(command):
    """Runs the command in place of this process under umockdev-wrapper, whose preloaded library the testbed
    needs (it reads the faked /sys through it) and the panels this process starts inherit."""
    # umockdev's library is preloaded ahead of a sanitizer build's runtime, which is fine for what it wraps.
    os.environ["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    os.environ["TSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("TSAN_OPTIONS"), "suppressions=" + _SUPPRESSIONS]))
    os.execvp("umockdev-wrapper", ["umockdev-wrapper", *command])


class FakeOstrel:
    def __init__(self, beside=None):
        """A second interface is made beside a first: in its testbed, with ports and nodes of its own."""
        self.testbed = beside.testbed if beside is not None else UMockdev.Testbed.new()
        self.root = self.testbed.get_root_dir()
        # The testbed names itself to this process's C environment only; a child needs it passed on.
        self.environment = {"UMOCKDEV_DIR": self.root}
        os.makedirs(os.path.join(self.root, "dev"), exist_ok=True)
        self.lock = threading.Lock()
        self.reports = []  # (time.monotonic(), bytes without the report id)
        self.settings = [0, 0, 0]
        self.paths = []
        self.usb_devpath = None
        self.node = None
        self.master = self.keeper = None
        self.responder = None
        self.number = 0 if beside is None else beside.number + 10

    def plug(self, access=True):
        """Adds the USB device, its interface, HID device and hidraw node; umockdev sends their add events."""
        # A port of its own each time: umockdev keeps a removed device's bus link, which a second device of
        # that name would collide with.
        port = f"1-{self.number + 1}"
        usb = self.testbed.add_device("usb", "usb1/" + port, None,
                                      ["idVendor", f"{VENDOR_ID:04x}", "idProduct", f"{PRODUCT_ID:04x}",
                                       "manufacturer", "Telv Audio GmbH", "product", "Ostrel"],
                                      ["DEVTYPE", "usb_device"])
        # As udev names it: where PipeWire places the interface's sound card below (its device.sysfs.path).
        self.usb_devpath = usb[len("/sys"):]
        interface = self.testbed.add_device("usb", port + ":1.0", usb, [], ["DEVTYPE", "usb_interface"])
        self.node = f"/dev/hidraw{self.number}"
        path = self.root + self.node
        if access:
            self.master, self.keeper = os.openpty()
            tty.setraw(self.keeper)
            os.symlink(os.ttyname(self.keeper), path)
            self.stopping = threading.Event()
            self.responder = threading.Thread(target=self._respond, args=(self.master, self.stopping), daemon=True)
            self.responder.start()
        else:
            with open(path, "w"):
                pass
            os.chmod(path, 0)
        hid = self.testbed.add_device("hid", f"0003:{VENDOR_ID:04X}:{PRODUCT_ID:04X}.{self.number + 1:04X}", interface, [],
                                      ["HID_ID", f"0003:0000{VENDOR_ID:04X}:0000{PRODUCT_ID:04X}",
                                       "HID_NAME", "Telv Audio GmbH Ostrel"])
        self.testbed.set_attribute_binary(hid, "report_descriptor", DESCRIPTOR)
        hidraw = self.testbed.add_device("hidraw", f"hidraw/hidraw{self.number}", hid,
                                         ["dev", f"244:{self.number}"], ["DEVNAME", self.node])
        self.paths = [hidraw, hid, interface, usb]
        self.number += 1

    def unplug(self):
        """As the kernel does it: the node hangs up, then each device's remove event, children first."""
        if self.master is not None:
            self.stopping.set()
            self.responder.join()
            os.close(self.master)
            os.close(self.keeper)
            self.master = self.keeper = self.responder = None
        for path in self.paths:
            self.testbed.uevent(path, "remove")
        self.testbed.remove_device(self.paths[-1])
        os.unlink(self.root + self.node)
        self.paths = []

    def send(self, data):
        with self.lock:
            os.write(self.master, bytes(data))

    def received(self):
        with self.lock:
            return list(self.reports)

    def received_starting(self, prefix, start=0):
        """(time, report) of the reports from the start-th on that begin with these bytes."""
        return [(at, report) for at, report in self.received()[start:] if report[:len(prefix)] == bytes(prefix)]

    def _respond(self, master, stopping):
        pending = b""
        while not stopping.is_set():
            if not select.select([master], [], [], 0.02)[0]:
                continue
            try:
                chunk = os.read(master, 256)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            while len(pending) >= FRAME:
                report, pending = pending[1:FRAME], pending[FRAME:]
                with self.lock:
                    self.reports.append((time.monotonic(), report))
                    if report[:2] == b"\x11\x50":
                        self.settings = list(report[2:5])
                    if report[:2] == b"\x00\x51":
                        os.write(master, bytes(8) + bytes(self.settings) + bytes(21))
