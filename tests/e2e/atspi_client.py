"""An AT-SPI client, as a screen reader is one: pyatspi on the accessibility bus that the session bus
names (org.a11y.Bus). It reads one JSON command a line on its input and answers each with one JSON line,
{"ok": RESULT} or {"error": WHY}; between commands it runs pyatspi's event loop and keeps the events it
hears, so its cache of the tree is kept up to date by the application's events, as a reader's is.

Commands ("find" picks the first object of the application with that role and name, windows first):
  {"op": "apps"}                                  the names of the desktop's applications
  {"op": "application", "app": NAME}              its toolkit's name and version, and the registry's id for it
  {"op": "tree", "app": NAME}                     every object of the application, as described below
  {"op": "action", "find": {...}, "name": NAME}   does the named action
  {"op": "set_value", "find": {...}, "value": X}  sets the Value interface's current value
  {"op": "events"}                                the events heard since the last "events", and forgets them
"""

import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

EVENTS = ("object:state-changed", "object:property-change:accessible-value", "object:property-change:accessible-name",
          "object:children-changed", "object:text-changed", "focus:", "window:create", "window:destroy",
          "window:activate")


def accessibility_bus_address():
    """The accessibility bus the session bus names, asked without starting one (as the panel asks)."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 5000, None)
    return reply.unpack()[0]


def describe(accessible, pyatspi):
    node = {"role": accessible.getRoleName(), "name": accessible.name, "description": accessible.description,
            "states": sorted(pyatspi.stateToString(s) for s in accessible.getState().getStates()),
            "interfaces": sorted(accessible.get_interfaces())}
    if "Component" in node["interfaces"]:
        component = accessible.queryComponent()
        node["extents"] = list(component.getExtents(pyatspi.DESKTOP_COORDS))
        node["window_extents"] = list(component.getExtents(pyatspi.WINDOW_COORDS))
    if "Value" in node["interfaces"]:
        value = accessible.queryValue()
        node["value"] = {"current": value.currentValue, "minimum": value.minimumValue, "maximum": value.maximumValue,
                         "increment": value.minimumIncrement, "text": pyatspi.Atspi.Value.get_text(accessible)}
    if "Text" in node["interfaces"]:
        text = accessible.queryText()
        node["text"] = text.getText(0, -1)
    if "Action" in node["interfaces"]:
        action = accessible.queryAction()
        node["actions"] = [action.getName(i) for i in range(action.nActions)]
    return node


class Client:
    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        self.heard = []

    def application(self, name):
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        raise LookupError(f"no application {name!r} on the bus")

    def walk(self, accessible, depth=0):
        yield depth, accessible
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None:
                yield from self.walk(child, depth + 1)

    def find(self, app, role, name):
        for _, accessible in self.walk(self.application(app)):
            if accessible.getRoleName() == role and accessible.name == name:
                return accessible
        raise LookupError(f"no {role} {name!r} in {app}")

    def handle(self, command):
        op = command["op"]
        if op == "apps":
            return [app.name for app in self.pyatspi.Registry.getDesktop(0) if app is not None]
        if op == "application":
            app = self.application(command["app"])
            return {"toolkit": app.get_toolkit_name(), "version": app.get_toolkit_version(), "id": app.get_id()}
        if op == "tree":
            return [dict(describe(accessible, self.pyatspi), depth=depth)
                    for depth, accessible in self.walk(self.application(command["app"]))]
        if op == "events":
            heard, self.heard = self.heard, []
            return heard
        target = self.find(command.get("app", "Ostrel"), command["find"]["role"], command["find"]["name"])
        if op == "action":
            action = target.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            return action.doAction(names.index(command["name"]))
        if op == "set_value":
            target.queryValue().currentValue = float(command["value"])
            return True
        raise ValueError(f"unknown command {op!r}")

    def hear(self, event):
        source = event.source
        self.heard.append({"type": event.type, "detail1": event.detail1,
                           "role": source.getRoleName() if source is not None else None,
                           "name": source.name if source is not None else None})

    def read_command(self, channel, condition):
        line = sys.stdin.readline()
        if not line:
            self.pyatspi.Registry.stop()
            return False
        try:
            answer = {"ok": self.handle(json.loads(line))}
        except Exception as error:  # the test reads the reason
            answer = {"error": f"{type(error).__name__}: {error}"}
        sys.stdout.write(json.dumps(answer) + "\n")
        sys.stdout.flush()
        return True


def main():
    import os
    os.environ["AT_SPI_BUS_ADDRESS"] = accessibility_bus_address()
    import pyatspi
    client = Client(pyatspi)
    pyatspi.Registry.registerEventListener(client.hear, *EVENTS)
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, client.read_command)
    sys.stdout.write(json.dumps({"ok": "ready"}) + "\n")
    sys.stdout.flush()
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
