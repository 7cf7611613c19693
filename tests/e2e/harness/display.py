"""A private X display: Xvfb on a free display number with openbox managing it."""

import os
import subprocess

from .polling import wait_until

SCREEN_WIDTH = 1920
SCREEN_HEIGHT = 1080


def _read_display_number(read_fd, timeout):
    # Xvfb writes the display number it picked followed by a newline once it accepts
    # connections; until then the pipe stays empty.
    import select

    chunks = b""
    while not chunks.endswith(b"\n"):
        ready, _, _ = select.select([read_fd], [], [], timeout)
        if not ready:
            raise RuntimeError("Xvfb did not report a display number")
        chunk = os.read(read_fd, 64)
        if not chunk:
            raise RuntimeError("Xvfb exited before reporting a display number")
        chunks += chunk
    return int(chunks.strip())


class VirtualDisplay:
    """Xvfb plus a window manager; use as a context manager or call start()/stop()."""

    def __init__(self, log_dir, width=SCREEN_WIDTH, height=SCREEN_HEIGHT, window_manager=True):
        self.log_dir = log_dir
        self.width = width
        self.height = height
        self.window_manager = window_manager
        self.name = None
        self._xvfb = None
        self._wm = None
        self._logs = []

    def _log(self, name):
        handle = open(os.path.join(self.log_dir, name), "wb")
        self._logs.append(handle)
        return handle

    def env(self):
        return {"DISPLAY": self.name}

    def start(self):
        read_fd, write_fd = os.pipe()
        try:
            self._xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                 f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-dpi", "96",
                 "-noreset"],
                pass_fds=(write_fd,), stdin=subprocess.DEVNULL,
                stdout=self._log("xvfb.log"), stderr=subprocess.STDOUT)
            os.close(write_fd)
            write_fd = None
            self.name = f":{_read_display_number(read_fd, 30)}"
        finally:
            os.close(read_fd)
            if write_fd is not None:
                os.close(write_fd)
        if self.window_manager:
            self._start_openbox()
        return self

    def _start_openbox(self):
        env = dict(os.environ, DISPLAY=self.name)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self._wm = subprocess.Popen(
            ["openbox", "--sm-disable"], env=env, stdin=subprocess.DEVNULL,
            stdout=self._log("openbox.log"), stderr=subprocess.STDOUT)
        # An EWMH window manager announces itself on the root window; windows mapped
        # before that would be placed and decorated by nobody.
        wait_until(self._window_manager_ready, timeout=20, message="openbox to manage the display")

    def _window_manager_ready(self):
        if self._wm.poll() is not None:
            raise RuntimeError(f"openbox exited with {self._wm.returncode}")
        result = subprocess.run(["xprop", "-root", "-display", self.name, "_NET_SUPPORTING_WM_CHECK"],
                                capture_output=True, text=True)
        return result.returncode == 0 and "window id" in result.stdout

    def stop(self):
        for process in (self._wm, self._xvfb):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for handle in self._logs:
            handle.close()
        self._logs.clear()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
