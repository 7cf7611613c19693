#!/usr/bin/python3
"""Runs a desktop program on a private headless desktop and saves screenshots of what a
user would see: the first window once its page has drawn, then the next window the
program reveals, then ends the program through its tray's "Quit" entry.

    /usr/bin/python3 -m harness.headless_run --screenshots DIR -- PROGRAM ARGS...

(run from tests/e2e; scripts/run uses it when there is no display)
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

from . import Desktop, WaitTimeout, wait_until


def drawn_colours(path, geometry):
    """How many distinct colours the screenshot shows inside the window's area; a page
    that has not drawn yet shows one or two."""
    crop = f"{geometry.width}x{geometry.height}+{geometry.x}+{geometry.y}"
    result = subprocess.run(["convert", str(path), "-crop", crop, "+repage", "-format", "%k", "info:"],
                            capture_output=True, text=True, check=True)
    return int(result.stdout.strip() or 0)


def shoot_window(desktop, window, name, timeout):
    """Screenshots while the window stays up, until its area shows a drawn page; keeps
    the last shot taken while it was still mapped (None if it was never caught)."""
    geometry = window.geometry()
    kept = None
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and window.mapped:
        path = desktop.screenshot(f"{name}-candidate")
        if not window.mapped:
            break  # the shot may already show what came after the window
        kept = os.path.join(os.path.dirname(path), f"{name}.png")
        os.replace(path, kept)
        if drawn_colours(kept, geometry) >= 16:
            break
        time.sleep(0.2)
    return kept


def visible_windows(desktop, pid):
    return [window for window in desktop.windows.of_pid(pid) if window.mapped]


def run(program, args, screenshot_dir, timeout):
    os.makedirs(screenshot_dir, exist_ok=True)
    for stale in glob.glob(os.path.join(screenshot_dir, "0*.png")) + glob.glob(os.path.join(screenshot_dir, "client.std*")):
        os.remove(stale)  # screenshots of an earlier run would mislead
    saved = []
    with tempfile.TemporaryDirectory(prefix="quorvale-run-") as root, Desktop(root) as desktop:
        app = desktop.launch(program, *args, name="client")
        try:
            first = wait_until(lambda: visible_windows(desktop, app.pid) or (None if app.running else ["gone"]),
                               timeout, message="the program's first window")
            if first == ["gone"]:
                print(f"the program ended with exit code {app.returncode} before showing a window")
                print(app.stderr()[-4000:], end="")
                return 1
            splash = first[0]
            size = splash.geometry()
            print(f"saw window {splash.title!r} ({size.width} x {size.height})")
            shot = shoot_window(desktop, splash, "01-splash", timeout)
            if shot is None:
                print("the first window went away before a screenshot showed it")
            else:
                saved.append(shot)

            def revealed():
                others = [window for window in visible_windows(desktop, app.pid) if window != splash]
                return others[0] if others else None

            try:
                main_window = wait_until(revealed, timeout, interval=0.2, message="the main window")
                size = main_window.geometry()
                print(f"saw window {main_window.title!r} ({size.width} x {size.height})")
                shot = shoot_window(desktop, main_window, "02-main", timeout)
                if shot is not None:
                    saved.append(shot)
            except WaitTimeout:
                print(f"no further window within {timeout} s")
                saved.append(desktop.screenshot("02-no-main-window"))

            try:
                item = desktop.tray.wait_for_item(pid=app.pid, timeout=10)
                item.activate_label("Quit")
                code = app.wait_exit(timeout=10)
                print(f"ended through the tray's \"Quit\": exit code {code}")
            except (AssertionError, WaitTimeout) as error:
                print(f"could not end the program through its tray ({error}); killing it")
        finally:
            for path in saved:
                shutil.move(path, os.path.join(screenshot_dir, os.path.basename(path)))
            for stream, text in (("stdout", app.stdout()), ("stderr", app.stderr())):
                with open(os.path.join(screenshot_dir, f"client.{stream}"), "w") as handle:
                    handle.write(text)
            app.kill()
    print(f"screenshots saved in {os.path.abspath(screenshot_dir)}:")
    for path in saved:
        print(f"  {os.path.join(os.path.abspath(screenshot_dir), os.path.basename(path))}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--screenshots", required=True, help="folder for the screenshots")
    parser.add_argument("--timeout", type=float, default=60, help="seconds to wait for each window")
    parser.add_argument("program")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    return run(options.program, options.args, options.screenshots, options.timeout)


if __name__ == "__main__":
    sys.exit(main())
