"""One private desktop per test: display, window manager, session bus, tray, home."""

import os

from .display import VirtualDisplay
from .polling import wait_until
from .process import ProgramProcess
from .screenshot import take_screenshot
from .session_bus import SessionBus
from .tray import Tray
from .windows import WindowFinder, XTools

# Variables of the surrounding session that would lead a program out of its private desktop.
_LEAKING_VARIABLES = ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                      "XAUTHORITY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_CONFIG_HOME",
                      "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR",
                      "GDK_BACKEND", "GDK_SCALE", "GDK_DPI_SCALE", "SESSION_MANAGER")


class Desktop:
    """Everything a test program needs to run as on a user's desktop, private to one test.

    `root` holds the home, XDG folders and every log (Xvfb, openbox, dbus, each program's
    standard output and error).
    """

    def __init__(self, root, with_display=True, with_watcher=True):
        self.root = str(root)
        self.home = os.path.join(self.root, "home")
        self.data_home = os.path.join(self.home, ".local", "share")
        self.cache_home = os.path.join(self.home, ".cache")
        self.config_home = os.path.join(self.home, ".config")
        self.runtime_dir = os.path.join(self.root, "runtime")
        self.log_dir = os.path.join(self.root, "logs")
        self.display = VirtualDisplay(self.log_dir) if with_display else None
        self.bus = SessionBus(self.log_dir, with_watcher=with_watcher)
        self.tray = None
        self.x = None
        self.windows = None
        self._programs = []
        self._screenshot_count = 0

    def start(self):
        for folder in (self.data_home, self.cache_home, self.config_home, self.log_dir):
            os.makedirs(folder, exist_ok=True)
        os.makedirs(self.runtime_dir, mode=0o700, exist_ok=True)
        os.chmod(self.runtime_dir, 0o700)
        try:
            if self.display is not None:
                self.display.start()
                self.x = XTools(self.display.name)
                self.windows = WindowFinder(self.x)
            self.bus.start()
            self.tray = Tray(self.bus.address)
        except BaseException:
            self.stop()
            raise
        return self

    def env(self, extra=None, display=True):
        """The environment of a program on this desktop; display=False leaves out every
        display, as on a machine without a graphical session."""
        env = {key: value for key, value in os.environ.items() if key not in _LEAKING_VARIABLES}
        env.update({
            "HOME": self.home,
            "XDG_DATA_HOME": self.data_home,
            "XDG_CACHE_HOME": self.cache_home,
            "XDG_CONFIG_HOME": self.config_home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "DBUS_SESSION_BUS_ADDRESS": self.bus.address,
            "NO_AT_BRIDGE": "1",
            "GSETTINGS_BACKEND": "memory",
            "LANG": env.get("LANG", "C.UTF-8"),
        })
        if display and self.display is not None:
            env["DISPLAY"] = self.display.name
            env["GDK_BACKEND"] = "x11"
        if extra:
            for key, value in extra.items():
                if value is None:
                    env.pop(key, None)
                else:
                    env[key] = value
        return env

    def launch(self, program, *args, env=None, display=True, name=None):
        """Starts a program on this desktop; it is killed at the end of the test if it is
        still running. env entries with the value None are removed."""
        name = name or f"{os.path.basename(str(program))}-{len(self._programs) + 1}"
        process = ProgramProcess([program, *args], self.env(env, display=display), self.log_dir, name)
        self._programs.append(process)
        return process

    @property
    def tray_image_folder(self):
        """Where the framework writes the tray image of each running program."""
        return os.path.join(self.runtime_dir, "quorvale.client", "tray")

    def tray_image_files(self, pid=None):
        """The names of the tray image files there, only those of `pid` when given."""
        try:
            names = sorted(os.listdir(self.tray_image_folder))
        except FileNotFoundError:
            return []
        return [name for name in names if pid is None or name.startswith(f"tray-{pid}-")]

    def wait_for_window(self, pid, role, timeout=30):
        """The top-level window of the process whose WM_WINDOW_ROLE is role (the window's
        label), mapped or not, once it exists."""
        return wait_until(lambda: self.windows.by_role(pid, role), timeout,
                          message=f"window {role!r} of pid {pid}")

    def wait_for_windows(self, pid, count, timeout=30):
        """The process's titled top-level windows once there are exactly count of them."""
        def probe():
            found = self.windows.of_pid(pid)
            return found if len(found) == count else None

        return wait_until(probe, timeout, message=f"{count} windows of pid {pid}")

    def screenshot(self, name=None):
        """Saves the whole screen as a PNG in the log folder and returns its path."""
        self._screenshot_count += 1
        name = name or f"screen-{self._screenshot_count}"
        return take_screenshot(self.display.name, os.path.join(self.log_dir, f"{name}.png"))

    def stop(self):
        for process in self._programs:
            process.close()
        self._programs.clear()
        if self.tray is not None:
            self.tray.close()
            self.tray = None
        self.bus.stop()
        if self.display is not None:
            self.display.stop()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

