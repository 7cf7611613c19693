"""The setup hook end to end: the command line and the configuration file reach the
windows, the tray and the navigation of "main"; "main" is sized, centred and zoomed so
that the design size fits; the readiness link or its fallback reveals it.

The companion fixture's page reports window.innerWidth / innerHeight on load and on every
resize. With the web view's zoom z, a client area of W x H logical pixels shows
W / z x H / z CSS pixels, so the reported size tells the zoom.
"""

import json
import os
import shutil
import subprocess

import pytest

from harness import holds_for, wait_until

DESIGN = (1800, 1020)
FATAL_PREFIX = "fatal: "


def fit_zoom(width, height, scale=1.0):
    ratio = min(width / DESIGN[0], height / DESIGN[1])
    if scale == 1.0 and ratio > 1.0:
        ratio = 1.0
    return ratio * (1.0 / scale)


def css_size(width, height):
    zoom = fit_zoom(width, height)
    return width / zoom, height / zoom


def window_by_role(desktop, app, role, timeout=30):
    def probe():
        app.assert_running()
        return desktop.windows.by_role(app.pid, role)
    return wait_until(probe, timeout, message=f"window {role!r}")


def navigation_line(address):
    return f"window.location.replace('{address}')"


def wait_for_fitted_zoom(companion, window, timeout=30):
    """The page's latest size report once it shows the zoom that fits the window's
    current client area (innerWidth / innerHeight are whole CSS pixels: allow rounding)."""
    def probe():
        geometry = window.geometry()
        expected_w, expected_h = css_size(geometry.width, geometry.height)
        sized = [r for r in companion.reports() if int(r.get("w", 0)) > 0]
        if not sized:
            return None
        latest = sized[-1]
        if abs(int(latest["w"]) - expected_w) <= 2 and abs(int(latest["h"]) - expected_h) <= 2:
            return latest
        return None
    return wait_until(probe, timeout, message="a page size that fits the zoom")


class AppFolder:
    """A copy of the client in a folder of its own, so a test can shape bin/config.json."""

    def __init__(self, root, client_app):
        (root / "bin").mkdir(parents=True)
        shutil.copy2(client_app, root / "quorvale-client")
        self.root = root
        self.client = str(root / "quorvale-client")

    def write_config(self, text):
        (self.root / "bin" / "config.json").write_text(text, encoding="utf-8")


@pytest.fixture
def app_folder(tmp_path, client_app):
    return AppFolder(tmp_path / "app", client_app)


def test_command_line_sets_title_address_size_and_zoom(desktop, companion, client_app):
    app = desktop.launch(client_app, "--server", companion.url, "--title", "Ledger T",
                         name="client")
    app.wait_for_stdout(lambda line: line == navigation_line(companion.url))

    main_window = window_by_role(desktop, app, "main")
    wait_until(lambda: main_window.title == "Ledger T", 20, message="main's title")
    item = desktop.tray.wait_for_item(pid=app.pid)
    wait_until(lambda: item.properties().get("Title") == "Ledger T", 20, message="tray title")

    # Still hidden while the readiness wait holds.
    assert not main_window.mapped
    wait_until(lambda: any(path.startswith("/") for _, path in companion.requests), 30,
               message="main's page request")

    companion.readiness.send("on_ready")
    main_window.wait_mapped()
    geometry = main_window.geometry()
    screen_w, screen_h = desktop.x.screen_size()
    frame = main_window.frame_extents() or (0, 0, 0, 0)  # left, right, top, bottom
    # The window manager may take the frame's borders off a screen-wide window.
    assert 1920 - frame[0] - frame[1] <= geometry.width <= 1920 and geometry.height == 1010, (geometry, frame)
    # Centred as a whole, frame included.
    outer_center_x = geometry.x - frame[0] + (geometry.width + frame[0] + frame[1]) / 2
    outer_center_y = geometry.y - frame[2] + (geometry.height + frame[2] + frame[3]) / 2
    assert abs(outer_center_x - screen_w / 2) <= 1, (geometry, frame)
    assert abs(outer_center_y - screen_h / 2) <= 1, (geometry, frame)
    assert not main_window.maximized

    report = wait_for_fitted_zoom(companion, main_window)
    assert report["url"] == companion.url
    splash = desktop.windows.by_role(app.pid, "splash")
    assert splash is None or not splash.mapped


def test_max_maximizes_main_when_ready(desktop, companion, client_app):
    app = desktop.launch(client_app, "--server", companion.url, "--max", name="client")
    main_window = window_by_role(desktop, app, "main")
    companion.readiness.wait_for_connections(1)
    assert not main_window.mapped
    companion.readiness.send("on_ready")
    main_window.wait_mapped()
    wait_until(lambda: main_window.maximized, 20, message="main maximized")


def test_resizing_main_after_the_reveal_refits_the_zoom(desktop, companion, client_app):
    app = desktop.launch(client_app, "--server", companion.url, name="client")
    main_window = window_by_role(desktop, app, "main")
    companion.readiness.wait_for_connections(1)
    companion.readiness.send("on_ready")
    main_window.wait_mapped()
    companion.wait_for_report(lambda r: int(r.get("w", 0)) > 0 and r["url"] == companion.url)

    for width, height in [(900, 600), (1500, 700)]:
        desktop.x.run(["xdotool", "windowsize", str(main_window.id), str(width), str(height)])

        wait_until(lambda: (main_window.geometry().width, main_window.geometry().height) == (width, height),
                   20, message=f"main resized to {width} x {height}")
        wait_for_fitted_zoom(companion, main_window)


def test_without_server_the_configuration_file_applies(desktop, companion, app_folder):
    app_folder.write_config(json.dumps({"url": companion.url + "from-file", "title": "From File",
                                        "maximized": True}))
    companion.readiness.mode = "ready"
    # The file replaces all three values, --title and --max included.
    app = desktop.launch(app_folder.client, "--title", "Ignored", name="client")
    app.wait_for_stdout(lambda line: line == navigation_line(companion.url + "from-file"))
    main_window = window_by_role(desktop, app, "main")
    wait_until(lambda: main_window.title == "From File", 20, message="title from the file")
    main_window.wait_mapped()
    wait_until(lambda: main_window.maximized, 20, message="maximized from the file")


def test_configuration_file_without_title_keeps_the_compiled_in_title(desktop, companion, app_folder):
    app_folder.write_config('["localhost:%d/x", "", false]' % companion.port)
    app = desktop.launch(app_folder.client, "--title", "Dropped", "--max", name="client")
    app.wait_for_stdout(lambda line: line == navigation_line(f"http://localhost:{companion.port}/x"))
    main_window = window_by_role(desktop, app, "main")
    assert holds_for(lambda: main_window.title == "Quorvale Client", 1.0)
    companion.readiness.wait_for_connections(1)
    companion.readiness.send("on_ready")
    main_window.wait_mapped()
    assert holds_for(lambda: not main_window.maximized, 1.0)


A_DIRECTORY = object()
# Neither has an end to read to; the FIFO has no writer, so a blocking open would wait for ever.
A_FIFO = object()
AN_ENDLESS_DEVICE = object()


@pytest.mark.parametrize("config, expected", [
    pytest.param(None, "config.json", id="missing-file"),
    pytest.param('{"url": "http://localhost/"}', 'Error("missing field `maximized`", line: 1, column: 28)',
                 id="missing-field"),
    pytest.param('{"url": 5, "maximized": true}', 'Error("invalid type: integer `5`, expected a string"',
                 id="wrong-type"),
    pytest.param("\ufeff{}", 'Error("expected value", line: 1, column: 1)', id="byte-order-mark"),
    pytest.param(A_DIRECTORY, "Is a directory", id="a-directory"),
    pytest.param(A_FIFO, "config.json: not a regular file", id="a-fifo-without-writer"),
    pytest.param(AN_ENDLESS_DEVICE, "config.json: not a regular file", id="a-link-to-an-endless-device"),
])
def test_a_bad_configuration_file_is_fatal(desktop, companion, app_folder, config, expected):
    config_path = app_folder.root / "bin" / "config.json"
    if config is A_DIRECTORY:
        config_path.mkdir()
    elif config is A_FIFO:
        os.mkfifo(config_path)
    elif config is AN_ENDLESS_DEVICE:
        config_path.symlink_to("/dev/zero")
    elif config is not None:
        app_folder.write_config(config)
    app = desktop.launch(app_folder.client, name="client")
    assert app.wait_exit(timeout=30) == 101
    fatal = [line for line in app.stderr_lines() if line.startswith(FATAL_PREFIX)]
    assert len(fatal) == 1, app.stderr()
    assert expected in fatal[0]
    # Nothing of the file was applied: no navigation happened.
    assert not any(line.startswith("window.location.replace(") for line in app.stdout_lines())
    # The tray icon existed already; its image file goes with the process.
    assert desktop.tray_image_files(app.pid) == []


def test_no_readiness_server_prints_one_line_then_shows_main(desktop, client_app):
    from companion_server import CompanionServer
    with CompanionServer(readiness=None) as page_only:
        app = desktop.launch(client_app, "--server", page_only.url, "--max", name="client")
        main_window = window_by_role(desktop, app, "main")
        main_window.wait_mapped()
        # The start-up task runs beside the rest of the set-up: either line may come first.
        lines = app.stdout_lines()
        assert len(lines) == 2, lines
        assert navigation_line(page_only.url) in lines
        error = next(line for line in lines if line != navigation_line(page_only.url))
        assert error.startswith("connect error:") and "111" in error, error
        # The fallback never maximizes.
        assert holds_for(lambda: not main_window.maximized, 1.0)
        splash = desktop.windows.by_role(app.pid, "splash")
        assert splash is None or not splash.mapped


def test_quoted_server_value_is_unwrapped_and_decoded(desktop, companion, client_app):
    quoted = '"' + companion.url + 'a%20b"'
    app = desktop.launch(client_app, "--server", quoted, name="client")
    app.wait_for_stdout(lambda line: line == navigation_line(companion.url + "a b"))
    wait_until(lambda: any(path.startswith("/a%20b") for _, path in companion.requests), 30,
               message="the decoded address requested")


def painted_colours(desktop, window):
    """How many colours the window's content shows on screen."""
    result = subprocess.run(["import", "-display", desktop.display.name, "-window", str(window.id), "png:-"],
                            check=True, capture_output=True, timeout=60)
    count = subprocess.run(["identify", "-format", "%k", "png:-"], input=result.stdout,
                           check=True, capture_output=True, timeout=60)
    return int(count.stdout)


# A closed standard stream must not be taken by the X connection or a file: the lines meant
# for it would be written into that.
@pytest.mark.parametrize("closing", [">&-", "2>&-", "<&- >&- 2>&-"])
def test_closed_standard_streams_change_nothing(desktop, companion, client_app, closing):
    app = desktop.launch("/bin/sh", "-c", f'exec "$0" "$@" {closing}', client_app, "--server", companion.url,
                         name="client")
    splash = window_by_role(desktop, app, "splash")
    splash.wait_mapped()
    wait_until(lambda: app.assert_running() or painted_colours(desktop, splash) > 2, 30,
               message="the splash painted")
    companion.readiness.wait_for_connections(1)
    companion.readiness.send("on_ready")
    window_by_role(desktop, app, "main").wait_mapped()
    splash.wait_gone()
    app.assert_running()


MISSING_FIRST_PAGE = "asset not found: index.html; falling back to index.html.html"


@pytest.mark.parametrize("from_file", [pytest.param(False, id="server-on-the-command-line"),
                                       pytest.param(True, id="server-from-the-configuration-file")])
def test_every_start_reports_the_missing_first_page_and_still_reaches_the_server(
        desktop, companion, app_folder, from_file):
    if from_file:
        app_folder.write_config(json.dumps({"url": companion.url, "maximized": False}))
        app = desktop.launch(app_folder.client, name="client")
    else:
        app = desktop.launch(app_folder.client, "--server", companion.url, name="client")
    app.wait_for_stdout(lambda line: line == navigation_line(companion.url))

    wait_until(lambda: MISSING_FIRST_PAGE in app.stderr_lines(), 30, message="the missing first page's line")
    # Hidden, "main" went on to the server's page; the splash's own page was found.
    wait_until(lambda: any(path.startswith("/") for _, path in companion.requests), 30,
               message="main's page request")
    companion.readiness.wait_for_connections(1)
    companion.readiness.send("on_ready")
    main_window = window_by_role(desktop, app, "main")
    main_window.wait_mapped()
    report = companion.wait_for_report(lambda r: r.get("url") == companion.url)
    assert report["url"] == companion.url
    assert app.stderr_lines().count(MISSING_FIRST_PAGE) == 1, app.stderr()
    assert not any("asset not found" in line for line in app.stderr_lines() if line != MISSING_FIRST_PAGE)
