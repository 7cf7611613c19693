"""Waiting for a state with a deadline instead of sleeping a fixed time."""

import time


class WaitTimeout(AssertionError):
    """The awaited state did not come before the deadline."""


def wait_until(probe, timeout=10.0, interval=0.05, message=None):
    """Call probe() until it returns a truthy value and return that value.

    Exceptions raised by probe count as "not yet" until the deadline; the last one is
    chained to the WaitTimeout so that a failing test shows why the state never came.
    """
    deadline = time.monotonic() + timeout
    last_error = None
    last_value = None
    while True:
        try:
            last_value = probe()
            if last_value:
                return last_value
            last_error = None
        except Exception as error:  # noqa: BLE001 - the probe decides what failure means
            last_error = error
        if time.monotonic() >= deadline:
            what = message or getattr(probe, "__name__", "condition")
            detail = f" (last value {last_value!r})" if last_error is None else ""
            raise WaitTimeout(f"timed out after {timeout:.1f}s waiting for {what}{detail}") from last_error
        time.sleep(interval)


def holds_for(probe, duration, interval=0.1):
    """True when probe() stays truthy for the whole duration.

    For checking that something does NOT happen (a window stays unmapped, a process keeps
    running): there is no event to wait for, so the test watches it for a while.

    No probe starts after the deadline: a probe that is slow on a loaded machine (several
    X queries) must not look past the span that the test chose, for instance one that
    ends shortly before a time-out is due.
    """
    deadline = time.monotonic() + duration
    while True:
        if not probe():
            return False
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            return True
        time.sleep(min(interval, remaining))
