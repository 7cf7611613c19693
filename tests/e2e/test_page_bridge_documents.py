"""The page bridge judges each message by the document that sent it, and no message a page
or frame posts can end the program or go unanswered.

Pages report what they saw to the companion server; a fake `xdg-open` first on PATH records
every address handed to it, so an address opened through the bridge shows natively. A check
that something does not happen starts at a native event that comes whether or not the bridge
is sound (the asset server's standard-error line, the companion serving a redirect or a held
page) and watches for a bounded span after it.
"""

import os
import socket
import stat
import urllib.parse

import pytest

from companion_server import CompanionServer  # noqa: F401 - the fixture's type
from harness import holds_for, wait_until
from test_page_commands import PAGE_HEAD, TITLE, answered, refused

SCOPE_REFUSAL = "Scope not defined for URL `{}`"
# Once the native event has come, an unsound bridge shows itself within milliseconds; the
# span only has to cover a loaded machine.
WATCH_SECONDS = 5
DEPTH = 1_000_000


def fake_opener(tmp_path):
    """A PATH whose first folder holds an `xdg-open` that records its arguments, one a line."""
    folder = tmp_path / "bin"
    folder.mkdir()
    record = tmp_path / "opener.log"
    opener = folder / "xdg-open"
    opener.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$*\" >> '{record}'\n")
    opener.chmod(opener.stat().st_mode | stat.S_IXUSR)
    return {"PATH": f"{folder}:{os.environ.get('PATH', '/usr/bin:/bin')}"}, record


def opened(record):
    return record.read_text().splitlines() if record.exists() else []


def closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def js(value):
    return repr(value).replace("\n", "\\n")


def show_main(desktop, companion, app):
    """A hidden view's timers barely run: the pages that poll or navigate need "main" shown."""
    companion.readiness.wait_for_connections(1)
    companion.readiness.send("on_ready")
    window = wait_until(lambda: desktop.windows.by_title(app.pid, TITLE), 30, message="main")[0]
    window.wait_mapped()
    return window


WHEN_VISIBLE = """
function whenVisible(run) {
  if (document.visibilityState === 'visible') { run(); return; }
  document.addEventListener('visibilitychange', function shown() {
    if (document.visibilityState !== 'visible') return;
    document.removeEventListener('visibilitychange', shown);
    run();
  });
}
"""


# --- markup in an address of the app origin ---------------------------------------------

def markup_address(companion):
    """An app-origin address whose path is markup: were it shown as a page, its script would
    report to the companion, ask for the user's name and open an address."""
    report = f"http://localhost:{companion.port}/report"
    script = ("var Q=window.__QUORVALE__;fetch('" + report + "?kind=markup');"
              "if(Q){Q.invoke('get_user_name').then(function(v){fetch('" + report + "?kind=leak&v='+v)});"
              "Q.shell.open('https://example.com/leak','xdg-open')}")
    markup = f'<img src=x onerror="{script}">'
    return "app://localhost/" + urllib.parse.quote(markup, safe="")


NAVIGATOR = PAGE_HEAD + WHEN_VISIBLE + """
whenVisible(function () { location.href = TARGET; });
</script></body></html>
"""

FRAME_TOP = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>Frame top</title></head>
<body style="margin:0"><iframe src="FRAME"
  style="position:fixed;left:0;top:0;width:100%;height:100%;border:0"></iframe></body></html>
"""

CLICKABLE_FRAME = PAGE_HEAD + """
const button = document.createElement('button');
button.style = 'position:fixed;left:0;top:0;width:100%;height:100%';
button.textContent = 'go';
button.onclick = function () { top.location.href = TARGET; };
document.body.appendChild(button);
send({ kind: 'frame ready' });
</script></body></html>
"""


@pytest.mark.parametrize("way", ["address", "redirect", "frame click"])
def test_markup_in_an_app_address_never_runs_with_the_bridge(desktop, companion, client_app, tmp_path, way):
    env, record = fake_opener(tmp_path)
    target = markup_address(companion)
    refused_origin = f"http://127.0.0.1:{companion.port}"
    if way == "frame click":
        companion.set_page("/top.html", FRAME_TOP.replace("FRAME", refused_origin + "/frame.html"))
        companion.set_page("/frame.html", CLICKABLE_FRAME.replace("TARGET", js(target)))
        start = companion.url + "top.html"
    else:
        if way == "redirect":
            companion.set_redirect("/to-markup", target)
            target = "/to-markup"
        companion.set_page("/navigator.html", NAVIGATOR.replace("TARGET", js(target)))
        start = refused_origin + "/navigator.html"
    app = desktop.launch(client_app, "--server", start, "--title", TITLE, env=env, name="client")

    window = show_main(desktop, companion, app)
    if way == "frame click":
        companion.wait_for_report(lambda r: r.get("kind") == "frame ready", timeout=60)
        x, y = window.geometry().center
        desktop.x.run(["xdotool", "mousemove", str(int(x)), str(int(y)), "click", "1"])

    if way == "redirect":
        # The web view refuses a redirect from http to the app origin before the asset
        # server is asked: the load fails at the redirect.
        wait_until(lambda: ("GET", "/to-markup") in companion.requests, 60, message="the redirect")
    else:
        # Standard error names the markup; the asset request fails right after.
        wait_until(lambda: "asset not found: <img" in app.stderr(), 60, message="the failed asset request")

    def nothing_ran():
        kinds = [r.get("kind") for r in companion.reports()]
        return "markup" not in kinds and "leak" not in kinds and not opened(record)

    assert holds_for(nothing_ran, WATCH_SECONDS), (companion.reports(), opened(record))
    app.assert_running()


# --- a refused page redirected to localhost ---------------------------------------------

# Sends a request and a shell open every few milliseconds; once its first request has been
# refused it navigates through HOP, and it keeps sending while that load is under way.
SENDER = PAGE_HEAD + WHEN_VISIBLE + """
const Q = window.__QUORVALE__;
let sent = 0, answers = 0, rejections = 0, navigating = false;
function tick() {
  sent += 1;
  Q.invoke('get_win_url').then(function (value) {
    answers += 1;
    fetch('/report?kind=early&value=' + encodeURIComponent(value)).catch(function () {});
  }, function () {
    rejections += 1;
    if (!navigating) { navigating = true; location.href = HOP; }
  });
  Q.shell.open('https://example.com/early', 'xdg-open').catch(function () {});
  if (sent % 10 === 0) {
    fetch('/report?kind=tick&sent=' + sent + '&answers=' + answers + '&rejections=' + rejections +
          '&navigating=' + navigating, { cache: 'no-store' }).catch(function () {});
  }
  setTimeout(tick, 3);
}
whenVisible(tick);
</script></body></html>
"""

LANDING = PAGE_HEAD + """
(async function () {
  const Q = window.__QUORVALE__;
  const r = {};
  r.win_url = await settle(Q.invoke('get_win_url'));
  r.open = await settle(Q.shell.open('https://example.com/landing', 'xdg-open'));
  await send({ kind: 'landing', location: location.href, results: r });
})();
</script></body></html>
"""


@pytest.mark.parametrize("landing", ["fast", "hanging", "closed port"])
def test_a_refused_page_gets_no_answer_while_it_is_redirected_to_localhost(desktop, companion, client_app,
                                                                            tmp_path, landing):
    env, record = fake_opener(tmp_path)
    release = None
    if landing == "fast":
        companion.set_page("/landing.html", LANDING)
        target = companion.url + "landing.html"
    elif landing == "hanging":
        release = companion.hold_page("/held.html", LANDING)
        target = companion.url + "held.html"
    else:
        target = f"http://localhost:{closed_port()}/"
    companion.set_redirect("/hop", target)
    companion.set_page("/sender.html", SENDER.replace("HOP", js("/hop")))
    start = f"http://127.0.0.1:{companion.port}/sender.html"
    app = desktop.launch(client_app, "--server", start, "--title", TITLE, env=env, name="client")
    show_main(desktop, companion, app)

    def no_early_answer():
        return (not any(r.get("kind") == "early" for r in companion.reports())
                and "https://example.com/early" not in opened(record))

    wait_until(lambda: ("GET", "/hop") in companion.requests, 60, message="the redirect")
    if landing == "hanging":
        # The view already names the localhost address while the refused document is still
        # shown. This web view pauses that document until the load ends, so the span shows
        # only that nothing is answered.
        wait_until(lambda: ("GET", "/held.html") in companion.requests, 30, message="the held load")
        assert holds_for(no_early_answer, WATCH_SECONDS), (companion.reports()[-5:], opened(record))
        release.set()
    elif landing == "closed port":
        assert holds_for(no_early_answer, WATCH_SECONDS), (companion.reports()[-5:], opened(record))

    if landing != "closed port":
        report = companion.wait_for_report(lambda r: r.get("kind") == "landing", timeout=60)
        assert report["location"] == target
        # The command names the address the window was started with.
        assert answered(report["results"]["win_url"]) == start
        assert answered(report["results"]["open"]) is None
        wait_until(lambda: "https://example.com/landing" in opened(record), 20, message="the landing's open")
    assert no_early_answer(), (companion.reports()[-5:], opened(record))
    app.assert_running()


# --- deep messages ----------------------------------------------------------------------

DEEP_TEXT = """
function deepText() {
  return '{"cmd":"get_win_url","success":1,"error":2,"args":' +
    '['.repeat(DEPTH) + ']'.repeat(DEPTH) + '}';
}
"""

DEEP_TOP = PAGE_HEAD + DEEP_TEXT + """
(async function () {
  const Q = window.__QUORVALE__;
  const r = {};
  if (SENDER === 'top page, bare') {
    window.webkit.messageHandlers.quorvale.postMessage(deepText());
  } else if (SENDER === 'top page, keyed, deep') {
    // The page's own JSON writer gives up long before a million levels; the deepest value
    // it still writes is far beyond any real request.
    for (const depth of [DEPTH, 100000, 20000, 5000]) {
      let deep = [];
      for (let i = 0; i < depth; i++) deep = [deep];
      try { JSON.stringify(deep); } catch (e) { continue; }
      r.depth = depth;
      r.deep = await settle(within(30000, Q.invoke('get_win_url', deep), 'the deep request'));
      break;
    }
  } else if (SENDER === 'top page, keyed, long') {
    r.deep = await settle(within(30000, Q.invoke('get_win_url', { s: 'x'.repeat(20 * 1024 * 1024) }),
                                 'the long request'));
  } else {
    const posted = new Promise(function (resolve) {
      window.addEventListener('message', function (event) { resolve(event.data); });
    });
    const frame = document.createElement('iframe');
    frame.src = FRAME;
    document.body.appendChild(frame);
    r.frame = await within(30000, posted, 'the frame\\'s post');
  }
  r.next = await settle(within(30000, Q.invoke('get_win_url'), 'the next request'));
  await send({ kind: 'deep', results: r });
})().catch(function (error) { send({ kind: 'deep', error: String(error) }); });
</script></body></html>
"""

DEEP_FRAME = """<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><script>
""" + DEEP_TEXT + """
const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quorvale;
if (handler) handler.postMessage(deepText());
parent.postMessage(handler ? 'posted' : 'no handler', '*');
</script></body></html>
"""


@pytest.mark.parametrize("sender", ["top page, bare", "top page, keyed, deep", "top page, keyed, long",
                                    "cross-origin frame"])
def test_a_deep_message_leaves_the_program_answering(desktop, companion, client_app, sender):
    frame = f"http://127.0.0.1:{companion.port}/deep-frame.html"
    companion.set_page("/deep.html", DEEP_TOP.replace("SENDER", js(sender)).replace("FRAME", js(frame))
                       .replace("DEPTH", str(DEPTH)))
    companion.set_page("/deep-frame.html", DEEP_FRAME.replace("DEPTH", str(DEPTH)))
    start = companion.url + "deep.html"
    app = desktop.launch(client_app, "--server", start, "--title", TITLE, name="client")
    show_main(desktop, companion, app)

    report = companion.wait_for_report(lambda r: r.get("kind") == "deep", timeout=90)
    assert "error" not in report, report
    r = report["results"]
    if sender.startswith("top page, keyed"):
        assert refused(r["deep"]) == "the request is nested too deeply or is too long for the page bridge"
    if sender == "top page, keyed, deep":
        assert r["depth"] > 512, r
    if sender == "cross-origin frame":
        assert r["frame"] == "posted"
    assert answered(r["next"]) == start
    app.assert_running()


# --- lone surrogates --------------------------------------------------------------------

SURROGATES = PAGE_HEAD + """
(async function () {
  const Q = window.__QUORVALE__;
  const r = {};
  r.name = await settle(within(20000, Q.invoke('get_win_url\\ud800'), 'the request'));
  r.argument = await settle(within(20000, Q.invoke('get_win_url', { s: '\\ud800' }), 'the request'));
  r.argument_name = await settle(within(20000, Q.invoke('get_win_url', { '\\udc00x': ['\\udfff\\ud800'] }),
                                        'the request'));
  r.open = await settle(within(20000, Q.shell.open('https://example.com/\\ud800'), 'the request'));
  r.next = await settle(within(20000, Q.invoke('get_win_url'), 'the next request'));
  await send({ kind: 'surrogates', results: r });
})();
</script></body></html>
"""


def test_lone_surrogates_in_a_request_get_an_answer_or_a_rejection(desktop, companion, client_app, tmp_path):
    env, record = fake_opener(tmp_path)
    companion.set_page("/surrogates.html", SURROGATES)
    start = companion.url + "surrogates.html"
    app = desktop.launch(client_app, "--server", start, "--title", TITLE, env=env, name="client")

    r = companion.wait_for_report(lambda r: r.get("kind") == "surrogates", timeout=90)["results"]
    assert refused(r["name"]) == "command get_win_url\ufffd not found"
    assert answered(r["argument"]) == start
    assert answered(r["argument_name"]) == start
    for key, result in r.items():
        assert "did not come within" not in str(result.get("error")), (key, result)
    assert answered(r["next"]) == start
    app.assert_running()


# --- what stays allowed -----------------------------------------------------------------

ALLOWED = PAGE_HEAD + """
(async function () {
  const Q = BRIDGE;
  const r = {};
  r.win_url = await settle(Q.invoke('get_win_url'));
  r.user_name = await settle(Q.invoke('get_user_name'));
  r.open = await settle(Q.shell.open('https://example.com/allowed', 'xdg-open'));
  await send({ kind: 'allowed', location: location.href, top: top.location.href, results: r });
})();
</script></body></html>
"""

PARENT = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>Parent</title></head>
<body><iframe src="/child.html"></iframe></body></html>
"""


@pytest.mark.parametrize("page", ["localhost, another port", "LOCALHOST", "same-origin frame"])
def test_allowed_pages_keep_the_bridge(desktop, companion, client_app, tmp_path, page):
    env, record = fake_opener(tmp_path)
    companion.set_page("/allowed.html", ALLOWED.replace("BRIDGE", "window.__QUORVALE__"))
    companion.set_page("/parent.html", PARENT)
    companion.set_page("/child.html", ALLOWED.replace("BRIDGE", "parent.__QUORVALE__"))
    if page == "localhost, another port":
        start = f"http://localhost:{companion.another_port()}/allowed.html"
    elif page == "LOCALHOST":
        start = f"http://LOCALHOST:{companion.port}/allowed.html"
    else:
        start = companion.url + "parent.html"
    app = desktop.launch(client_app, "--server", start, "--title", TITLE, env=env, name="client")

    report = companion.wait_for_report(lambda r: r.get("kind") == "allowed", timeout=60)
    shown = start.replace("LOCALHOST", "localhost")
    assert report["top"] == shown
    r = report["results"]
    assert answered(r["win_url"]) == start
    assert answered(r["user_name"])
    assert answered(r["open"]) is None
    wait_until(lambda: opened(record) == ["https://example.com/allowed"], 20, message="the opened address")
    app.assert_running()
