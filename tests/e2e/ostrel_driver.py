"""Drives the real panel binary from outside: start it on the simulated interface, find its window,
click, read its settings file and the simulator's log, take screenshots."""

import ctypes
import os
import re
import subprocess
import tempfile
import time
import xml.etree.ElementTree as ElementTree

TITLE = "Ostrel v1.1.0.0"


def wait_until(condition, timeout=10.0, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


class Session:
    """A private home for one or more runs of the panel: settings, runtime dir, simulator log and FIFO."""

    def __init__(self, binary, plugged=True):
        self.binary = binary
        self.root = tempfile.mkdtemp(prefix="ostrel-e2e-")
        self.config = os.path.join(self.root, "config")
        self.runtime = os.path.join(self.root, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.log = os.path.join(self.root, "sim.log")
        self.fifo = os.path.join(self.root, "sim.fifo")
        self.env = dict(os.environ,
                        XDG_CONFIG_HOME=self.config,
                        XDG_RUNTIME_DIR=self.runtime,
                        HOME=self.root,
                        OSTREL_PLATFORM="simulated",
                        OSTREL_SIM_LOG=self.log,
                        OSTREL_SIM_CONTROL=self.fifo,
                        OSTREL_SIM_PLUGGED="1" if plugged else "0")

    @property
    def settings_file(self):
        return os.path.join(self.config, "Ostrel", "Ostrel.settings")

    def start(self, *arguments):
        return subprocess.Popen([self.binary, *arguments], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def run(self, *arguments, timeout=20):
        return subprocess.run([self.binary, *arguments], env=self.env, capture_output=True, timeout=timeout)

    def settings(self):
        if not os.path.exists(self.settings_file):
            return None
        root = ElementTree.parse(self.settings_file).getroot()
        return {value.get("name"): value.get("val") for value in root.iter("VALUE")}

    def command(self, line):
        with open(self.fifo, "w") as fifo:
            fifo.write(line + "\n")

    def log_events(self):
        """(milliseconds, event, arguments) for every line of the simulator's log so far."""
        if not os.path.exists(self.log):
            return []
        events = []
        with open(self.log) as log:
            for line in log:
                parts = line.split()
                if len(parts) >= 2:
                    events.append((int(parts[0]), parts[1], parts[2:]))
        return events


def find_window(title=TITLE, timeout=15.0):
    def search():
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$"],
                                capture_output=True, text=True)
        ids = result.stdout.split()
        return ids[0] if ids else None
    return wait_until(search, timeout, what=f"window '{title}'")


def geometry(window):
    """(x, y, width, height) of the window on the screen."""
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, check=True).stdout
    value = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
    return value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")


def click(window, x, y):
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"], check=True)


def screenshot(path, window="root"):
    subprocess.run(["import", "-window", window, path], check=True)


def pixel(path, x, y):
    out = subprocess.run(["convert", path, "-format", f"%[pixel:p{{{x},{y}}}]", "info:-"],
                         capture_output=True, text=True, check=True).stdout
    numbers = [float(n) for n in re.findall(r"[\d.]+", out)[:3]]
    if "%" in out:
        numbers = [n * 2.55 for n in numbers]
    return tuple(int(round(n)) for n in numbers)


def close_window(window):
    """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(None)
    event = Event()
    event.message.type = 33  # ClientMessage
    event.message.window = int(window)
    event.message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.message.data[1] = 0
    x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)
