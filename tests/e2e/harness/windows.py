"""Reading and driving X11 windows as a user and the window manager see them.

All queries go through the standard X utilities (xdotool, xwininfo, xprop, wmctrl) so
that what a test checks is what the X server really holds.
"""

import re
import subprocess
from dataclasses import dataclass

from .polling import wait_until


class XTools:
    """Runs X utilities against one display."""

    def __init__(self, display):
        self.display = display

    def run(self, args, check=True):
        env = {"DISPLAY": self.display, "PATH": "/usr/bin:/bin"}
        result = subprocess.run(args, env=env, capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(args)} failed ({result.returncode}): {result.stderr.strip()}")
        return result

    def search(self, *criteria):
        """Window ids matching xdotool search criteria, e.g. ("--pid", "123"); mapped or not."""
        result = self.run(["xdotool", "search", *criteria], check=False)
        return [int(line) for line in result.stdout.split() if line.strip().isdigit()]

    def prop(self, window_id, name):
        """The raw xprop line of one property, or None when the window lacks it."""
        result = self.run(["xprop", "-id", str(window_id), name], check=False)
        line = result.stdout.strip()
        if result.returncode != 0 or "not found" in line or "no such atom" in line:
            return None
        return line

    def root_prop(self, name):
        result = self.run(["xprop", "-root", name], check=False)
        line = result.stdout.strip()
        return None if result.returncode != 0 or "not found" in line else line

    def window(self, window_id):
        return Window(self, window_id)

    def screen_size(self):
        info = self.run(["xwininfo", "-root"]).stdout
        return _field_int(info, "Width"), _field_int(info, "Height")

    def active_window_id(self):
        line = self.root_prop("_NET_ACTIVE_WINDOW")
        match = re.search(r"window id # (0x[0-9a-f]+)", line or "")
        return int(match.group(1), 16) if match else None


def _field_int(text, name):
    match = re.search(rf"^\s*{re.escape(name)}:\s*(-?\d+)", text, re.MULTILINE)
    if not match:
        raise RuntimeError(f"no {name} in xwininfo output")
    return int(match.group(1))


def _quoted_strings(line):
    """The "..." values of an xprop string line, with xprop's escapes undone."""
    values = []
    for value in re.findall(r'"((?:[^"\\]|\\.)*)"', line):
        try:
            raw = value.encode("latin-1").decode("unicode_escape").encode("latin-1")
            values.append(raw.decode("utf-8", "replace"))
        except UnicodeError:
            values.append(value)  # xprop already printed the text as UTF-8
    return values


def _numbers(line):
    value = line.split("=", 1)[1] if "=" in line else ""
    return [int(token, 0) for token in re.findall(r"-?0x[0-9a-fA-F]+|-?\d+", value)]


@dataclass(frozen=True)
class Geometry:
    """The client area in root-window coordinates (without the window manager's frame)."""

    x: int
    y: int
    width: int
    height: int
    map_state: str  # "IsViewable", "IsUnMapped" or "IsUnviewable"

    @property
    def center(self):
        return (self.x + self.width / 2, self.y + self.height / 2)


class Window:
    """One top-level client window; every property is read afresh from the X server."""

    def __init__(self, tools, window_id):
        self.tools = tools
        self.id = window_id

    def __repr__(self):
        return f"Window(0x{self.id:x}, title={self.title!r}, role={self.role!r})"

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return hash(self.id)

    def exists(self):
        return self.tools.run(["xwininfo", "-id", str(self.id)], check=False).returncode == 0

    def geometry(self):
        info = self.tools.run(["xwininfo", "-id", str(self.id)]).stdout
        state = re.search(r"Map State:\s*(\w+)", info).group(1)
        return Geometry(_field_int(info, "Absolute upper-left X"), _field_int(info, "Absolute upper-left Y"),
                        _field_int(info, "Width"), _field_int(info, "Height"), state)

    @property
    def mapped(self):
        """True when the window is mapped and viewable: the user can see it."""
        try:
            return self.geometry().map_state == "IsViewable"
        except RuntimeError:
            return False  # destroyed windows are not visible either

    @property
    def title(self):
        line = self.tools.prop(self.id, "_NET_WM_NAME") or self.tools.prop(self.id, "WM_NAME")
        values = _quoted_strings(line or "")
        return values[0] if values else None

    @property
    def role(self):
        values = _quoted_strings(self.tools.prop(self.id, "WM_WINDOW_ROLE") or "")
        return values[0] if values else None

    @property
    def wm_class(self):
        """(instance, class) of WM_CLASS, or None."""
        values = _quoted_strings(self.tools.prop(self.id, "WM_CLASS") or "")
        return tuple(values[:2]) if len(values) >= 2 else None

    @property
    def pid(self):
        numbers = _numbers(self.tools.prop(self.id, "_NET_WM_PID") or "")
        return numbers[0] if numbers else None

    @property
    def is_client_leader(self):
        """True for a toolkit's group leader window: its WM_CLIENT_LEADER names itself."""
        match = re.search(r"window id # (0x[0-9a-fA-F]+)", self.tools.prop(self.id, "WM_CLIENT_LEADER") or "")
        return bool(match) and int(match.group(1), 16) == self.id

    @property
    def decorated(self):
        """False when the client asks for no decorations through _MOTIF_WM_HINTS."""
        numbers = _numbers(self.tools.prop(self.id, "_MOTIF_WM_HINTS") or "")
        if len(numbers) < 3:
            return True
        flags, _functions, decorations = numbers[:3]
        return not (flags & 0x2) or decorations != 0

    def frame_extents(self):
        """(left, right, top, bottom) of the frame the window manager drew, or None."""
        numbers = _numbers(self.tools.prop(self.id, "_NET_FRAME_EXTENTS") or "")
        return tuple(numbers[:4]) if len(numbers) >= 4 else None

    def size_hints(self):
        """The program-specified minimum and maximum size of WM_NORMAL_HINTS, each a (w, h) or None."""
        result = self.tools.run(["xprop", "-id", str(self.id), "WM_NORMAL_HINTS"], check=False).stdout

        def size(kind):
            match = re.search(rf"program specified {kind} size: (\d+) by (\d+)", result)
            return (int(match.group(1)), int(match.group(2))) if match else None

        return size("minimum"), size("maximum")

    @property
    def resizable(self):
        """False when the size hints pin the size (minimum equals maximum)."""
        minimum, maximum = self.size_hints()
        return not (minimum is not None and minimum == maximum)

    @property
    def allowed_actions(self):
        line = self.tools.prop(self.id, "_NET_WM_ALLOWED_ACTIONS") or ""
        return set(re.findall(r"_NET_WM_ACTION_\w+", line))

    @property
    def states(self):
        line = self.tools.prop(self.id, "_NET_WM_STATE") or ""
        return set(re.findall(r"_NET_WM_STATE_\w+", line))

    @property
    def maximized(self):
        return {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"} <= self.states

    def close(self):
        """Close the window as a user does with the close box: the window manager sends
        WM_DELETE_WINDOW, so the program decides what happens."""
        self.tools.run(["wmctrl", "-i", "-c", hex(self.id)])

    def activate(self):
        self.tools.run(["xdotool", "windowactivate", "--sync", str(self.id)], check=False)

    def wait_mapped(self, timeout=20):
        wait_until(lambda: self.mapped, timeout, message=f"{self!r} to be mapped")
        return self

    def wait_gone(self, timeout=20):
        wait_until(lambda: not self.exists() or not self.mapped, timeout, message=f"{self!r} to go away")


class WindowFinder:
    """Finds the top-level windows of one process."""

    def __init__(self, tools):
        self.tools = tools

    def of_pid(self, pid):
        """Every top-level window with a title that the process owns, mapped or not.

        Toolkits create helper windows (client leader, input windows) under the same pid;
        only windows with a WM_CLASS and a title are the ones a user could see."""
        windows = []
        for window_id in self.tools.search("--pid", str(pid)):
            window = Window(self.tools, window_id)
            if window.is_client_leader:
                continue  # the toolkit's hidden group leader, never shown to anyone
            if window.wm_class is not None and window.title is not None and window.title != "":
                windows.append(window)
        return windows

    def by_title(self, pid, title):
        return [window for window in self.of_pid(pid) if window.title == title]

    def by_role(self, pid, role):
        matches = [window for window in self.of_pid(pid) if window.role == role]
        return matches[0] if matches else None

    def by_name(self, pattern):
        """Windows of any process whose name matches the xdotool regular expression."""
        return [Window(self.tools, window_id) for window_id in self.tools.search("--name", pattern)]
