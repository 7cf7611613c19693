"""Runs bench-x-probe and reads its time-stamped lines.

The probe prints CLOCK_MONOTONIC seconds; time.monotonic() reads the same clock, so its
times subtract directly from the benchmark's own.
"""

import queue
import subprocess
import threading
import time

SPLASH_BLUE = "1790f4"      # the splash panel's background
COMPANION_PAGE = "20304a"   # the companion server's default page background


class ProbeFailed(RuntimeError):
    pass


class XProbe:
    """One probe process; lines() come in the order printed, each with its parsed time."""

    def __init__(self, executable, display, args, timeout, trailing=()):
        self.timeout = timeout
        self._lines = queue.Queue()
        self.seen = []  # every line read so far, for a trace
        self._popen = subprocess.Popen(
            [executable, *args, str(timeout), *trailing], env={"DISPLAY": display, "PATH": "/usr/bin:/bin"},
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    @classmethod
    def splash(cls, executable, display, pid, colour, min_content, timeout=60, trace=False):
        return cls(executable, display, ["splash", str(pid), colour, str(min_content)], timeout,
                   ["trace"] if trace else [])

    @classmethod
    def painted(cls, executable, display, pid, colour, timeout=60):
        return cls(executable, display, ["painted", str(pid), colour], timeout)

    @classmethod
    def mapped(cls, executable, display, pid, role, timeout=60):
        return cls(executable, display, ["mapped", str(pid), role], timeout)

    def _read(self):
        for line in self._popen.stdout:
            self._lines.put(line.split())
        self._lines.put(None)

    def wait_for(self, word):
        """The fields of the first line that starts with word, e.g. ["mapped", t, window]."""
        deadline = time.monotonic() + self.timeout + 5
        while True:
            try:
                fields = self._lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                raise ProbeFailed(f"no {word!r} from the probe in time") from None
            if fields is None or fields == ["timeout"]:
                raise ProbeFailed(f"the probe gave up waiting for {word!r}: "
                                  f"{self._popen.stderr.read().strip() if fields is None else 'timeout'}")
            self.seen.append(fields)
            if fields and fields[0] == word:
                return fields

    def time_of(self, word):
        return float(self.wait_for(word)[1])

    def close(self):
        if self._popen.poll() is None:
            self._popen.kill()
        self._popen.wait()
        self._popen.stdout.close()
        self._popen.stderr.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
