#!/usr/bin/python3
"""Checks the harness against sample_app.py: run `/usr/bin/python3 -m harness.selfcheck`
from tests/e2e. Not part of the test suite; for whoever changes the harness."""

import os
import sys
import tempfile

from harness import Desktop, holds_for
from companion_server import CompanionServer

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample_app.py")


def main():
    with tempfile.TemporaryDirectory() as root, Desktop(root) as desktop, CompanionServer() as companion:
        app = desktop.launch("/usr/bin/python3", SAMPLE)
        app.wait_for_stdout(lambda line: line == "started")
        splash = desktop.wait_for_window(app.pid, "splash").wait_mapped()
        main_window = desktop.wait_for_window(app.pid, "main")
        geometry = splash.geometry()
        width, height = desktop.x.screen_size()
        print("splash", splash, geometry, "decorated", splash.decorated, "resizable", splash.resizable,
              "frame", splash.frame_extents(), "hints", splash.size_hints())
        print("screen", width, height, "centre offset", geometry.center[0] - width / 2, geometry.center[1] - height / 2)
        print("main", main_window, main_window.geometry(), "decorated", main_window.decorated,
              "resizable", main_window.resizable)
        assert not main_window.mapped
        assert holds_for(lambda: not main_window.mapped, 1.0)
        item = desktop.tray.wait_for_item(pid=app.pid)
        print("tray", item, item.properties())
        print("menu", item.menu_labels())
        print("screenshot", desktop.screenshot("selfcheck"))
        splash.close()
        splash.wait_gone()
        app.assert_running()
        item.activate_label("Quit")
        print("exit", app.wait_exit(10))
        desktop.tray.wait_for_no_items()
        print("tray empty; companion url", companion.url)
    return 0


if __name__ == "__main__":
    sys.exit(main())
