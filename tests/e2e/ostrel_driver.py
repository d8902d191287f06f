"""Drives the real panel binary from outside: start it on the simulated interface, find its window,
click, read its settings file and the simulator's log, take screenshots."""

import atexit
import contextlib
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import time
import xml.etree.ElementTree as ElementTree

from x11 import Display


def project_version():
    """The version in the top CMakeLists.txt's project(), which the build gives the panel."""
    cmake = pathlib.Path(__file__).resolve().parents[2] / "CMakeLists.txt"
    return re.search(r"^project\(Ostrel VERSION (\S+)", cmake.read_text(encoding="utf-8"), re.MULTILINE).group(1)


# As the panel shows it: the project's version with a fourth part.
TITLE = f"Ostrel v{project_version()}.0"

# Every wait and every upper bound on a delay is widened by this factor, which the build sets for a
# loaded machine and more for the sanitizers; lower bounds are what the panel promises and stay as they are.
SLACK = max(1.0, float(os.environ.get("OSTREL_TEST_TIME_SLACK", "1")))


def latest(bound):
    """An upper bound on a delay (seconds or milliseconds alike), widened in slower builds."""
    return bound * SLACK


def wait_until(condition, timeout=10.0, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout * SLACK
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


class Session:
    """A private home for one or more runs of the panel: settings, runtime dir, simulator log and FIFO, and
    a session bus of its own at $XDG_RUNTIME_DIR/bus, where a desktop has it (none with bus=False)."""

    def __init__(self, binary, plugged=True, bus=True):
        self.binary = binary
        # In /tmp itself, not under a folder only this user may enter: some tests run the panel as another user.
        self.root = tempfile.mkdtemp(prefix="ostrel-e2e-")
        self.processes = []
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
        # The panel finds the bus where a desktop keeps it, not through an address from the outside.
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.bus = None
        if bus:
            socket_path = os.path.join(self.runtime, "bus")
            self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                         "--address=unix:path=" + socket_path],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(lambda: os.path.exists(socket_path), what="the session's bus")
            # Benches and scenarios run sessions outside pytest and end only their panels: a bus left
            # running outlived every such script.
            atexit.register(end_process, self.bus)

    @property
    def bus_env(self):
        """The environment of a bus client (busctl --user, dbus-send) on this session's bus."""
        return dict(self.env, DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.runtime, "bus"))

    @property
    def settings_file(self):
        return os.path.join(self.config, "Ostrel", "Ostrel.settings")

    def start(self, *arguments, prefix=()):
        """Starts the panel (after the command prefix, if any). What it writes on standard error goes to a
        file of the session's (written(process) reads it): a pipe would give it up only once the panel
        ended, and a full one would stop the panel in its next write."""
        hold_window_manager_atoms()
        with open(os.path.join(self.root, "panel%d.stderr" % len(self.processes)), "wb") as errors:
            process = subprocess.Popen([*prefix, self.binary, *arguments], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=errors)
        process.errors = errors.name
        return self.started(process)

    def started(self, process):
        """Notes a panel started in this session, which close() ends if it still runs. Start it after
        hold_window_manager_atoms(), or it may never take a close."""
        self.processes.append(process)
        return process

    def close(self, remove=True):
        """Ends every panel of the session that still runs; removes its folder if asked."""
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            stop_process(process)
        if self.bus is not None:
            end_process(self.bus)
        if remove:
            shutil.rmtree(self.root, ignore_errors=True)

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
    return session.started(subprocess.Popen((prefix or []) + [session.binary, *arguments], env=session.env,
                                            stdout=subprocess.DEVNULL, stderr=stderr))


_atom_holders = {}


def hold_window_manager_atoms():
    """Creates the atoms of the close protocol and keeps them alive, once for each X display. JUCE looks
    them up only if they already exist when it starts; a window manager always has them, a bare Xvfb not,
    and it drops every atom when its last client disconnects. Without them the panel never gets
    WM_DELETE_WINDOW: held once the panel had been started, they came too late for a panel that looked
    first (4 of 6 closes lost on a bare Xvfb of a script's own)."""
    name = os.environ.get("DISPLAY")
    if not name or name in _atom_holders:
        return
    try:
        display = Display()
    except RuntimeError:
        return
    for atom in ("WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"):
        display.atom(atom)
    _atom_holders[name] = display


def release_window_manager_atoms():
    """Closes what hold_window_manager_atoms() keeps for the current display, before its server ends: a
    later server may get the same display number."""
    display = _atom_holders.pop(os.environ.get("DISPLAY"), None)
    if display is not None:
        display.close()


def visible_windows(pid):
    """How many windows of the process can be seen: its own, and each open menu."""
    with Display() as display:
        return len(display.viewable(pid=pid))


def open_menu(window, x, y):
    """Clicks a name of the window's menu strip and waits until its menu shows: keys sent before then would
    go to the window itself, and a loaded machine can take seconds to show it."""
    with Display() as display:
        pid = display.pid(window)
        before = len(display.viewable(pid=pid))
        display.watch(window)
        display.click(window, x, y)

        def opened():
            display.happenings()  # read as they come, so that their times are right to a poll's interval
            return len(display.viewable(pid=pid)) > before
        try:
            wait_until(opened, 5, what="the menu to open")
        except AssertionError:
            # Whether a menu window mapped at all and went again, where the focus and the pointer were.
            raise AssertionError(f"timed out waiting for the menu to open: window {window}, {before} windows of the "
                                 f"panel's before the click, then {display.happenings()}; "
                                 f"{input_state(display, pid)}") from None


def input_state(display, pid):
    """Where the keys go and which windows of the process show, for a failure's message."""
    return f"focus on {display.focus()}, the panel's windows {[window for window, _ in display.viewable(pid=pid)]}"


def written(process):
    """What a panel that Session.start started has written on standard error so far."""
    with open(process.errors, "rb") as errors:
        return errors.read().decode(errors="replace")


def last_words(process, lines=40):
    """The end of what a process wrote to its error stream, if it was kept: a sanitizer's report is there,
    and a test that only gave the exit code or a timeout would hide it. A pipe is read only once the
    process has ended; a file at any time."""
    if hasattr(process, "errors"):
        text = written(process)
    elif process.stderr is not None and not process.stderr.closed and process.poll() is not None:
        text = process.stderr.read().decode(errors="replace")
    else:
        return ""
    written_lines = text.splitlines()
    # A sanitizer's report names both sides of a race at its start; its end only says where they met.
    start = next((n for n, line in enumerate(written_lines) if line.startswith("WARNING: ThreadSanitizer")
                  or "ERROR: AddressSanitizer" in line or "runtime error:" in line), None)
    end = written_lines[start:start + 120] if start is not None else written_lines[-lines:]
    return "; it wrote:\n" + "\n".join(end) if end else ""


def find_window(title=TITLE, timeout=15.0, settle=0.3, process=None):
    """The visible window with this title, once the same one has been the only match for `settle`
    seconds: while it starts, the panel may show a window with its title that it then replaces.
    Given the panel's process, fails at once if it ends first."""
    found = {}

    def search(display):
        if process is not None and process.poll() is not None:
            raise AssertionError(f"the panel ended with code {process.returncode} before showing '{title}' "
                                 "(code 0: it handed over to an Ostrel already running on this machine)"
                                 + last_words(process))
        ids = [window for window, _ in display.viewable(title=title)]
        if len(ids) != 1:
            found.clear()
            return None
        if found.get("id") != ids[0]:
            found.update(id=ids[0], since=time.monotonic())
        return ids[0] if time.monotonic() - found["since"] >= settle else None
    with Display() as display:
        try:
            return wait_until(lambda: search(display), timeout, what=f"one window '{title}'")
        except AssertionError as failure:
            if process is None or process.poll() is not None:
                raise
            raise AssertionError(f"{failure} (the panel still runs; {titled_windows(display, title)})"
                                 f"{last_words(process)}{stacks(process)}") from None


def titled_windows(display, title):
    """What the X server holds under a title, shown or not, and whether a window manager owns the screen:
    for a window that never showed, whether it was never made, never mapped or is one of two."""
    found, pending = [], [display.root]
    while pending:
        for child in display.children(pending.pop()):
            pending.append(child)
            if display.title(child) == title:
                shown = "viewable" if display.is_viewable(child) else "not viewable"
                found.append(f"0x{child:x} of pid {display.pid(child)}, {shown}")
    owner = display.selection_owner("WM_S0")
    manager = "a window manager" if owner not in (None, 0) and getattr(owner, "id", owner) else "no window manager"
    return f"windows with that title: {'; '.join(found) or 'none'}; {manager} owns the screen"


def stacks(process):
    """Where each thread of a process that still runs is, for a failure's message: what a start that never
    shows its window waits for."""
    try:
        result = subprocess.run(["gdb", "-p", str(process.pid), "-batch", "-ex", "thread apply all bt 25"],
                                capture_output=True, text=True, timeout=latest(60))
    except (OSError, subprocess.TimeoutExpired) as failure:
        return f"; no stacks ({failure})"
    frames = [line for line in result.stdout.splitlines() if line.startswith(("Thread ", "#"))]
    if not frames:  # e.g. where ptrace_scope lets only a parent attach
        return "; no stacks: " + " ".join(result.stderr.split()[-20:])
    return "; its threads:\n" + "\n".join(frames)


def shows(title):
    """Whether a window with this title can be seen."""
    with Display() as display:
        return bool(display.viewable(title=title))


def is_above(upper, lower):
    """Whether the window manager stacks `upper` above `lower`."""
    with Display() as display:
        order = display.stacking()
    return upper in order and lower in order and order.index(upper) > order.index(lower)


def geometry(window):
    """(x, y, width, height) of the window on the screen."""
    with Display() as display:
        return display.geometry(window)


def move_window(window, x, y):
    with Display() as display:
        display.move(window, x, y)


def keys(*names, delay=0.012):
    """Types keys (keysym names: 'Down', 'Return') into whichever window has the focus."""
    with Display() as display:
        display.type_keys(*names, delay=delay)


def screenshot(path, window="root"):
    subprocess.run(["import", "-window", str(window), path], check=True)


def close_window(window):
    """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
    with Display() as display:
        display.ask_to_close(window)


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
    """time.monotonic() of the log's zero: the latest (write time - logged time) over a few 'mark'
    commands, which the simulator logs as soon as it handles them (within a millisecond or two) and
    which change nothing else."""
    best = None
    for _ in range(samples):
        start = len(session.log_events())
        written = time.monotonic()
        session.command("mark")
        _, (ms, _, _) = wait_for_event(session, lambda e: e[1] == "mark", start, what="the mark line")
        estimate = written - ms / 1000.0
        best = estimate if best is None else max(best, estimate)
        time.sleep(0.02)
    return best


class Screen(Display):
    """A connection to the X server that reads the panel's controls as drawn."""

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


def size_hints(window):
    """WM_NORMAL_HINTS of a window: {what: (a, b)}, e.g. 'minimum size': (208, 343) and
    'minimum aspect ratio': (268, 412)."""
    with Display() as display:
        return display.size_hints(window)


def window_state(window):
    """The atoms in a window's _NET_WM_STATE."""
    with Display() as display:
        return display.atoms(window, "_NET_WM_STATE")


def frame_drag(start, end):
    """Drags with Alt and the right mouse button from start to end (screen points), openbox's resize:
    from near a corner it moves that corner."""
    with Display() as display:
        display.point_to(*start)
        display.key("Alt_L", True)
        display.button(3, True)
        time.sleep(0.1)
        display.point_to((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        time.sleep(0.1)
        display.point_to(*end)
        time.sleep(0.2)
        display.button(3, False)
        display.key("Alt_L", False)


class XServer:
    """An Xvfb of its own for the time of a with block, with DISPLAY pointing at it and the atoms of the
    close protocol held (hold_window_manager_atoms)."""

    def __init__(self, size=(1280, 1024), arguments=()):
        self.size, self.arguments = size, list(arguments)

    def __enter__(self):
        # What a set-up that fails halfway has started is ended at once: the with block's exit never runs then.
        with contextlib.ExitStack() as undo:
            read, write = os.pipe()
            # No auto-repeat, as scripts/with-xvfb.sh says why.
            self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-r", *self.arguments,
                                            "-screen", "0", "%dx%dx24" % self.size], pass_fds=(write,),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            undo.callback(end_process, self.server)
            os.close(write)
            with os.fdopen(read) as announced:
                number = announced.readline().strip()
            if not number:
                raise AssertionError("Xvfb did not start")
            self.name = ":" + number
            undo.callback(_set_environment, "DISPLAY", os.environ.get("DISPLAY"))
            os.environ["DISPLAY"] = self.name
            hold_window_manager_atoms()
            undo.callback(release_window_manager_atoms)
            self.ready()
            self._undo = undo.pop_all()
        return self

    def ready(self):
        """What a server of a kind does before it is used."""

    def __exit__(self, *_):
        self._undo.close()


class TwoMonitors(XServer):
    """An X server of its own for the time of a with block, with DISPLAY pointing at it: one screen
    shown as two monitors side by side, LEFT (the main one) and RIGHT, smaller and to its right.
    JUCE finds the monitors through Xinerama, which the server answers from its RandR monitors; under
    a window manager JUCE reads RandR's outputs instead, and Xvfb has only one, so JUCE sees two
    displays on the bare server only."""

    LEFT = (0, 0, 1280, 1024)
    RIGHT = (1280, 0, 1024, 768)

    def __init__(self):
        # Without -noreset the server forgets the monitors as soon as xrandr, its only client, leaves.
        super().__init__((2304, 1024), ["-noreset"])

    def ready(self):
        # The first monitor holds the screen's one output, so that RandR keeps no whole-screen monitor.
        for name, (x, y, width, height), output in (("LEFT", self.LEFT, "screen"), ("RIGHT", self.RIGHT, "none")):
            subprocess.run(["xrandr", "--setmonitor", name, f"{width}/{width // 4}x{height}/{height // 4}+{x}+{y}",
                            output], check=True, stdout=subprocess.DEVNULL)
