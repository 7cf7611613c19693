#!/usr/bin/python3
"""A stand-in desktop program for checking the harness itself (selfcheck.py): a hidden
decorated window "main", a shown undecorated fixed-size centred window "splash" and a
tray icon with one "Quit" entry, like the client at start."""

import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("AyatanaAppIndicator3", "0.1")
from gi.repository import AyatanaAppIndicator3 as AppIndicator  # noqa: E402
from gi.repository import Gtk  # noqa: E402


def window(role, width, height, decorated, resizable):
    win = Gtk.Window(title=os.environ.get("SAMPLE_CAPTION", "Sample Client"))
    win.set_role(role)
    win.set_decorated(decorated)
    win.set_resizable(resizable)
    win.set_default_size(width, height)
    if not resizable:
        win.set_size_request(width, height)
    return win


def main():
    Gtk.init(sys.argv)
    open_windows = []

    def closed(win):
        open_windows.remove(win)
        if not open_windows:
            Gtk.main_quit()

    main_window = window("main", 1280, 720, True, True)
    splash = window("splash", 540, 350, False, False)
    splash.set_position(Gtk.WindowPosition.CENTER)
    for win in (main_window, splash):
        open_windows.append(win)
        win.connect("destroy", closed)
    main_window.realize()  # a created window exists on the X server even while hidden
    splash.show_all()

    menu = Gtk.Menu()
    quit_entry = Gtk.MenuItem(label="Quit")
    quit_entry.connect("activate", lambda *_: sys.exit(0))
    menu.append(quit_entry)
    menu.show_all()
    indicator = AppIndicator.Indicator.new("sample-client", "application-x-executable",
                                           AppIndicator.IndicatorCategory.APPLICATION_STATUS)
    indicator.set_status(AppIndicator.IndicatorStatus.ACTIVE)
    indicator.set_menu(menu)
    print("started", flush=True)
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
