"""How the splash is painted: its web view without GPU compositing while "main" keeps the
web view's default, and the panel's blue on screen from the moment the window maps."""

from harness import wait_until
from harness.screenshot import colour_share

PANEL_BLUE = "1790f4"


def test_only_the_splash_view_paints_without_gpu_compositing(desktop, e2e_program):
    app = desktop.launch(e2e_program("view_settings_probe"), name="probe")
    app.wait_for_stdout(lambda line: line == "ready", timeout=30)
    lines = app.stdout_lines()
    default = next(line.split()[2] for line in lines if line.startswith("default acceleration "))
    views = {fields[1]: fields for fields in (line.split() for line in lines if line.startswith("view "))}
    assert set(views) == {"main", "splash"}, lines
    assert default != "never", lines
    assert views["splash"][3] == "never", lines
    assert views["main"][3] == default, lines
    assert views["splash"][5] == PANEL_BLUE + "ff", lines
    assert views["main"][5] != PANEL_BLUE + "ff", lines


def test_the_first_screenshot_after_the_splash_maps_shows_the_panel(desktop, companion, client_app):
    companion.readiness.mode = "hold"
    app = desktop.launch(client_app, "--server", companion.url, name="client")
    splash = desktop.wait_for_window(app.pid, "splash")
    geometry = wait_until(lambda: (g := splash.geometry()).map_state == "IsViewable" and g, 30,
                          message="\"splash\" to be mapped")
    shot = desktop.screenshot("splash-mapped")
    share = colour_share(shot, geometry, PANEL_BLUE)
    # The drawn page leaves well over this much of the panel blue (its icons and texts are
    # white); a window GTK or the web view has not painted yet shows grey or the screen
    # beneath it.
    assert share >= 0.75, f"only {share:.0%} of the splash shows the panel's blue ({shot})"
