"""The page side of the native program: a page of the companion server in "main" calls
the three commands and the page API and reports every answer back to the fixture.

The page is served on http://localhost:PORT (allowed: the host is the domain "localhost")
and on http://127.0.0.1:PORT (refused: an IP address is no domain). Every call is settled
in the page as {"ok": true, "value": ...} or {"ok": false, "error": "<text>"}.
"""

import json
import os
import pwd
import stat

import pytest

from companion_server import CompanionServer
from conftest import client_app_path
from harness import Desktop, wait_until

TITLE = "Ledger T"
VERSION = "1.0.1"
PRODUCT = "Quorvale client"
PATTERN = r"^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+"
UNKNOWN_NAMES = ["get_win_urls", "Get_win_url", "get_win_url ", "get_user", "", "get_system_text\u00e9"]

PAGE_HEAD = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Page commands</title></head><body><script>
function settle(promise) {
  return Promise.resolve(promise).then(
    function (value) { return { ok: true, value: value }; },
    function (error) { return { ok: false, error: String(error) }; });
}
function send(facts) {
  return fetch('/report', { method: 'POST', body: JSON.stringify(facts), cache: 'no-store' });
}
function within(ms, promise, what) {
  return Promise.race([promise, new Promise(function (_, reject) {
    setTimeout(function () { reject(what + ' did not come within ' + ms + ' ms'); }, ms);
  })]);
}
"""

COMMANDS_PAGE = PAGE_HEAD + """
(async function () {
  const Q = window.__QUORVALE__;
  if (!Q) { await send({ kind: 'commands', missing: true }); return; }
  // While the readiness wait holds, "main" is hidden and "splash" is still there.
  const early = {};
  early.visible = await settle(Q.window.isVisible());
  early.splash_decorated = await settle(Q.window.of('splash').isDecorated());
  early.splash_resizable = await settle(Q.window.of('splash').isResizable());
  early.splash_maximizable = await settle(Q.window.of('splash').isMaximizable());
  early.splash_title = await settle(Q.window.of('splash').title());
  await send({ kind: 'early', results: early });
  // The test then lets the readiness endpoint reveal "main"; the window queries below are
  // about the shown window.
  const deadline = Date.now() + 30000;
  while (!(await settle(Q.window.isVisible())).value && Date.now() < deadline) {
    await new Promise(function (resolve) { requestAnimationFrame(resolve); });
  }
  const r = {};
  r.win_url = await settle(Q.invoke('get_win_url'));
  r.win_url_empty_args = await settle(Q.invoke('get_win_url', {}));
  r.win_url_other_args = await settle(Q.invoke('get_win_url', { unrelated: [1, 2], state: 'x' }));
  r.system_text = await settle(Q.invoke('get_system_text'));
  r.user_names = await Promise.all([settle(Q.invoke('get_user_name')),
                                    settle(Q.invoke('get_user_name', { ignored: true }))]);
  r.unknown = [];
  for (const name of NAMES) r.unknown.push(await settle(Q.invoke(name)));
  r.after_rejections = await settle(Q.invoke('get_system_text'));

  r.version = await settle(Q.app.getVersion());
  r.name = await settle(Q.app.getName());
  r.framework_version = await settle(Q.app.getFrameworkVersion());
  r.title = await settle(Q.window.title());
  r.inner_size = await settle(Q.window.innerSize());
  r.visible = await settle(Q.window.isVisible());
  r.resizable = await settle(Q.window.isResizable());
  r.decorated = await settle(Q.window.isDecorated());
  r.scale = await settle(Q.window.scaleFactor());
  r.monitors = await settle(Q.window.availableMonitors());
  r.splash_gone = await settle(Q.window.of('splash').title());
  r.close = await settle(Q.window.close());
  r.set_size = await settle(Q.window.setSize({ width: 10, height: 10 }));
  r.app_hide = await settle(Q.app.hide());
  r.execute = await settle(Q.shell.execute('sh', ['-c', 'true']));
  r.unknown_module = await settle(Q.invoke('__api:fs.read_file', { path: '/etc/passwd' }));
  r.permission = await settle(Q.notification.requestPermission());
  r.granted = await settle(Q.notification.isPermissionGranted());
  r.cli = await settle(Q.cli.getMatches());
  r.open_ftp = await settle(Q.shell.open('ftp://example.com/file'));
  r.open_capitals = await settle(Q.shell.open('HTTPS://example.com'));
  r.open_mail = await settle(Q.shell.open('mailto:ab@example.com'));

  // The first listener ends before the second emit: it must see one event only, and the
  // second listener's event shows that the second emit was carried out.
  let firstEvents = 0;
  let stopFirst = null;
  const firstEvent = new Promise(function (resolve) {
    Q.event.listen('pinged', function (event) { firstEvents += 1; resolve(event); })
      .then(function (stop) { stopFirst = stop; return Q.event.emit('pinged', { n: 1 }); });
  });
  const first = await settle(within(10000, firstEvent, 'the first event'));
  if (stopFirst) await stopFirst();
  const second = await settle(within(10000, new Promise(function (resolve) {
    Q.event.listen('pinged', resolve).then(function () { return Q.event.emit('pinged', { n: 2 }); });
  }), 'the second event'));
  r.events = { first: first, second: second, first_count: firstEvents };
  r.bad_event_name = await settle(Q.event.emit('no spaces allowed', 1));

  await send({ kind: 'commands', location: location.href, results: r });
})();
</script></body></html>
"""

REFUSED_PAGE = PAGE_HEAD + """
(async function () {
  const Q = window.__QUORVALE__;
  if (!Q) { await send({ kind: 'refused', missing: true }); return; }
  const r = {};
  r.win_url = await settle(Q.invoke('get_win_url'));
  r.system_text = await settle(Q.invoke('get_system_text'));
  r.user_name = await settle(Q.invoke('get_user_name'));
  r.unknown = await settle(Q.invoke('no_such_command'));
  r.version = await settle(Q.app.getVersion());
  r.title = await settle(Q.window.title());
  await send({ kind: 'refused', location: location.href, results: r });
})();
</script></body></html>
"""


def page_with_names(page):
    return page.replace("NAMES", json.dumps(UNKNOWN_NAMES))


def navigation_address(app):
    line = app.wait_for_stdout(lambda text: text.startswith("window.location.replace('"))
    return line[len("window.location.replace('"):-len("')")]


def install_mail_handler(desktop, tmp_path):
    """A default handler for mailto: addresses, found by GIO in the private XDG folders;
    it writes the address it was given to a file."""
    record = tmp_path / "opened.txt"
    script = tmp_path / "record-open.sh"
    script.write_text(f"#!/bin/sh\nprintf '%s' \"$1\" > '{record}'\n")
    script.chmod(script.stat().st_mode | stat.S_IXUSR)
    applications = os.path.join(desktop.data_home, "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, "quorvale-test-mailer.desktop"), "w") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=Test mailer\n"
                    f"Exec={script} %u\nMimeType=x-scheme-handler/mailto;\nNoDisplay=true\n")
    with open(os.path.join(desktop.config_home, "mimeapps.list"), "w") as defaults:
        defaults.write("[Default Applications]\nx-scheme-handler/mailto=quorvale-test-mailer.desktop\n")
    return record


def answered(result):
    assert result["ok"], result
    return result["value"]


def refused(result):
    assert not result["ok"], result
    return result["error"]


def assert_same(value, expected):
    # A flag must be the flag itself: 0 or 1 in place of false or true is a wrong answer.
    if isinstance(expected, bool):
        assert value is expected
    else:
        assert value == expected


class CommandsRun:
    """What one start of the client with COMMANDS_PAGE in "main" produced."""

    def __init__(self, desktop, app, server_url, address, early, results, main_window, geometry, record):
        self.desktop = desktop
        self.app = app
        self.server_url = server_url  # given with --server
        self.address = address  # where "main" was sent
        self.early = early
        self.r = results
        self.main_window = main_window
        self.geometry = geometry  # of "main", read when the page's report came
        self.record = record  # the file the mail handler writes


@pytest.fixture(scope="class")
def commands_run(request, tmp_path_factory):
    """One client start for all rows of TestLocalhostPageInMain: the page asks everything at
    once, and each row checks one answer, so one wrong answer names itself."""
    tmp_path = tmp_path_factory.mktemp("commands")
    with Desktop(tmp_path / "desktop") as desktop, CompanionServer() as companion:
        record = install_mail_handler(desktop, tmp_path)
        companion.set_page("/commands.html", page_with_names(COMMANDS_PAGE))
        server_url = companion.url + "commands.html"
        app = desktop.launch(client_app_path(), "--server", server_url, "--title", TITLE, name="client")
        address = navigation_address(app)

        early = companion.wait_for_report(lambda r: r.get("kind") == "early", timeout=60)["results"]

        companion.readiness.wait_for_connections(1)
        companion.readiness.send("on_ready")
        # The setup hook gives "main" the title; no other window has it.
        main_window = wait_until(lambda: desktop.windows.by_title(app.pid, TITLE), 30, message="main")[0]
        main_window.wait_mapped()

        report = companion.wait_for_report(lambda r: r.get("kind") == "commands", timeout=60)
        assert not report.get("missing"), "the page-API object is missing"
        failed_before = request.session.testsfailed
        yield CommandsRun(desktop, app, server_url, address, early, report["results"], main_window, main_window.geometry(),
                          record)
        if request.session.testsfailed > failed_before:
            print(f"screenshot after a failed row: {desktop.screenshot('failure')}; logs in {desktop.log_dir}")


class TestLocalhostPageInMain:
    """Rows over one run of COMMANDS_PAGE; every row reads its own answers."""

    # While the readiness wait holds, "main" is hidden and "splash" is still there.
    @pytest.mark.parametrize("key, expected", [
        ("visible", False),
        ("splash_decorated", False),
        ("splash_resizable", False),
        ("splash_maximizable", False),
        ("splash_title", "Quorvale Client"),
    ])
    def test_early_answer(self, commands_run, key, expected):
        assert_same(answered(commands_run.early[key]), expected)

    # The three commands; arguments never change an answer.
    @pytest.mark.parametrize("key", ["win_url", "win_url_empty_args", "win_url_other_args"])
    def test_get_win_url_answers_the_navigated_address(self, commands_run, key):
        assert answered(commands_run.r[key]) == commands_run.address

    @pytest.mark.parametrize("key", ["system_text", "after_rejections"])
    def test_get_system_text_answers_the_title(self, commands_run, key):
        assert answered(commands_run.r[key]) == TITLE

    def test_get_user_name_answers_the_user_with_and_without_arguments(self, commands_run):
        user = pwd.getpwuid(os.geteuid()).pw_name
        assert [answered(result) for result in commands_run.r["user_names"]] == [user, user]

    @pytest.mark.parametrize("index, name", list(enumerate(UNKNOWN_NAMES)))
    def test_unknown_command_is_refused_by_name(self, commands_run, index, name):
        assert refused(commands_run.r["unknown"][index]) == "command " + name + " not found"

    # The enabled page API.
    @pytest.mark.parametrize("key, expected", [
        ("version", VERSION),
        ("name", PRODUCT),
        ("title", TITLE),
        ("visible", True),
        ("resizable", True),
        ("decorated", True),
        ("scale", 1),
        ("permission", "denied"),
        ("granted", False),
    ])
    def test_page_api_answer(self, commands_run, key, expected):
        assert_same(answered(commands_run.r[key]), expected)

    def test_framework_version_is_a_text(self, commands_run):
        version = answered(commands_run.r["framework_version"])
        assert isinstance(version, str) and version

    def test_inner_size_is_the_window_size(self, commands_run):
        geometry = commands_run.geometry
        assert answered(commands_run.r["inner_size"]) == {"width": geometry.width, "height": geometry.height}

    def test_available_monitors_are_the_screen(self, commands_run):
        screen_w, screen_h = commands_run.desktop.x.screen_size()
        monitors = answered(commands_run.r["monitors"])
        assert [m["size"] for m in monitors] == [{"width": screen_w, "height": screen_h}]

    def test_query_of_the_closed_splash_names_the_missing_label(self, commands_run):
        # The readiness link closed "splash".
        assert "`splash`" in refused(commands_run.r["splash_gone"])

    def test_command_line_matches_are_the_arguments(self, commands_run):
        matches = answered(commands_run.r["cli"])["args"]
        assert matches["title"]["value"] == TITLE
        assert matches["server"]["value"] == commands_run.server_url

    # Refused features name their allowlist entry and change nothing.
    @pytest.mark.parametrize("key, entry", [
        ("close", "window.close"),
        ("set_size", "window.set_size"),
        ("app_hide", "app.hide"),
        ("execute", "shell.execute"),
    ])
    def test_feature_outside_the_allowlist_is_refused_by_its_entry(self, commands_run, key, entry):
        assert f"`{entry}` is not in the page-API allowlist" in refused(commands_run.r[key]), key

    def test_module_that_is_not_enabled_is_refused(self, commands_run):
        assert "`fs` is not enabled" in refused(commands_run.r["unknown_module"])

    def test_refused_features_left_main_as_it_was(self, commands_run):
        main_window = commands_run.main_window
        assert main_window.mapped and main_window.exists()
        geometry = main_window.geometry()
        assert (geometry.width, geometry.height) == (commands_run.geometry.width, commands_run.geometry.height)

    # Shell open: the pattern decides; a match goes to the desktop's default handler.
    @pytest.mark.parametrize("key", ["open_ftp", "open_capitals"])
    def test_shell_open_outside_the_pattern_is_refused_with_it(self, commands_run, key):
        text = refused(commands_run.r[key])
        assert "position 0" in text and PATTERN in text, text

    def test_shell_open_of_a_match_reaches_the_default_handler(self, commands_run):
        assert answered(commands_run.r["open_mail"]) is None
        record = commands_run.record
        assert wait_until(lambda: record.exists() and record.read_text(), 20,
                          message="the mail handler's record") == "mailto:ab@example.com"

    # Events reach the listeners of the page; an ended listener hears nothing more.
    def test_events_reach_listeners_and_an_ended_listener_hears_no_more(self, commands_run):
        events = commands_run.r["events"]
        assert answered(events["first"])["payload"] == {"n": 1}
        assert answered(events["second"])["payload"] == {"n": 2}
        assert events["first_count"] == 1

    def test_emit_with_an_invalid_event_name_is_refused(self, commands_run):
        assert "no valid event name" in refused(commands_run.r["bad_event_name"])

    def test_client_still_runs(self, commands_run):
        assert commands_run.app.running


def test_same_page_by_ip_address_is_refused(desktop, companion, client_app):
    companion.set_page("/refused.html", REFUSED_PAGE)
    url = f"http://127.0.0.1:{companion.port}/refused.html"
    app = desktop.launch(client_app, "--server", url, "--title", TITLE, name="client")

    report = companion.wait_for_report(lambda r: r.get("kind") == "refused", timeout=60)
    assert not report.get("missing"), "the page-API object is missing"
    assert report["location"] == url
    for key, result in report["results"].items():
        text = refused(result)
        assert text.startswith("Scope not defined for URL `" + url + "`"), (key, text)
    assert app.running


def test_ctrl_shift_i_toggles_the_web_inspector(desktop, companion, client_app):
    """The inspector opens docked inside "main", so the page's own height shrinks while it is
    open and comes back when the same keys close it."""
    app = desktop.launch(client_app, "--server", companion.url, "--title", TITLE, name="client")
    companion.readiness.wait_for_connections(1)
    companion.readiness.send("on_ready")
    main_window = wait_until(lambda: desktop.windows.by_title(app.pid, TITLE), 30, message="main")[0]
    main_window.wait_mapped()
    companion.wait_for_report(lambda r: r.get("kind") == "load" and r.get("visibility") == "visible")
    page_height = int(companion.reports()[-1]["h"])

    def press_ctrl_shift_i():
        desktop.x.run(["xdotool", "windowactivate", "--sync", str(main_window.id)], check=False)
        desktop.x.run(["xdotool", "key", "--clearmodifiers", "ctrl+shift+i"])

    def latest_height():
        return int(companion.reports()[-1]["h"])

    press_ctrl_shift_i()
    wait_until(lambda: latest_height() < page_height - 100, 30, message="the page to make room for the inspector")
    press_ctrl_shift_i()
    wait_until(lambda: latest_height() >= page_height - 2, 30, message="the page to get its height back")
    assert app.running


FRAMES_PAGE = PAGE_HEAD + """
(async function () {
  const Q = window.__QUORVALE__;
  let fromFrame = 0;
  await Q.event.listen('from-frame', function () { fromFrame += 1; });
  const fromTop = new Promise(function (resolve) { Q.event.listen('from-top', resolve); });
  // The frame posts straight to the message handler, as a hostile page inside an allowed
  // one could; it never sees the top page's script.
  const posted = new Promise(function (resolve) {
    window.addEventListener('message', function (event) { if (event.data === 'posted') resolve(); });
  });
  const frame = document.createElement('iframe');
  frame.sandbox = 'allow-scripts';
  frame.srcdoc = '<script>' +
    'const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quorvale;' +
    'const message = {cmd: "__api:event.emit", args: {event: "from-frame", payload: 1}, success: 1, error: 2};' +
    'if (handler) { handler.postMessage(JSON.stringify(message));' +
    '  handler.postMessage(JSON.stringify(Object.assign({key: "0123456789abcdef0123456789abcdef"}, message))); }' +
    'parent.postMessage(handler ? "posted" : "no handler", "*");' +
    '<\\/script>';
  document.body.appendChild(frame);
  await within(20000, posted, 'the frame\\'s posts');
  // Requests are handled in the order they arrive: once the top page's own event is back,
  // the frame's would have come before it.
  await Q.event.emit('from-top', 1);
  await within(20000, fromTop, 'the top page\\'s own event');
  await send({ kind: 'frames', from_frame: fromFrame });
})().catch(function (error) { send({ kind: 'frames', error: String(error) }); });
</script></body></html>
"""


def test_a_frame_inside_an_allowed_page_cannot_use_the_bridge(desktop, companion, client_app):
    companion.set_page("/frames.html", FRAMES_PAGE)
    app = desktop.launch(client_app, "--server", companion.url + "frames.html", name="client")
    report = companion.wait_for_report(lambda r: r.get("kind") == "frames", timeout=60)
    assert "error" not in report, report
    assert report["from_frame"] == 0
    assert app.running
