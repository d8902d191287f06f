"""The tests' own connection to the X server, through python3-xlib: what windows show and where, their
properties, their pixels, and clicks and keys as XTEST makes them. One request is a round trip of well
under a millisecond, where a tool started for it costs a process start each time, so a test can sample
a window every few milliseconds."""

import time

from Xlib import X, Xatom, XK, Xutil, display, error
from Xlib.ext import xtest
from Xlib.protocol import event

# WM_NORMAL_HINTS' flags (ICCCM 4.1.2.3), named as xprop names them, and how to read each pair.
_HINTS = ((Xutil.PMinSize, "minimum size", lambda h: (h.min_width, h.min_height)),
          (Xutil.PMaxSize, "maximum size", lambda h: (h.max_width, h.max_height)),
          (Xutil.PResizeInc, "resize increment", lambda h: (h.width_inc, h.height_inc)),
          (Xutil.PAspect, "minimum aspect ratio", lambda h: (h.min_aspect.num, h.min_aspect.denum)),
          (Xutil.PAspect, "maximum aspect ratio", lambda h: (h.max_aspect.num, h.max_aspect.denum)),
          (Xutil.PBaseSize, "base size", lambda h: (h.base_width, h.base_height)))


def _ignore(*_):
    """Errors of requests without a reply: a window that went away between two requests (windows come
    and go while a test looks). A request with a reply raises instead, and says so itself."""


class Display:
    """One connection to the X server of DISPLAY, closed at the end of a with block. Windows are ids (int)."""

    def __init__(self):
        try:
            self.display = display.Display()
        except (error.DisplayError, OSError) as failure:
            raise RuntimeError(f"cannot open the X display: {failure}") from failure
        self.display.set_error_handler(_ignore)
        self.root = self.display.screen().root.id

    def close(self):
        if self.display is not None:
            self.display.close()
            self.display = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def atom(self, name):
        return self.display.intern_atom(name)

    def _window(self, window):
        return self.display.create_resource_object("window", window)

    # What windows there are

    def children(self, window):
        try:
            return [child.id for child in self._window(window).query_tree().children]
        except error.XError:
            return []

    def is_viewable(self, window):
        """Mapped, with every ancestor mapped."""
        try:
            return self._window(window).get_attributes().map_state == X.IsViewable
        except error.XError:
            return False

    def property(self, window, name, kind=X.AnyPropertyType):
        """(format, value) of a window's property: bytes for 8-bit items, a list of numbers otherwise;
        None where it has none."""
        try:
            found = self._window(window).get_full_property(self.atom(name), kind)
        except error.XError:
            return None
        if found is None:
            return None
        value = found.value if found.format == 8 else list(found.value)
        return found.format, value.encode() if isinstance(value, str) else value

    def _numbers(self, window, name, kind):
        found = self.property(window, name, kind)
        return found[1] if found is not None and found[0] == 32 else []

    def pid(self, window):
        """_NET_WM_PID, or None."""
        values = self._numbers(window, "_NET_WM_PID", Xatom.CARDINAL)
        return values[0] if values else None

    def title(self, window):
        """_NET_WM_NAME, or WM_NAME where there is none."""
        for name in ("_NET_WM_NAME", "WM_NAME"):
            found = self.property(window, name)
            if found and found[0] == 8 and found[1]:
                return found[1].decode("utf-8", "replace")
        return ""

    def atoms(self, window, name):
        """The names in an atom list property, e.g. _NET_WM_STATE."""
        return {self.display.get_atom_name(atom) for atom in self._numbers(window, name, Xatom.ATOM)}

    def viewable(self, pid=None, title=None):
        """[(window, title)] of the windows that can be seen now, of the process pid and with this title
        where given."""
        found, pending = [], [self.root]
        while pending:
            for child in self.children(pending.pop()):
                if not self.is_viewable(child):
                    continue
                pending.append(child)
                if pid is not None and self.pid(child) != pid:
                    continue
                name = self.title(child)
                if title is None or name == title:
                    found.append((child, name))
        return found

    def stacking(self):
        """The managed windows from bottom to top, as the window manager lists them."""
        return self._numbers(self.root, "_NET_CLIENT_LIST_STACKING", Xatom.WINDOW)

    def selection_owner(self, name):
        return self.display.get_selection_owner(self.atom(name))

    def geometry(self, window):
        """(x, y, width, height) of the window on the screen, its border's outer corner as xwininfo gives it."""
        try:
            shape = self._window(window).get_geometry()
            corner = self._window(self.root).translate_coords(self._window(window), -shape.border_width,
                                                              -shape.border_width)
        except error.XError as failure:
            raise RuntimeError(f"no window {window}") from failure
        return corner.x, corner.y, shape.width, shape.height

    def size_hints(self, window):
        """WM_NORMAL_HINTS: {what: (a, b)}, e.g. 'minimum size': (208, 343), 'minimum aspect ratio': (268, 412)."""
        hints = self._window(window).get_wm_normal_hints()
        if hints is None:
            return {}
        return {what: pair(hints) for flag, what, pair in _HINTS if hints.flags & flag}

    def focus(self):
        """The window that has the keyboard's focus: an id, or 0 for none, 1 for the pointer's root."""
        focus = self.display.get_input_focus().focus
        return focus if isinstance(focus, int) else focus.id

    # What happens to windows, as X events to this connection

    def watch(self, window):
        """From now on notes the windows mapped and unmapped on the screen (menus among them), and the
        window's focus and pointer crossings; happenings() lists them."""
        self._window(self.root).change_attributes(event_mask=X.SubstructureNotifyMask)
        self._window(window).change_attributes(event_mask=X.FocusChangeMask | X.EnterWindowMask | X.LeaveWindowMask)
        self.display.sync()
        self._watch_start = time.monotonic()
        self._happenings = []

    def happenings(self):
        """What watch() has seen so far: (milliseconds since watch(), what, window id), e.g. (12, 'MapNotify', id)."""
        names = {X.MapNotify: "MapNotify", X.UnmapNotify: "UnmapNotify", X.FocusIn: "FocusIn", X.FocusOut: "FocusOut",
                 X.EnterNotify: "EnterNotify", X.LeaveNotify: "LeaveNotify"}
        while self.display.pending_events():
            happened = self.display.next_event()
            if happened.type in names:
                self._happenings.append((round((time.monotonic() - self._watch_start) * 1000), names[happened.type],
                                         happened.window.id))
        return list(self._happenings)

    # Acting on windows

    def move(self, window, x, y):
        self._window(window).configure(x=x, y=y)
        self.display.sync()

    def resize(self, window, width, height):
        self._window(window).configure(width=width, height=height)
        self.display.sync()

    def ask_to_close(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
        message = event.ClientMessage(window=window, client_type=self.atom("WM_PROTOCOLS"),
                                      data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        self._window(window).send_event(message)
        self.display.sync()

    # Input, as XTEST makes it: the server takes it as coming from the pointer and keyboard

    def point_to(self, x, y):
        """Moves the pointer to (x, y) on the screen."""
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        self.display.sync()

    def point_into(self, window, x, y):
        """Moves the pointer to (x, y) in the window."""
        corner = self._window(self.root).translate_coords(self._window(window), x, y)
        self.point_to(corner.x, corner.y)

    def button(self, number, down):
        xtest.fake_input(self.display, X.ButtonPress if down else X.ButtonRelease, number)
        self.display.sync()

    def key(self, name, down):
        """Presses or releases the key of a keysym name, e.g. 'Down', 'Return', 'Alt_L'."""
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            raise RuntimeError(f"no key for {name}")
        xtest.fake_input(self.display, X.KeyPress if down else X.KeyRelease, code)
        self.display.sync()

    def type_keys(self, *names, delay=0.012):
        """Presses and releases each key in turn, delay seconds per key (xdotool's 12 ms unless told)."""
        for name in names:
            self.key(name, True)
            time.sleep(delay / 2)
            self.key(name, False)
            time.sleep(delay / 2)

    def click(self, window, x, y):
        """Clicks button 1 at (x, y) in the window; returns time.monotonic() once the server has the
        release, which is when a button acts."""
        self.point_into(window, x, y)
        time.sleep(0.02)
        self.button(1, True)
        # Held briefly, as a finger does: the panel sees a press and then a release, never both at once.
        time.sleep(0.05)
        self.button(1, False)
        return time.monotonic()

    # Pixels

    def raw_region(self, window, x, y, width, height):
        """(bytes per line, bytes) of a window's region as drawn now, 4 bytes a pixel: blue, green, red,
        unused. Cheap enough to take every few milliseconds."""
        try:
            image = self._window(window).get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        except error.XError as failure:
            raise RuntimeError(f"cannot read {width}x{height}+{x}+{y} of window {window}") from failure
        stride = len(image.data) // height
        if stride < 4 * width:
            raise RuntimeError(f"unexpected {8 * stride // width} bits per pixel")
        return stride, image.data

    def region(self, window, x, y, width, height):
        """Rows of (r, g, b) of a window's region, as drawn now."""
        stride, data = self.raw_region(window, x, y, width, height)
        rows = []
        for row in range(height):
            line = data[row * stride:row * stride + 4 * width]
            rows.append(list(zip(line[2::4], line[1::4], line[0::4])))
        return rows

    def pixel(self, window, x, y):
        return self.region(window, x, y, 1, 1)[0][0]
