"""Drives the real panel binary from outside: start it on the simulated interface, find its window,
click, read its settings file and the simulator's log, take screenshots."""

import contextlib
import ctypes
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import time
import xml.etree.ElementTree as ElementTree

from e2e_runner import after_success


def project_version():
    """The version in the top CMakeLists.txt's project(), which the build gives the panel."""
    cmake = pathlib.Path(__file__).resolve().parents[2] / "CMakeLists.txt"
    return re.search(r"^project\(Ostrel VERSION (\S+)", cmake.read_text(encoding="utf-8"), re.MULTILINE).group(1)


# As the panel shows it: the project's version with a fourth part.
TITLE = f"Ostrel v{project_version()}.0"

# Every wait and every upper bound on a delay is widened by this factor, which the build sets for a
# loaded machine and more for the sanitizers; lower bounds are what the panel promises and stay as they are.
SLACK = max(1.0, float(os.environ.get("OSTREL_TEST_TIME_SLACK", "1")))


def latest(milliseconds):
    """An upper bound on a delay, widened in slower builds."""
    return milliseconds * SLACK


def wait_until(condition, timeout=10.0, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout * SLACK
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
        # A run makes a hundred of these: they go once everything has passed, or /tmp fills run after run.
        after_success(lambda: shutil.rmtree(self.root, ignore_errors=True))
        # JUCE's user application data folder is ~/.config whatever XDG_CONFIG_HOME says: point both there.
        self.config = os.path.join(self.root, ".config")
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
        hold_window_manager_atoms()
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


def unprivileged(session, uid=65534):
    """Makes the session's folders another user's and returns the command prefix that runs as that
    user; nothing when the test cannot change users (it then runs as itself)."""
    if os.geteuid() != 0:
        return None
    for folder, _, files in os.walk(session.root):
        for name in [folder] + [os.path.join(folder, f) for f in files]:
            os.chown(name, uid, uid)
    return ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups"]


def start_as(session, prefix, *arguments, stderr=subprocess.DEVNULL):
    hold_window_manager_atoms()
    return subprocess.Popen((prefix or []) + [session.binary, *arguments], env=session.env,
                            stdout=subprocess.DEVNULL, stderr=stderr)


_atom_holders = {}


def hold_window_manager_atoms():
    """Creates the atoms of the close protocol and keeps them alive, once for each X display. JUCE looks
    them up only if they already exist when it starts; a window manager always has them, a bare Xvfb not,
    and it drops every atom when its last client disconnects. Without them the panel never gets
    WM_DELETE_WINDOW."""
    name = os.environ.get("DISPLAY")
    if not name or name in _atom_holders:
        return
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        return
    for atom in (b"WM_PROTOCOLS", b"WM_DELETE_WINDOW", b"WM_TAKE_FOCUS", b"_NET_WM_PING"):
        x11.XInternAtom(display, atom, 0)
    x11.XSync(display, 0)
    _atom_holders[name] = display


def visible_windows(pid):
    """How many windows of the process can be seen: its own, and each open menu."""
    listing = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True, text=True)
    return len(listing.stdout.split())


def open_menu(window, x, y):
    """Clicks a name of the window's menu strip and waits until its menu shows: keys sent before then would
    go to the window itself, and a loaded machine can take seconds to show it."""
    pid = subprocess.run(["xdotool", "getwindowpid", window], capture_output=True, text=True, check=True).stdout.strip()
    before = visible_windows(pid)
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"], check=True)
    wait_until(lambda: visible_windows(pid) > before, 5, what="the menu to open")


def find_window(title=TITLE, timeout=15.0, settle=0.3, process=None):
    """The visible window with this title, once the same one has been the only match for `settle`
    seconds: while it starts, the panel may show a window with its title that it then replaces.
    Given the panel's process, fails at once if it ends first."""
    found = {}

    def search():
        if process is not None and process.poll() is not None:
            raise AssertionError(f"the panel ended with code {process.returncode} before showing '{title}' "
                                 "(code 0: it handed over to an Ostrel already running on this machine)")
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$"],
                                capture_output=True, text=True)
        ids = result.stdout.split()
        if len(ids) != 1:
            found.clear()
            return None
        if found.get("id") != ids[0]:
            found.update(id=ids[0], since=time.monotonic())
        return ids[0] if time.monotonic() - found["since"] >= settle else None
    return wait_until(search, timeout, what=f"one window '{title}'")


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


# Where the panel's controls are in the main window at its default size (268 × 411 below the 24 px
# menu strip): (x, y, width, height) in window coordinates.
MENU_STRIP = 24
PLACES = {name: (x, y + MENU_STRIP, w, h) for name, (x, y, w, h) in {
    "line": (24, 96, 64, 29),
    "mic": (24, 134, 34, 29),
    "phantom": (59, 134, 29, 29),
    "hiz": (24, 171, 64, 29),
    "michiz": (24, 209, 64, 29),
    "mute": (150, 363, 55, 29),
    "sample_rate": (29, 306, 55, 25),
}.items()}

INPUT_BUTTONS = ("line", "mic", "hiz", "michiz")

CONTROL_REPORT = ["11", "50"]
STATUS_REQUEST = ["00", "51"]


def centre(name):
    x, y, w, h = PLACES[name]
    return x + w // 2, y + h // 2


def crop(window, x, y, width, height, path):
    subprocess.run(["import", "-window", window, "-crop", f"{width}x{height}+{x}+{y}", "+repage", path], check=True)


def is_report(event, prefix):
    """Whether a log event is a hid-out report whose bytes begin with prefix (a list of hex pairs)."""
    return event[1] == "hid-out" and event[2][:len(prefix)] == prefix


def wait_for_event(session, accept, start=0, timeout=5.0, what="a log line"):
    """Waits for the first log event from index start on that accept() takes; returns (index, event)."""
    def search():
        events = session.log_events()
        for index in range(start, len(events)):
            if accept(events[index]):
                return index, events[index]
        return None
    return wait_until(search, timeout, interval=0.005, what=what)


def log_origin(session, samples=5):
    """time.monotonic() of the log's zero: the latest (write time - logged time) over a few 'wake'
    commands, which the simulator logs as soon as it handles them (within a millisecond or two)."""
    best = None
    for _ in range(samples):
        start = len(session.log_events())
        written = time.monotonic()
        session.command("wake")
        _, (ms, _, _) = wait_for_event(session, lambda e: e[1] == "wake", start, what="the wake line")
        estimate = written - ms / 1000.0
        best = estimate if best is None else max(best, estimate)
        time.sleep(0.02)
    return best


class _XConnection:
    """A connection of our own to the X server (self.x11, self.display), closed at the end of a with block."""

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


class Screen(_XConnection):
    """One connection to the X server that reads windows' pixels (fast enough to poll every few ms) and
    clicks through XTEST, as xdotool does, without a process start per click."""

    class _Image(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                    ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                    ("bits_per_pixel", ctypes.c_int)]

    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XGetImage.restype = ctypes.POINTER(Screen._Image)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                                   ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtest = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                    ctypes.c_ulong]
        self.xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")
        # Xlib's default handler ends the process; a window that has gone away should raise instead.
        self.errors = []
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._handler = handler_type(lambda display, event: self.errors.append(event) or 0)
        self.x11.XSetErrorHandler.argtypes = [handler_type]
        self.x11.XSetErrorHandler(self._handler)

    def click(self, window, x, y):
        """Clicks button 1 at (x, y) in the window; returns time.monotonic() once the server has the
        release, which is when a button acts."""
        root_x, root_y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x11.XTranslateCoordinates(self.display, int(window), self.x11.XDefaultRootWindow(self.display), x, y,
                                       ctypes.byref(root_x), ctypes.byref(root_y), ctypes.byref(child))
        self.xtest.XTestFakeMotionEvent(self.display, -1, root_x.value, root_y.value, 0)
        self.x11.XSync(self.display, 0)
        time.sleep(0.02)
        self.xtest.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.x11.XSync(self.display, 0)
        # Held briefly, as a finger does: the panel sees a press and then a release, never both at once.
        time.sleep(0.05)
        self.xtest.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XSync(self.display, 0)
        return time.monotonic()

    def region(self, window, x, y, width, height):
        """Rows of (r, g, b) of a window's region, as drawn now."""
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        self.errors.clear()
        image = self.x11.XGetImage(self.display, int(window), x, y, width, height, all_planes, z_pixmap)
        if not image or self.errors:
            raise RuntimeError(f"cannot read {width}x{height}+{x}+{y} of window {window}")
        try:
            info = image.contents
            if info.bits_per_pixel != 32:
                raise RuntimeError(f"unexpected {info.bits_per_pixel} bits per pixel")
            rows = []
            for row in range(height):
                base = row * info.bytes_per_line
                rows.append([(info.data[base + 4 * col + 2], info.data[base + 4 * col + 1], info.data[base + 4 * col])
                             for col in range(width)])
            return rows
        finally:
            self.x11.XFree(image.contents.data)
            self.x11.XFree(image)

    def pixel(self, window, x, y):
        return self.region(window, x, y, 1, 1)[0][0]

    def place(self, window, name):
        return self.region(window, *PLACES[name])


def mean_colour(rows):
    pixels = [p for row in rows for p in row]
    return tuple(sum(p[i] for p in pixels) / len(pixels) for i in range(3))


def difference(rows, other):
    """Mean absolute difference per channel between two regions of the same size."""
    total = count = 0
    for row, other_row in zip(rows, other):
        for p, q in zip(row, other_row):
            total += sum(abs(a - b) for a, b in zip(p, q))
            count += 3
    return total / count if count else 0.0


def settled_places(screen, window):
    """Every place of the window once it is painted and two looks half a second apart agree: a sanitizer
    build on a busy machine may show its window, or a change, a while before it has painted it, and a
    window not yet painted is one flat colour for seconds on end."""
    looks = []

    def painted(places):
        return all(len({pixel for row in rows for pixel in row}) > 1 for rows in places.values())

    def settled():
        looks.append({name: screen.place(window, name) for name in PLACES})
        return looks[-1] if len(looks) > 1 and looks[-1] == looks[-2] and painted(looks[-1]) else None
    return wait_until(settled, 5, interval=0.5, what="the window's look to settle")


def is_lit(rows):
    """Whether a button's region shows the lit artwork: coloured (green inputs, orange +48V), where the
    unlit buttons and the background are grey."""
    colour = mean_colour(rows)
    return max(colour) - min(colour) > 40


def wait_for_lit(screen, window, names, timeout=3.0):
    """Waits until exactly these of the input and +48V buttons show lit."""
    def shown():
        return all(is_lit(screen.place(window, name)) == (name in names) for name in INPUT_BUTTONS + ("phantom",))
    wait_until(shown, timeout, what=f"exactly {names or 'no button'} lit")


def end_panel(app, screen):
    """Kills the panel if it still runs, waits for it to end, and closes the screen's connection."""
    if app is not None and app.poll() is None:
        app.kill()
    if app is not None:
        stop_process(app)
    screen.close()


def stop_process(process, timeout=10):
    """Waits for the process to end; kills it if it does not. Returns its exit code."""
    try:
        return process.wait(latest(timeout))
    except subprocess.TimeoutExpired:
        process.kill()
        return process.wait()
    finally:
        for stream in (process.stdout, process.stderr):
            if stream:
                stream.close()


def end_process(process):
    """Asks the process to end, and kills it if it does not."""
    process.terminate()
    stop_process(process)


def _set_environment(name, value):
    if value is None:
        os.environ.pop(name, None)
    else:
        os.environ[name] = value


class WindowManager:
    """openbox on the current display for the time of a with block: it decorates windows, honours
    their size hints and lets a script resize them (Alt + right-button drag)."""

    def __enter__(self):
        # What a set-up that fails halfway has started is ended at once: the with block's exit never
        # runs then.
        with contextlib.ExitStack() as undo:
            # Ready once its start-up command has run, not once it claims the screen: openbox 3.6 can read
            # a window's map request while it starts and then not handle it until some other X event
            # comes, so a window mapped in that time stays unmapped for good on an otherwise quiet display.
            self.folder = tempfile.mkdtemp(prefix="ostrel-openbox-")
            undo.callback(shutil.rmtree, self.folder, ignore_errors=True)
            running = os.path.join(self.folder, "running")
            self.process = subprocess.Popen(["openbox", "--sm-disable", "--startup", "touch " + running],
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            undo.callback(end_process, self.process)
            wait_until(lambda: os.path.exists(running), timeout=10, what="openbox to manage the screen")
            self._undo = undo.pop_all()
        return self

    def __exit__(self, *_):
        self._undo.close()


class WindowTree(_XConnection):
    """One connection to the X server that lists, fast enough to sample every few milliseconds, the
    windows of a process that can be seen: mapped, with every ancestor mapped."""

    class _Attributes(ctypes.Structure):
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                    ("root", ctypes.c_ulong), ("class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                    ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                    ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                    ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                    ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                    ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                    ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]

    IS_VIEWABLE = 2

    def __init__(self):
        x11 = self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                   ctypes.POINTER(ctypes.c_uint)]
        x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(WindowTree._Attributes)]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                           ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                           ctypes.POINTER(ctypes.c_void_p)]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")
        # Windows come and go while the tree is walked: an error for one that has gone is no failure.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._handler = handler_type(lambda display, event: 0)
        x11.XSetErrorHandler.argtypes = [handler_type]
        x11.XSetErrorHandler(self._handler)
        self.pid_atom = x11.XInternAtom(self.display, b"_NET_WM_PID", 0)
        self.name_atom = x11.XInternAtom(self.display, b"_NET_WM_NAME", 0)
        self.legacy_name_atom = x11.XInternAtom(self.display, b"WM_NAME", 0)
        self.root = x11.XDefaultRootWindow(self.display)

    def _children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x11.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return []
        result = [children[i] for i in range(count.value)]
        if children:
            self.x11.XFree(children)
        return result

    def _viewable(self, window):
        attributes = WindowTree._Attributes()
        return bool(self.x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))) and \
            attributes.map_state == WindowTree.IS_VIEWABLE

    def _pid(self, window):
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, remaining, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        cardinal = 6
        if self.x11.XGetWindowProperty(self.display, window, self.pid_atom, 0, 1, 0, cardinal,
                                       ctypes.byref(actual_type), ctypes.byref(actual_format), ctypes.byref(count),
                                       ctypes.byref(remaining), ctypes.byref(data)) != 0 or not data.value:
            return None
        pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0] if count.value else None
        self.x11.XFree(data)
        return pid

    def _title(self, window):
        """_NET_WM_NAME, or WM_NAME where there is none."""
        for atom in (self.name_atom, self.legacy_name_atom):
            actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
            count, remaining, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
            any_type = 0
            if self.x11.XGetWindowProperty(self.display, window, atom, 0, 256, 0, any_type,
                                           ctypes.byref(actual_type), ctypes.byref(actual_format),
                                           ctypes.byref(count), ctypes.byref(remaining), ctypes.byref(data)) != 0:
                continue
            if data.value:
                title = ctypes.string_at(data.value, count.value).decode("utf-8", "replace")
                self.x11.XFree(data)
                if title:
                    return title
        return ""

    def viewable(self, pid):
        """[(window, title)] of the process's windows that can be seen now."""
        found, pending = [], [self.root]
        while pending:
            for child in self._children(pending.pop()):
                if not self._viewable(child):
                    continue
                if self._pid(child) == pid:
                    found.append((child, self._title(child)))
                pending.append(child)
        return found


def size_hints(window):
    """WM_NORMAL_HINTS of a window as xprop reads them: {what: (a, b)}, e.g. 'minimum size': (208, 343)
    and 'minimum aspect ratio': (268, 412)."""
    out = subprocess.run(["xprop", "-id", str(window), "WM_NORMAL_HINTS"], capture_output=True, text=True).stdout
    hints = {}
    for line in out.splitlines():
        match = re.match(r"\s*(?:program|user) specified (.+?):\s*(-?\d+)\s*(?:by|/)\s*(-?\d+)", line)
        if match:
            hints[match.group(1)] = (int(match.group(2)), int(match.group(3)))
    return hints


def window_state(window):
    """The atoms in a window's _NET_WM_STATE."""
    out = subprocess.run(["xprop", "-id", str(window), "_NET_WM_STATE"], capture_output=True, text=True).stdout
    return set(re.findall(r"_NET_WM_STATE_\w+", out))


def frame_drag(window, start, end):
    """Drags with Alt and the right mouse button from start to end (screen points), openbox's resize:
    from near a corner it moves that corner."""
    subprocess.run(["xdotool", "mousemove", str(start[0]), str(start[1]), "keydown", "alt", "mousedown", "3",
                    "sleep", "0.1", "mousemove", str((start[0] + end[0]) // 2), str((start[1] + end[1]) // 2),
                    "sleep", "0.1", "mousemove", str(end[0]), str(end[1]), "sleep", "0.2",
                    "mouseup", "3", "keyup", "alt"], check=True)


class TwoMonitors:
    """An X server of its own for the time of a with block, with DISPLAY pointing at it: one screen
    shown as two monitors side by side, LEFT (the main one) and RIGHT, smaller and to its right.
    JUCE finds the monitors through Xinerama, which the server answers from its RandR monitors; under
    a window manager JUCE reads RandR's outputs instead, and Xvfb has only one, so JUCE sees two
    displays on the bare server only."""

    LEFT = (0, 0, 1280, 1024)
    RIGHT = (1280, 0, 1024, 768)

    def __enter__(self):
        with contextlib.ExitStack() as undo:
            read, write = os.pipe()
            # Without -noreset the server forgets the monitors as soon as xrandr, its only client, leaves.
            self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-noreset", "-nolisten", "tcp",
                                            "-screen", "0", "2304x1024x24"], pass_fds=(write,),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            undo.callback(end_process, self.server)
            os.close(write)
            with os.fdopen(read) as announced:
                number = announced.readline().strip()
            if not number:
                raise AssertionError("Xvfb did not start")
            undo.callback(_set_environment, "DISPLAY", os.environ.get("DISPLAY"))
            os.environ["DISPLAY"] = ":" + number
            # The first monitor holds the screen's one output, so that RandR keeps no whole-screen monitor.
            for name, (x, y, width, height), output in (("LEFT", self.LEFT, "screen"), ("RIGHT", self.RIGHT, "none")):
                subprocess.run(["xrandr", "--setmonitor", name, f"{width}/{width // 4}x{height}/{height // 4}+{x}+{y}",
                                output], check=True, stdout=subprocess.DEVNULL)
            self._undo = undo.pop_all()
        return self

    def __exit__(self, *_):
        self._undo.close()
