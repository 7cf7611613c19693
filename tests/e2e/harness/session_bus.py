"""A private D-Bus session bus with a StatusNotifierWatcher on it."""

import os
import subprocess


WATCHER_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_watcher.py")
DEBIAN_PYTHON = "/usr/bin/python3"

# No service directories: nothing is started on demand behind the test's back, so every
# process on this bus is one the test knows about.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={socket_dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    """dbus-daemon plus the watcher; `address` is the DBUS_SESSION_BUS_ADDRESS value."""

    def __init__(self, work_dir, with_watcher=True):
        self.work_dir = work_dir
        self.with_watcher = with_watcher
        self.address = None
        self._daemon = None
        self._watcher = None
        self._logs = []

    def env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def _log(self, name):
        handle = open(os.path.join(self.work_dir, name), "wb")
        self._logs.append(handle)
        return handle

    def start(self):
        socket_dir = os.path.join(self.work_dir, "dbus")
        os.makedirs(socket_dir, exist_ok=True)
        config = os.path.join(self.work_dir, "session-bus.conf")
        with open(config, "w") as handle:
            handle.write(BUS_CONFIG.format(socket_dir=socket_dir))
        self._daemon = subprocess.Popen(
            ["dbus-daemon", "--nofork", f"--config-file={config}", "--print-address=1"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self._log("dbus-daemon.log"))
        line = self._daemon.stdout.readline().decode().strip()
        if not line:
            raise RuntimeError("dbus-daemon did not print its address")
        self.address = line
        if self.with_watcher:
            self._start_watcher()
        return self

    def _start_watcher(self):
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address)
        self._watcher = subprocess.Popen(
            [DEBIAN_PYTHON, WATCHER_SCRIPT], env=env, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=self._log("sni-watcher.log"))
        # The watcher prints "ready" after it owns its name.
        if self._watcher.stdout.readline().strip() != b"ready":
            raise RuntimeError("the StatusNotifierWatcher did not start; see sni-watcher.log")

    def stop(self):
        for process in (self._watcher, self._daemon):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            if process is not None and process.stdout is not None:
                process.stdout.close()
        for handle in self._logs:
            handle.close()
        self._logs.clear()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
