"""The programs compared: the client, a minimal WebKitGTK window and chromium in app mode,
and, when given, an earlier build of the client."""

import os
from dataclasses import dataclass
from typing import Callable

READY_URL = "ws://127.0.0.1:4875/ready"

CHROMIUM_FLAGS = ("--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync")


@dataclass(frozen=True)
class Setting:
    """What the command lines need: the programs and the addresses of this run."""

    client: str
    baseline: str       # an earlier build of the client, or "" for none
    minimal: str
    chromium: str
    splash_url: str     # the splash page of the local copy of web/
    companion_url: str  # the companion server's page, "main"'s start address


@dataclass(frozen=True)
class Subject:
    name: str
    # Whether the program has a hidden "main" window that "on_ready" reveals.
    reveals_main: bool
    command: Callable[[Setting, str], list]  # (setting, fresh folder of the run) -> argv
    executable: Callable[[Setting], str]


def _client(setting, _run_dir):
    return [setting.client, "--server", setting.companion_url]


def _baseline(setting, _run_dir):
    return [setting.baseline, "--server", setting.companion_url]


def _minimal(setting, _run_dir):
    return [setting.minimal, setting.splash_url, setting.companion_url, READY_URL]


def _chromium(setting, run_dir):
    return [setting.chromium, f"--app={setting.splash_url}", *CHROMIUM_FLAGS,
            f"--user-data-dir={os.path.join(run_dir, 'chromium-profile')}", "--window-size=540,350"]


SUBJECTS = {
    "client": Subject("client", True, _client, lambda s: s.client),
    "baseline": Subject("baseline", True, _baseline, lambda s: s.baseline),
    "minimal": Subject("minimal", True, _minimal, lambda s: s.minimal),
    "chromium": Subject("chromium", False, _chromium, lambda s: s.chromium),
}

# Why chromium has no reveal figure; printed with the table.
NO_REVEAL_REASON = {
    "chromium": "chromium --app cannot hold a created window hidden and show it on a signal; "
                "the nearest operations (window.open, a second --app launch) create a window "
                "instead of showing one, so there is nothing equivalent to time",
}
