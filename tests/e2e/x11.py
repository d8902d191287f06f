"""A connection of the tests' own to the X server, through libX11 and libXtst: what windows show and
where, their properties, their pixels, and clicks and keys as XTEST makes them. One request is a
round trip of well under a millisecond, where a tool started for it costs a process start each time,
so a test can sample a window every few milliseconds."""

import ctypes
import time

_WINDOW, _ATOM, _DISPLAY = ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p
_int_p, _ulong_p = ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)


class _Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", _WINDOW), ("class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class _SizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long), ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("min_width", ctypes.c_int), ("min_height", ctypes.c_int),
                ("max_width", ctypes.c_int), ("max_height", ctypes.c_int), ("width_inc", ctypes.c_int),
                ("height_inc", ctypes.c_int), ("min_aspect_x", ctypes.c_int), ("min_aspect_y", ctypes.c_int),
                ("max_aspect_x", ctypes.c_int), ("max_aspect_y", ctypes.c_int), ("base_width", ctypes.c_int),
                ("base_height", ctypes.c_int), ("win_gravity", ctypes.c_int)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", _DISPLAY), ("window", _WINDOW), ("message_type", _ATOM), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("message", _ClientMessage), ("pad", ctypes.c_long * 24)]


_ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, _DISPLAY, ctypes.c_void_p)


def _load():
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    prototypes = {
        "XOpenDisplay": (_DISPLAY, [ctypes.c_char_p]),
        "XCloseDisplay": (ctypes.c_int, [_DISPLAY]),
        "XSync": (ctypes.c_int, [_DISPLAY, ctypes.c_int]),
        "XFree": (ctypes.c_int, [ctypes.c_void_p]),
        "XSetErrorHandler": (ctypes.c_void_p, [_ErrorHandler]),
        "XDefaultRootWindow": (_WINDOW, [_DISPLAY]),
        "XInternAtom": (_ATOM, [_DISPLAY, ctypes.c_char_p, ctypes.c_int]),
        "XGetAtomName": (ctypes.c_void_p, [_DISPLAY, _ATOM]),
        "XGetSelectionOwner": (_WINDOW, [_DISPLAY, _ATOM]),
        "XQueryTree": (ctypes.c_int, [_DISPLAY, _WINDOW, _ulong_p, _ulong_p, ctypes.POINTER(_ulong_p),
                                      ctypes.POINTER(ctypes.c_uint)]),
        "XGetWindowAttributes": (ctypes.c_int, [_DISPLAY, _WINDOW, ctypes.POINTER(_Attributes)]),
        "XGetWindowProperty": (ctypes.c_int, [_DISPLAY, _WINDOW, _ATOM, ctypes.c_long, ctypes.c_long,
                                              ctypes.c_int, _ATOM, _ulong_p, _int_p, _ulong_p, _ulong_p,
                                              ctypes.POINTER(ctypes.c_void_p)]),
        "XGetWMNormalHints": (ctypes.c_int, [_DISPLAY, _WINDOW, ctypes.POINTER(_SizeHints),
                                             ctypes.POINTER(ctypes.c_long)]),
        "XTranslateCoordinates": (ctypes.c_int, [_DISPLAY, _WINDOW, _WINDOW, ctypes.c_int, ctypes.c_int, _int_p,
                                                 _int_p, _ulong_p]),
        "XMoveWindow": (ctypes.c_int, [_DISPLAY, _WINDOW, ctypes.c_int, ctypes.c_int]),
        "XResizeWindow": (ctypes.c_int, [_DISPLAY, _WINDOW, ctypes.c_uint, ctypes.c_uint]),
        "XSendEvent": (ctypes.c_int, [_DISPLAY, _WINDOW, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]),
        "XGetImage": (ctypes.POINTER(_Image), [_DISPLAY, _WINDOW, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]),
        "XStringToKeysym": (ctypes.c_ulong, [ctypes.c_char_p]),
        "XKeysymToKeycode": (ctypes.c_ubyte, [_DISPLAY, ctypes.c_ulong]),
    }
    for name, (result, arguments) in prototypes.items():
        function = getattr(x11, name)
        function.restype, function.argtypes = result, arguments
    xtest = ctypes.cdll.LoadLibrary("libXtst.so.6")
    for name, arguments in {
        "XTestFakeMotionEvent": [_DISPLAY, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong],
        "XTestFakeButtonEvent": [_DISPLAY, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong],
        "XTestFakeKeyEvent": [_DISPLAY, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong],
    }.items():
        function = getattr(xtest, name)
        function.restype, function.argtypes = ctypes.c_int, arguments
    return x11, xtest


_x11, _xtest = _load()
# Xlib's default handler ends the process. An error here is a window that went away between two requests
# (windows come and go while a test looks): the request that met it says so itself.
_errors = [0]


def _count_error(display, event):
    _errors[0] += 1
    return 0


_handler = _ErrorHandler(_count_error)
_x11.XSetErrorHandler(_handler)

_IS_VIEWABLE = 2
_ANY_PROPERTY_TYPE, _XA_ATOM, _XA_CARDINAL, _XA_WINDOW = 0, 4, 6, 33
_CLIENT_MESSAGE = 33
_Z_PIXMAP, _ALL_PLANES = 2, 0xFFFFFFFF
# WM_NORMAL_HINTS' flags (ICCCM 4.1.2.3), named as xprop names them.
_HINTS = ((1 << 4, "minimum size", "min_width", "min_height"), (1 << 5, "maximum size", "max_width", "max_height"),
          (1 << 6, "resize increment", "width_inc", "height_inc"),
          (1 << 7, "minimum aspect ratio", "min_aspect_x", "min_aspect_y"),
          (1 << 7, "maximum aspect ratio", "max_aspect_x", "max_aspect_y"),
          (1 << 8, "base size", "base_width", "base_height"))


class Display:
    """One connection to the X server of DISPLAY, closed at the end of a with block. Windows are ids (int)."""

    def __init__(self):
        self.display = _x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")
        self.root = _x11.XDefaultRootWindow(self.display)

    def close(self):
        if self.display:
            _x11.XCloseDisplay(self.display)
            self.display = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def atom(self, name):
        return _x11.XInternAtom(self.display, name.encode(), 0)

    # What windows there are

    def children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = _ulong_p(), ctypes.c_uint()
        if not _x11.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return []
        result = children[:count.value]
        if children:
            _x11.XFree(children)
        return result

    def _attributes(self, window):
        attributes = _Attributes()
        return attributes if _x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)) else None

    def is_viewable(self, window):
        """Mapped, with every ancestor mapped."""
        attributes = self._attributes(window)
        return attributes is not None and attributes.map_state == _IS_VIEWABLE

    def property(self, window, name, kind=_ANY_PROPERTY_TYPE, longest=1024):
        """(format, bytes) of a window's property; None where it has none."""
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, remaining, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if _x11.XGetWindowProperty(self.display, window, self.atom(name), 0, longest, 0, kind,
                                   ctypes.byref(actual_type), ctypes.byref(actual_format), ctypes.byref(count),
                                   ctypes.byref(remaining), ctypes.byref(data)) != 0 or not data.value:
            return None
        try:
            # Xlib hands 32-bit items as longs.
            size = {8: 1, 16: ctypes.sizeof(ctypes.c_short), 32: ctypes.sizeof(ctypes.c_long)}[actual_format.value]
            return actual_format.value, ctypes.string_at(data.value, count.value * size)
        finally:
            _x11.XFree(data)

    def _longs(self, window, name, kind):
        found = self.property(window, name, kind)
        if found is None or found[0] != 32:
            return []
        return list((ctypes.c_long * (len(found[1]) // ctypes.sizeof(ctypes.c_long))).from_buffer_copy(found[1]))

    def pid(self, window):
        """_NET_WM_PID, or None."""
        values = self._longs(window, "_NET_WM_PID", _XA_CARDINAL)
        return values[0] if values else None

    def title(self, window):
        """_NET_WM_NAME, or WM_NAME where there is none."""
        for name in ("_NET_WM_NAME", "WM_NAME"):
            found = self.property(window, name)
            if found and found[1]:
                return found[1].decode("utf-8", "replace")
        return ""

    def atoms(self, window, name):
        """The names in an atom list property, e.g. _NET_WM_STATE."""
        names = set()
        for atom in self._longs(window, name, _XA_ATOM):
            text = _x11.XGetAtomName(self.display, atom)
            if text:
                names.add(ctypes.string_at(text).decode())
                _x11.XFree(text)
        return names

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
        return self._longs(self.root, "_NET_CLIENT_LIST_STACKING", _XA_WINDOW)

    def selection_owner(self, name):
        return _x11.XGetSelectionOwner(self.display, self.atom(name))

    def geometry(self, window):
        """(x, y, width, height) of the window on the screen, its border's outer corner as xwininfo gives it."""
        attributes = self._attributes(window)
        if attributes is None:
            raise RuntimeError(f"no window {window}")
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        _x11.XTranslateCoordinates(self.display, window, self.root, -attributes.border_width,
                                   -attributes.border_width, ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value, attributes.width, attributes.height

    def size_hints(self, window):
        """WM_NORMAL_HINTS: {what: (a, b)}, e.g. 'minimum size': (208, 343), 'minimum aspect ratio': (268, 412)."""
        hints, supplied = _SizeHints(), ctypes.c_long()
        if not _x11.XGetWMNormalHints(self.display, window, ctypes.byref(hints), ctypes.byref(supplied)):
            return {}
        return {what: (getattr(hints, a), getattr(hints, b)) for flag, what, a, b in _HINTS if hints.flags & flag}

    # Acting on windows

    def move(self, window, x, y):
        _x11.XMoveWindow(self.display, window, x, y)
        _x11.XSync(self.display, 0)

    def resize(self, window, width, height):
        _x11.XResizeWindow(self.display, window, width, height)
        _x11.XSync(self.display, 0)

    def ask_to_close(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
        event = _Event()
        event.message.type = _CLIENT_MESSAGE
        event.message.window = window
        event.message.message_type = self.atom("WM_PROTOCOLS")
        event.message.format = 32
        event.message.data[0] = self.atom("WM_DELETE_WINDOW")
        _x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        _x11.XSync(self.display, 0)

    # Input, as XTEST makes it: the server takes it as coming from the pointer and keyboard

    def point_to(self, x, y):
        """Moves the pointer to (x, y) on the screen."""
        _xtest.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        _x11.XSync(self.display, 0)

    def point_into(self, window, x, y):
        """Moves the pointer to (x, y) in the window."""
        root_x, root_y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        _x11.XTranslateCoordinates(self.display, window, self.root, x, y, ctypes.byref(root_x), ctypes.byref(root_y),
                                   ctypes.byref(child))
        self.point_to(root_x.value, root_y.value)

    def button(self, number, down):
        _xtest.XTestFakeButtonEvent(self.display, number, 1 if down else 0, 0)
        _x11.XSync(self.display, 0)

    def key(self, name, down):
        """Presses or releases the key of a keysym name, e.g. 'Down', 'Return', 'Alt_L'."""
        code = _x11.XKeysymToKeycode(self.display, _x11.XStringToKeysym(name.encode()))
        if not code:
            raise RuntimeError(f"no key for {name}")
        _xtest.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        _x11.XSync(self.display, 0)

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
        _errors[0] = 0
        image = _x11.XGetImage(self.display, window, x, y, width, height, _ALL_PLANES, _Z_PIXMAP)
        if not image or _errors[0]:
            raise RuntimeError(f"cannot read {width}x{height}+{x}+{y} of window {window}")
        try:
            info = image.contents
            if info.bits_per_pixel != 32:
                raise RuntimeError(f"unexpected {info.bits_per_pixel} bits per pixel")
            return info.bytes_per_line, ctypes.string_at(info.data, info.bytes_per_line * height)
        finally:
            _x11.XFree(image.contents.data)
            _x11.XFree(image)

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
