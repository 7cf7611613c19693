"""The whole client at start and at its two ways out, as a user sees it: the splash and
the hidden main window, the tray's "Quit", closing windows, and a start without display.

The readiness endpoint holds its connection open with pings and never sends "on_ready"
unless a test says otherwise, so the client's readiness wait blocks a worker and the
splash stays up for as long as the test looks at it.
"""

import os
import signal
import subprocess

import pytest

from harness import WaitTimeout, holds_for, wait_until

CAPTION = "Quorvale Client"
SPLASH_SIZE = (540, 350)
FATAL_PREFIX = "fatal: "
EXIT_FATAL = 101


def visible_labels(desktop, app):
    app.assert_running()
    return {window.role: window for window in desktop.windows.of_pid(app.pid) if window.mapped}


def start_windows(desktop, app, timeout=30):
    """("main", "splash") once both exist on the X server and "splash" is mapped; the
    framework gives each window its label as WM_WINDOW_ROLE."""
    seen = []

    def probe():
        app.assert_running()
        seen[:] = desktop.windows.of_pid(app.pid)
        by_role = {window.role: window for window in seen}
        if "main" in by_role and "splash" in by_role and by_role["splash"].mapped:
            return by_role["main"], by_role["splash"]
        return None

    try:
        return wait_until(probe, timeout, message="the windows \"main\" and \"splash\"")
    except WaitTimeout as error:
        raise WaitTimeout(f"{error}; the program's windows: "
                          f"{[(window, window.geometry()) for window in seen]}") from None


def wait_for_splash(desktop, app, timeout=30):
    return wait_until(lambda: visible_labels(desktop, app).get("splash"), timeout,
                      message="\"splash\" to be mapped")


def launch_client(desktop, client_app, *args):
    return desktop.launch(client_app, *args, name="client")


@pytest.mark.parametrize("args", [
    pytest.param([], id="no-arguments"),
    pytest.param(["--no-such-option", "value", "stray"], id="unknown-arguments"),
    pytest.param(["--help"], id="help"),
    pytest.param(["--version"], id="version"),
])
def test_start_shows_only_the_splash_whatever_the_command_line(desktop, companion, client_app, args):
    app = launch_client(desktop, client_app, *args)
    main_window, splash = start_windows(desktop, app)

    geometry = splash.geometry()
    screen_width, screen_height = desktop.x.screen_size()
    assert (geometry.width, geometry.height) == SPLASH_SIZE
    assert abs(geometry.center[0] - screen_width / 2) <= 1, geometry
    assert abs(geometry.center[1] - screen_height / 2) <= 1, geometry
    assert splash.title == CAPTION
    assert not splash.decorated
    assert splash.frame_extents() in (None, (0, 0, 0, 0))
    assert splash.size_hints() == (SPLASH_SIZE, SPLASH_SIZE)
    assert not splash.resizable
    assert "_NET_WM_ACTION_RESIZE" not in splash.allowed_actions

    assert main_window.exists()
    assert holds_for(lambda: not main_window.mapped and splash.mapped and app.running, 2.0), \
        "\"main\" must stay hidden while the readiness wait runs"


@pytest.mark.parametrize("readiness, worker_blocked", [
    # Pings keep the wait's receive going for ever: an exit that waited for workers
    # would never come.
    pytest.param("hold", True, id="while-the-readiness-wait-blocks-a-worker"),
    # The wait ends at once and the program reveals "main" itself.
    pytest.param("close", False, id="after-the-readiness-wait-ended"),
])
def test_tray_quit_ends_the_program_at_once(desktop, companion, client_app, readiness, worker_blocked):
    companion.readiness.mode = readiness
    app = launch_client(desktop, client_app, "--server", companion.url)
    companion.readiness.wait_for_connections(1)

    item = desktop.tray.wait_for_item(pid=app.pid)
    assert item.get("Status") == "Active"
    menu = item.menu()
    assert [entry.label for entry in menu.entries()] == ["Quit"]
    assert menu.entries()[0].enabled
    if worker_blocked:
        wait_for_splash(desktop, app)
        assert companion.readiness.open_connections() == 1, "the readiness wait should still be blocked"
    else:
        # The wait is over once the program has revealed "main" in its place.
        wait_until(lambda: list(visible_labels(desktop, app)) == ["main"], 40,
                   message="\"main\" revealed after the wait")

    item.activate_label("Quit")

    assert app.wait_exit(timeout=10) == 0
    desktop.tray.wait_for_no_items()
    assert FATAL_PREFIX not in app.stderr()


def test_closing_the_splash_alone_keeps_the_program_running(desktop, companion, client_app):
    app = launch_client(desktop, client_app, "--server", companion.url)
    main_window, splash = start_windows(desktop, app)

    splash.close()

    splash.wait_gone()
    assert holds_for(lambda: app.running and main_window.exists() and not main_window.mapped, 2.0), \
        f"after \"splash\" closed the program must run on with \"main\" hidden (exit code {app.returncode})"
    assert desktop.tray.wait_for_item(pid=app.pid).menu_labels() == ["Quit"]


@pytest.mark.parametrize("readiness", [
    pytest.param("ready", id="revealed-by-on_ready"),
    pytest.param("close", id="revealed-after-the-wait-failed"),
])
def test_closing_the_last_window_ends_the_program_with_0(desktop, companion, client_app, readiness):
    companion.readiness.mode = readiness
    app = launch_client(desktop, client_app, "--server", companion.url)

    # The program itself closes "splash" and shows "main", which is then its only window.
    def only_main_visible():
        visible = visible_labels(desktop, app)
        return visible["main"] if list(visible) == ["main"] else None

    main_window = wait_until(only_main_visible, 40, message="\"main\" as the only visible window")
    main_window.close()

    assert app.wait_exit(timeout=20) == 0
    desktop.tray.wait_for_no_items()


def test_without_a_display_the_program_ends_with_one_fatal_report(desktop, client_app):
    app = desktop.launch(client_app, display=False, name="client-without-display")

    assert app.wait_exit(timeout=30) == EXIT_FATAL
    fatal_lines = [line for line in app.stderr_lines() if line.startswith(FATAL_PREFIX)]
    assert len(fatal_lines) == 1, app.stderr()
    assert "running the application failed" in fatal_lines[0]
    assert desktop.tray.items() == []


@pytest.mark.parametrize("stop", [signal.SIGTERM, signal.SIGINT, signal.SIGHUP], ids=lambda stop: stop.name)
def test_a_stop_signal_ends_the_program_like_quit(desktop, companion, client_app, stop):
    app = launch_client(desktop, client_app, "--server", companion.url)
    desktop.tray.wait_for_item(pid=app.pid)
    wait_for_splash(desktop, app)
    assert len(desktop.tray_image_files(app.pid)) == 1, desktop.tray_image_files()

    os.kill(app.pid, stop)

    assert app.wait_exit(timeout=10) == 0
    desktop.tray.wait_for_no_items()
    assert desktop.tray_image_files(app.pid) == []
    assert FATAL_PREFIX not in app.stderr()


def ended_process_id():
    """The id of a process that has run and ended."""
    process = subprocess.Popen(["/bin/true"])
    process.wait()
    return process.pid


def test_start_removes_tray_images_of_processes_that_no_longer_run(desktop, companion, client_app):
    os.makedirs(desktop.tray_image_folder, mode=0o700)
    stale = f"tray-{ended_process_id()}-left-behind.png"
    # This test's own process runs: its image is another program's and stays.
    running = f"tray-{os.getpid()}-in-use.png"
    for name in (stale, running):
        with open(os.path.join(desktop.tray_image_folder, name), "wb") as image:
            image.write(b"\x89PNG")

    app = launch_client(desktop, client_app, "--server", companion.url)
    desktop.tray.wait_for_item(pid=app.pid)

    files = desktop.tray_image_files()
    assert stale not in files
    assert running in files
    assert len(desktop.tray_image_files(app.pid)) == 1, files
