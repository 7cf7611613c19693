"""End-to-end test harness: real windows under Xvfb + openbox, a private D-Bus session
with a StatusNotifierWatcher, and helpers to look at them as a user would.

Usage in a test file under tests/e2e (conftest.py provides the fixtures):

    def test_something(desktop, companion, client_app):
        companion.readiness.mode = "hold"           # accept, ping, never send "on_ready"
        app = desktop.launch(client_app, "--server", companion.url)
        splash = desktop.wait_for_window(app.pid, "splash")  # by role; see WindowFinder
        assert splash.mapped and not splash.decorated
        g = splash.geometry()                        # client area: x, y, width, height
        item = desktop.tray.wait_for_item(pid=app.pid)
        assert item.menu_labels() == ["Quit"]
        item.activate_label("Quit")
        assert app.wait_exit(timeout=10) == 0
        desktop.tray.wait_for_no_items()

Fixtures (tests/e2e/conftest.py):
  desktop       a started Desktop (this package): display, window manager, session bus,
                tray watcher, private HOME / XDG_DATA_HOME / XDG_CACHE_HOME /
                XDG_RUNTIME_DIR under tmp_path; every program launched is killed at the end
  companion     a started CompanionServer (tests/e2e/companion_server.py): page on
                companion.url, readiness WebSocket on 127.0.0.1:4875/ready
  client_app    path of the client executable ($QUORVALE_APP, else build/app/quorvale-client)
  e2e_program   e2e_program("name") -> path of a test program in $QUORVALE_E2E_PROGRAMS
                (else build/e2e-programs)

Desktop:
  launch(program, *args, env={...}, display=True)  -> ProgramProcess
      env values of None remove a variable; display=False runs without any display
  ProgramProcess: pid, running, wait_exit(timeout) -> exit code, stdout(), stderr(),
      stdout_lines(), wait_for_stdout(predicate, timeout), kill()
  windows: WindowFinder: of_pid(pid), by_title(pid, title), by_role(pid, role)
  wait_for_window(pid, label_or_title) / wait_for_windows(pid, count)
  tray_image_folder, tray_image_files(pid=None): the framework's tray image files
  Window: id, title, role, wm_class, pid, geometry() (client area in root coordinates,
      map_state), mapped, decorated (_MOTIF_WM_HINTS), frame_extents(), size_hints(),
      resizable (min == max size), maximized (_NET_WM_STATE), allowed_actions,
      close() (like the close box: the window manager sends WM_DELETE_WINDOW),
      wait_mapped(), wait_gone()
  x.screen_size(), x.active_window_id()
  tray: Tray: items(), items_of_pid(pid), wait_for_item(pid), wait_for_no_items()
  TrayItem: properties() (Id, Title, Status, Menu, ...), menu() (MenuEntry tree),
      menu_labels(), activate(entry_id), activate_label("Quit")
  screenshot(name) -> PNG path in the test's log folder (also taken on failure)
  screenshot.colour_share(path, geometry, "rrggbb") -> share of that colour in the area

Waiting: polling.wait_until(probe, timeout) returns probe()'s first truthy value;
polling.holds_for(probe, duration) checks that a state lasts. Never sleep to wait.
Logs of a test (Xvfb, openbox, dbus, watcher, programs' stdout/stderr, screenshots) are
in <tmp_path>/desktop/logs.
"""

from .desktop import Desktop
from .polling import WaitTimeout, holds_for, wait_until
from .process import ProgramProcess
from .tray import MenuEntry, Tray, TrayItem
from .windows import Geometry, Window, WindowFinder, XTools

__all__ = ["Desktop", "Geometry", "MenuEntry", "ProgramProcess", "Tray", "TrayItem",
           "WaitTimeout", "Window", "WindowFinder", "XTools", "holds_for", "wait_until"]
