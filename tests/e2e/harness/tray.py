"""The tray as a desktop's notification area sees it, over the private session bus.

Items are read from the StatusNotifierWatcher (sni_watcher.py), their properties from
org.kde.StatusNotifierItem and their menus from com.canonical.dbusmenu.
"""

import time
from dataclasses import dataclass, field

import dbus

from .polling import wait_until

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"


def _plain(value):
    """dbus-python values as ordinary Python values."""
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.String, dbus.ObjectPath)):
        return str(value)
    if isinstance(value, (dbus.Int16, dbus.Int32, dbus.Int64, dbus.UInt16, dbus.UInt32,
                          dbus.UInt64, dbus.Byte)):
        return int(value)
    if isinstance(value, dbus.Double):
        return float(value)
    if isinstance(value, dbus.Dictionary):
        return {_plain(key): _plain(item) for key, item in value.items()}
    if isinstance(value, (dbus.Array, dbus.Struct, list, tuple)):
        return [_plain(item) for item in value]
    return value


@dataclass
class MenuEntry:
    id: int
    properties: dict
    children: list = field(default_factory=list)

    @property
    def label(self):
        return self.properties.get("label", "")

    @property
    def visible(self):
        return self.properties.get("visible", True)

    @property
    def enabled(self):
        return self.properties.get("enabled", True)

    @property
    def is_separator(self):
        return self.properties.get("type") == "separator"

    def entries(self):
        """The visible, non-separator children: what a user sees in the opened menu."""
        return [child for child in self.children if child.visible and not child.is_separator]


def _menu_entry(layout):
    entry_id, properties, children = layout
    return MenuEntry(int(entry_id), _plain(properties), [_menu_entry(child) for child in children])


class TrayItem:
    """One StatusNotifierItem: "busname/object/path" as the watcher lists it."""

    def __init__(self, bus, service):
        self.service = service
        if "/" in service:
            self.bus_name, path = service.split("/", 1)
            self.path = "/" + path
        else:
            self.bus_name, self.path = service, "/StatusNotifierItem"
        self._bus = bus

    def __repr__(self):
        return f"TrayItem({self.service!r})"

    def properties(self):
        proxy = self._bus.get_object(self.bus_name, self.path, introspect=False)
        return _plain(proxy.GetAll(ITEM_INTERFACE, dbus_interface=PROPERTIES))

    def get(self, name):
        return self.properties().get(name)

    @property
    def menu_path(self):
        return self.get("Menu")

    def _menu(self):
        return self._bus.get_object(self.bus_name, self.menu_path, introspect=False)

    def menu(self):
        """The whole menu tree (root entry with children), as GetLayout gives it."""
        _revision, layout = self._menu().GetLayout(
            dbus.Int32(0), dbus.Int32(-1), dbus.Array([], signature="s"),
            dbus_interface=MENU_INTERFACE)
        return _menu_entry(layout)

    def menu_labels(self):
        return [entry.label for entry in self.menu().entries()]

    def activate(self, entry_id):
        """Click a menu entry as a notification area does (Event "clicked").

        The program may end while handling the click, so a missing reply is no error."""
        menu = self._menu()
        try:
            menu.AboutToShow(dbus.Int32(0), dbus_interface=MENU_INTERFACE, timeout=5)
        except dbus.exceptions.DBusException:
            pass
        try:
            menu.Event(dbus.Int32(entry_id), "clicked", dbus.String("", variant_level=1),
                       dbus.UInt32(int(time.time()) & 0xFFFFFFFF), dbus_interface=MENU_INTERFACE,
                       timeout=5)
        except dbus.exceptions.DBusException as error:
            if error.get_dbus_name() not in ("org.freedesktop.DBus.Error.NoReply",
                                             "org.freedesktop.DBus.Error.ServiceUnknown",
                                             "org.freedesktop.DBus.Error.Disconnected",
                                             "org.freedesktop.DBus.Error.UnknownObject"):
                raise

    def activate_label(self, label):
        matches = [entry for entry in self.menu().entries() if entry.label == label]
        if len(matches) != 1:
            raise AssertionError(f"expected one menu entry {label!r}, menu has {self.menu_labels()!r}")
        self.activate(matches[0].id)

    def owner_pid(self):
        return int(self._bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus").GetConnectionUnixProcessID(
            self.bus_name, dbus_interface="org.freedesktop.DBus"))


class Tray:
    """The notification area: the items registered with the watcher."""

    def __init__(self, bus_address):
        self._bus = dbus.bus.BusConnection(bus_address)

    def close(self):
        self._bus.close()

    def items(self):
        watcher = self._bus.get_object(WATCHER_NAME, WATCHER_PATH, introspect=False)
        services = watcher.Get(WATCHER_NAME, "RegisteredStatusNotifierItems", dbus_interface=PROPERTIES)
        return [TrayItem(self._bus, str(service)) for service in services]

    def items_of_pid(self, pid):
        found = []
        for item in self.items():
            try:
                if item.owner_pid() == pid:
                    found.append(item)
            except dbus.exceptions.DBusException:
                pass  # its owner left while we looked
        return found

    def wait_for_item(self, pid=None, timeout=20):
        """The single item (of the process, when pid is given) once it is registered."""
        def probe():
            items = self.items() if pid is None else self.items_of_pid(pid)
            return items[0] if len(items) == 1 else None

        return wait_until(probe, timeout, message="a tray item to be registered")

    def wait_for_no_items(self, timeout=20):
        wait_until(lambda: not self.items(), timeout, message="the tray to be empty")
