"""A program under test: started with an environment, output captured to files."""

import os
import signal
import subprocess

from .polling import wait_until


class ProgramProcess:
    """One started program. Standard output and error go to files, so a chatty program
    can never block on a full pipe, and the test reads them at any time."""

    def __init__(self, args, env, log_dir, name):
        self.args = [str(arg) for arg in args]
        self.name = name
        self.stdout_path = os.path.join(log_dir, f"{name}.stdout")
        self.stderr_path = os.path.join(log_dir, f"{name}.stderr")
        self._stdout = open(self.stdout_path, "wb")
        self._stderr = open(self.stderr_path, "wb")
        self.popen = subprocess.Popen(self.args, env=env, stdin=subprocess.DEVNULL,
                                      stdout=self._stdout, stderr=self._stderr,
                                      start_new_session=True)

    def __repr__(self):
        return f"ProgramProcess({self.name}, pid={self.pid}, returncode={self.popen.poll()})"

    @property
    def pid(self):
        return self.popen.pid

    @property
    def running(self):
        return self.popen.poll() is None

    @property
    def returncode(self):
        return self.popen.poll()

    def wait_exit(self, timeout=20):
        """The exit code once the process has ended; fails the test at the deadline."""
        try:
            return self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.name} still running after {timeout}s; stderr:\n{self.stderr()[-4000:]}") from None

    def stdout(self):
        with open(self.stdout_path, "rb") as handle:
            return handle.read().decode("utf-8", "replace")

    def stderr(self):
        with open(self.stderr_path, "rb") as handle:
            return handle.read().decode("utf-8", "replace")

    def stdout_lines(self):
        return self.stdout().splitlines()

    def stderr_lines(self):
        return self.stderr().splitlines()

    def wait_for_stdout(self, predicate, timeout=20):
        """The first complete line of standard output for which predicate(line) holds."""
        def probe():
            text = self.stdout()
            complete = text[: text.rfind("\n") + 1] if "\n" in text else ""
            return next((line for line in complete.splitlines() if predicate(line)), None)

        return wait_until(probe, timeout, message=f"a matching stdout line from {self.name}")

    def kill(self):
        """Ends the process and anything it started in its session (web-view helper
        processes included, even after the program itself has ended)."""
        try:
            os.killpg(self.popen.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        self.popen.wait()

    def close(self):
        self.kill()
        self._stdout.close()
        self._stderr.close()

    def assert_running(self):
        assert self.running, f"{self.name} ended with {self.returncode}; stderr:\n{self.stderr()[-4000:]}"
