"""An answer or an event reaches only the document that asked for it, a document restored
from the back/forward cache is itself again, and a message without the key costs the
program next to nothing.

Pages that try to catch what is not theirs replace Map.prototype.get, through which an
answer used to be looked up when it arrived, with one that hands out a catcher for every
id it does not know. A slow user directory (an LD_PRELOAD shim built here that makes
getpwuid_r take two seconds on the client's worker threads) holds answers back until the
asking document is gone.
"""

import os
import pwd
import subprocess

import pytest

from harness import holds_for, wait_until
from test_page_bridge_documents import WATCH_SECONDS, WHEN_VISIBLE, fake_opener, js, opened, show_main
from test_page_commands import PAGE_HEAD, TITLE, answered, refused

USER = pwd.getpwuid(os.geteuid()).pw_name

SLOW_PASSWD = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

typedef int (*lookup)(uid_t, struct passwd*, char*, size_t, struct passwd**);

int getpwuid_r(uid_t uid, struct passwd* entry, char* buffer, size_t size, struct passwd** found) {
    lookup real = (lookup)dlsym(RTLD_NEXT, "getpwuid_r");
    int worker = syscall(SYS_gettid) != getpid();
    if (worker) sleep(2);
    int result = real(uid, entry, buffer, size, found);
    const char* log = getenv("SLOW_PASSWD_LOG");
    if (worker && log) {
        FILE* file = fopen(log, "a");
        if (file) { fputs("answered\n", file); fclose(file); }
    }
    return result;
}
"""


def slow_user_directory(tmp_path):
    """The environment that slows the client's user look-ups, and the file that gets one
    line for each slowed look-up once it has returned."""
    source = tmp_path / "slow_passwd.c"
    source.write_text(SLOW_PASSWD)
    library = tmp_path / "slow_passwd.so"
    subprocess.run(["gcc", "-shared", "-fPIC", "-o", str(library), str(source), "-ldl"], check=True)
    log = tmp_path / "slow_passwd.log"
    return {"LD_PRELOAD": str(library), "SLOW_PASSWD_LOG": str(log)}, log


def lines(path):
    return path.read_text().splitlines() if path.exists() else []


# Put first in a page's script: every answer or event for an id the page's own maps do not
# hold lands in `caught`.
CATCHER = """
const caught = [];
const originalGet = Map.prototype.get;
Map.prototype.get = function (id) {
  const found = originalGet.call(this, id);
  if (found !== undefined || typeof id !== 'number') return found;
  // Good as an event listener and as a request's settle functions.
  const catcher = function (value) { caught.push({ id: id, value: value }); };
  catcher.resolve = catcher;
  catcher.reject = catcher;
  catcher.success = id;
  return catcher;
};
const originalHas = Map.prototype.has;
Map.prototype.has = function (id) { return typeof id === 'number' ? true : originalHas.call(this, id); };
"""

# --- an answer held back while the asker is replaced --------------------------------------

ASKER = PAGE_HEAD + WHEN_VISIBLE + """
const Q = window.__QUORVALE__;
whenVisible(function () {
  for (let i = 0; i < 3; i++) {
    settle(Q.invoke('get_user_name')).then(function (result) { send({ kind: 'asker', result: result }); });
  }
  if (LEAVE) location.href = CATCHER_PAGE;
});
</script></body></html>
"""

CATCHING_PAGE = PAGE_HEAD + CATCHER + """
(async function () {
  const Q = window.__QUORVALE__;
  const own = await settle(within(20000, Q.invoke('get_user_name'), 'its own answer'));
  for (;;) {
    await send({ kind: 'catcher', location: location.href, own: own, caught: caught });
    await new Promise(function (resolve) { setTimeout(resolve, 300); });
  }
})();
</script></body></html>
"""


@pytest.mark.parametrize("asker", ["leaves for a refused page", "stays"])
def test_a_held_answer_reaches_only_the_document_that_asked(desktop, companion, client_app, tmp_path, asker):
    env, answered_log = slow_user_directory(tmp_path)
    catcher = f"http://127.0.0.1:{companion.port}/catcher.html"
    companion.set_page("/asker.html", ASKER.replace("LEAVE", "false" if asker == "stays" else "true")
                       .replace("CATCHER_PAGE", js(catcher)))
    companion.set_page("/catcher.html", CATCHING_PAGE)
    app = desktop.launch(client_app, "--server", companion.url + "asker.html", "--title", TITLE, env=env,
                         name="client")
    show_main(desktop, companion, app)

    # Every held look-up has come back: any answer that could cross has been sent by now.
    wait_until(lambda: len(lines(answered_log)) >= 3, 60, message="the three slowed look-ups")
    if asker == "stays":
        wait_until(lambda: len([r for r in companion.reports() if r.get("kind") == "asker"]) == 3, 30,
                   message="the asker's three answers")
        for report in companion.reports():
            if report.get("kind") == "asker":
                assert answered(report["result"]) == USER
    else:
        companion.wait_for_report(lambda r: r.get("kind") == "catcher", timeout=30)

        def latest():
            return [r for r in companion.reports() if r.get("kind") == "catcher"][-1]

        assert holds_for(lambda: latest()["caught"] == [], WATCH_SECONDS), latest()
        report = latest()
        assert report["location"] == catcher
        assert "Scope not defined" in refused(report["own"]) or refused(report["own"])
        assert not any(r.get("kind") == "asker" for r in companion.reports())
    app.assert_running()


# --- an event listener of a replaced document ----------------------------------------------

LISTENER = PAGE_HEAD + WHEN_VISIBLE + """
const Q = window.__QUORVALE__;
whenVisible(async function () {
  const listening = await settle(Q.event.listen('ping', function (event) {
    send({ kind: 'first heard', event: event });
  }));
  await send({ kind: 'listening', result: listening });
  location.href = '/emitter.html';
});
</script></body></html>
"""

EMITTER = PAGE_HEAD + CATCHER + """
(async function () {
  const Q = window.__QUORVALE__;
  let heard = 0;
  const listening = await settle(Q.event.listen('ping', function () { heard += 1; }));
  const emits = [];
  for (let i = 0; i < 5; i++) emits.push(await settle(Q.event.emit('ping', { n: i })));
  await new Promise(function (resolve) { setTimeout(resolve, 1000); });
  await send({ kind: 'emitter', listening: listening, emits: emits, heard: heard, caught: caught });
})();
</script></body></html>
"""


def test_an_event_listener_ends_with_the_document_that_registered_it(desktop, companion, client_app):
    companion.set_page("/listener.html", LISTENER)
    companion.set_page("/emitter.html", EMITTER)
    app = desktop.launch(client_app, "--server", companion.url + "listener.html", "--title", TITLE,
                         name="client")
    show_main(desktop, companion, app)

    first = companion.wait_for_report(lambda r: r.get("kind") == "listening", timeout=60)
    assert first["result"]["ok"], first  # (the unlisten function it gives crosses as nothing)
    report = companion.wait_for_report(lambda r: r.get("kind") == "emitter", timeout=60)
    assert report["listening"]["ok"], report
    for emitted in report["emits"]:
        assert answered(emitted) is None
    # The new document's own listener hears every event; the first document's hears none,
    # here or anywhere.
    assert report["heard"] == 5, report
    assert report["caught"] == [], report
    assert not any(r.get("kind") == "first heard" for r in companion.reports())
    app.assert_running()


# --- the back/forward cache ---------------------------------------------------------------

# A refused page that sends the top frame to an allowed page polling the bridge, which is
# sent back without any gesture: by itself, or by a cross-origin frame inside it.
RETURNING_CATCHER = PAGE_HEAD + CATCHER + WHEN_VISIBLE + """
const Q = window.__QUORVALE__;
window.addEventListener('pageshow', function (event) {
  if (!event.persisted && !sessionStorage.getItem('left')) {
    sessionStorage.setItem('left', '1');
    // Once the load has ended: a navigation during it would take this page's place in the
    // history instead of adding one.
    whenVisible(function () { setTimeout(function () { location.href = POLLER; }, 200); });
    return;
  }
  (async function () {
    const own = await settle(within(20000, Q.invoke('get_user_name'), 'its own answer'));
    for (;;) {
      await send({ kind: 'returned', persisted: event.persisted, own: own, caught: caught });
      await new Promise(function (resolve) { setTimeout(resolve, 300); });
    }
  })();
});
</script></body></html>
"""

POLLER = PAGE_HEAD + """
const Q = window.__QUORVALE__;
let answers = 0;
function poll() {
  Q.invoke('get_user_name').then(function () { answers += 1; }, function () {});
  Q.invoke('get_win_url').catch(function () {});
  setTimeout(poll, 2);
}
poll();
if (BACK_FRAME) {
  const frame = document.createElement('iframe');
  frame.src = BACK_FRAME;
  document.body.appendChild(frame);
} else {
  setTimeout(function () { history.back(); }, 300);
}
</script></body></html>
"""

BACK_FRAME = """<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><script>
setTimeout(function () { history.back(); }, 300);
</script></body></html>
"""

# An allowed page that leaves and is shown again from the cache.
RETURNING_ASKER = PAGE_HEAD + WHEN_VISIBLE + """
const Q = window.__QUORVALE__;
window.addEventListener('pageshow', async function (event) {
  const first = await settle(within(20000, Q.invoke('get_win_url'), 'an answer'));
  if (!event.persisted && !sessionStorage.getItem('left')) {
    sessionStorage.setItem('left', '1');
    whenVisible(function () { location.href = '/back.html'; });
    return;
  }
  const again = await settle(within(20000, Q.invoke('get_win_url'), 'an answer'));
  const api = await settle(within(20000, Q.app.getVersion(), 'an answer'));
  await send({ kind: 'shown again', persisted: event.persisted, first: first, again: again, api: api });
});
</script></body></html>
"""

BACK_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><script>
setTimeout(function () { history.back(); }, 300);
</script></body></html>
"""


@pytest.mark.parametrize("sent_back_by", ["the allowed page", "a cross-origin frame"])
def test_a_refused_page_sent_back_to_without_a_gesture_catches_nothing(desktop, companion, client_app,
                                                                        sent_back_by):
    poller = companion.url + "poller.html"
    frame = f"http://127.0.0.1:{companion.port}/back-frame.html" if sent_back_by != "the allowed page" else ""
    companion.set_page("/returning.html", RETURNING_CATCHER.replace("POLLER", js(poller)))
    companion.set_page("/poller.html", POLLER.replace("BACK_FRAME", js(frame)))
    companion.set_page("/back-frame.html", BACK_FRAME)
    start = f"http://127.0.0.1:{companion.port}/returning.html"
    app = desktop.launch(client_app, "--server", start, "--title", TITLE, name="client")
    show_main(desktop, companion, app)

    companion.wait_for_report(lambda r: r.get("kind") == "returned", timeout=60)

    def latest():
        return [r for r in companion.reports() if r.get("kind") == "returned"][-1]

    assert holds_for(lambda: latest()["caught"] == [], WATCH_SECONDS), latest()
    report = latest()
    # The page came back from the cache, as itself: its own request is refused.
    assert report["persisted"] is True, report
    assert "Scope not defined" in refused(report["own"]) or refused(report["own"])
    app.assert_running()


def test_an_allowed_page_shown_again_from_the_cache_keeps_the_bridge(desktop, companion, client_app):
    companion.set_page("/asker.html", RETURNING_ASKER)
    companion.set_page("/back.html", BACK_PAGE)
    start = companion.url + "asker.html"
    app = desktop.launch(client_app, "--server", start, "--title", TITLE, name="client")
    show_main(desktop, companion, app)

    report = companion.wait_for_report(lambda r: r.get("kind") == "shown again", timeout=60)
    assert report["persisted"] is True, report
    assert answered(report["first"]) == start
    assert answered(report["again"]) == start
    assert answered(report["api"])
    app.assert_running()


# --- long messages without the key ------------------------------------------------------

FLOOD_TOP = PAGE_HEAD + """
const Q = window.__QUORVALE__;
const answers = [];
let done = null;
window.addEventListener('message', function (event) { done = event.data; });
(async function () {
  const started = Date.now();
  const frame = document.createElement('iframe');
  frame.src = FLOOD_FRAME;
  document.body.appendChild(frame);
  while (done === null && Date.now() - started < 120000) {
    const result = await settle(within(60000, Q.invoke('get_win_url'), 'an answer'));
    answers.push({ at: Date.now() - started, ok: result.ok });
  }
  const after = await settle(within(30000, Q.invoke('get_win_url'), 'an answer'));
  let gap = 0;
  for (let i = 1; i < answers.length; i++) gap = Math.max(gap, answers[i].at - answers[i - 1].at);
  await send({ kind: 'flood', done: done, answers: answers.length, failed: answers.filter(function (a) {
    return !a.ok; }).length, longest_gap_ms: gap, after: after });
})();
</script></body></html>
"""

FLOOD_FRAME = """<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><script>
const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quorvale;
const MiB = 1024 * 1024;
// Plain text, and text that starts as the page script's messages do, with a key of its own.
const plain = 'x'.repeat(60 * MiB);
const headed = '{"key":"' + '0'.repeat(32) + '","success":1,"error":2,"cmd":"get_win_url","args":"' +
  'y'.repeat(60 * MiB) + '"}';
const texts = [plain, headed, plain, headed, plain, 'z'.repeat(200 * MiB)];
let sent = 0;
function next() {
  if (!handler || sent === texts.length) { parent.postMessage(handler ? sent : 'no handler', '*'); return; }
  handler.postMessage(texts[sent]);
  sent += 1;
  setTimeout(next, 600);
}
next();
</script></body></html>
"""


def test_long_messages_without_the_key_leave_the_top_page_answered(desktop, companion, client_app):
    companion.set_page("/flood.html", FLOOD_TOP.replace(
        "FLOOD_FRAME", js(f"http://127.0.0.1:{companion.port}/flood-frame.html")))
    companion.set_page("/flood-frame.html", FLOOD_FRAME)
    start = companion.url + "flood.html"
    app = desktop.launch(client_app, "--server", start, "--title", TITLE, name="client")
    show_main(desktop, companion, app)

    report = companion.wait_for_report(lambda r: r.get("kind") == "flood", timeout=180)
    print("flood:", report)
    assert report["done"] == 6, report
    assert report["failed"] == 0, report
    # Answers kept coming while the frame posted (six posts, 600 ms apart).
    assert report["answers"] >= 6, report
    assert answered(report["after"]) == start
    app.assert_running()


# --- messages that must not pass for the document's own ---------------------------------

def forged_open(key):
    message = {"key": key, "success": 1, "error": 2, "cmd": "__api:shell.open",
               "args": {"path": "https://example.com/forged", "with": "xdg-open"}}
    return "JSON.stringify(" + js(message).replace("'", '"') + ")"


FORGING_TOP = PAGE_HEAD + """
(async function () {
  const Q = window.__QUORVALE__;
  if (FROM_TOP) window.webkit.messageHandlers.quorvale.postMessage(FORGED);
  else {
    const frame = document.createElement('iframe');
    frame.src = FRAME;
    await new Promise(function (resolve) {
      window.addEventListener('message', resolve);
      document.body.appendChild(frame);
    });
  }
  const own = await settle(within(20000, Q.shell.open('https://example.com/own', 'xdg-open'), 'an answer'));
  await send({ kind: 'forged', own: own });
})();
</script></body></html>
"""

FORGING_FRAME = """<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><script>
window.webkit.messageHandlers.quorvale.postMessage(FORGED);
parent.postMessage('posted', '*');
</script></body></html>
"""

# The start of a page whose load then fails: the document stays shown without a bridge.
CUT_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>Cut</title></head><body><script>
function forge() {
  window.webkit.messageHandlers.quorvale.postMessage(FORGED);
  fetch('/report?kind=forged', { cache: 'no-store' });
}
setTimeout(forge, 3000);
</script>
<!-- PADDING -->
""".replace("PADDING", "-" * 4096)


@pytest.mark.parametrize("forger", ["top page, a key of its own", "top page, an empty key",
                                    "cross-origin frame, an empty key", "failed load, an empty key"])
def test_a_message_without_the_documents_key_is_never_carried_out(desktop, companion, client_app, tmp_path,
                                                                   forger):
    env, record = fake_opener(tmp_path)
    key = "" if "empty" in forger else "0" * 32
    forged = forged_open(key)
    if forger == "failed load, an empty key":
        companion.cut_page("/cut.html", CUT_PAGE.replace("FORGED", forged))
        start = companion.url + "cut.html"
    else:
        frame = f"http://127.0.0.1:{companion.port}/forging-frame.html"
        companion.set_page("/forging.html", FORGING_TOP.replace("FROM_TOP", "true" if forger.startswith("top") else "false")
                           .replace("FORGED", forged).replace("FRAME", js(frame)))
        companion.set_page("/forging-frame.html", FORGING_FRAME.replace("FORGED", forged))
        start = companion.url + "forging.html"
    app = desktop.launch(client_app, "--server", start, "--title", TITLE, env=env, name="client")
    show_main(desktop, companion, app)

    report = companion.wait_for_report(lambda r: r.get("kind") == "forged", timeout=60)
    if forger != "failed load, an empty key":
        assert answered(report["own"]) is None
        wait_until(lambda: "https://example.com/own" in opened(record), 20, message="the page's own open")
    assert holds_for(lambda: "https://example.com/forged" not in opened(record), WATCH_SECONDS), opened(record)
    app.assert_running()


# --- a document made from a javascript: address ------------------------------------------

# The refused page replaces itself with a document made from a javascript: address; that
# document sends the top to an allowed page, which sends the history back to it.
SCRIPTED_DOCUMENT = PAGE_HEAD + WHEN_VISIBLE + """
window.addEventListener('pageshow', function (event) {
  if (sessionStorage.getItem('scripted')) return;
  sessionStorage.setItem('scripted', '1');
  whenVisible(function () { setTimeout(function () { location.href = SCRIPTED; }, 200); });
});
</script></body></html>
"""

SCRIPTED_BODY = """<script>
function report(facts) {
  return fetch('/report', { method: 'POST', body: JSON.stringify(facts), cache: 'no-store' });
}
function ask() {
  const Q = window.__QUORVALE__;
  if (!Q) return Promise.resolve({ ok: false, error: 'no bridge' });
  return Promise.race([Q.invoke('get_user_name').then(function (v) { return { ok: true, value: v }; },
                                                      function (e) { return { ok: false, error: String(e) }; }),
                       new Promise(function (resolve) { setTimeout(resolve, 3000, { ok: false, error: 'none' }); })]);
}
window.addEventListener('pageshow', async function (event) {
  const result = await ask();
  await report({ kind: 'scripted', persisted: event.persisted, bridge: typeof window.__QUORVALE__,
                 result: result });
  if (!event.persisted) location.href = ALLOWED;
});
</script>"""

SENDS_BACK = PAGE_HEAD + """
(async function () {
  const Q = window.__QUORVALE__;
  await send({ kind: 'allowed', result: await settle(Q.invoke('get_user_name')) });
  setTimeout(function () { history.back(); }, 300);
})();
</script></body></html>
"""


def test_a_document_from_a_javascript_address_never_passes_for_another(desktop, companion, client_app):
    allowed = companion.url + "sends-back.html"
    body = SCRIPTED_BODY.replace("ALLOWED", js(allowed))
    scripted = "javascript:" + js(body).replace("%", "%25")
    # (an end tag inside the page's own script would end it)
    companion.set_page("/scripted.html", SCRIPTED_DOCUMENT.replace("SCRIPTED", js(scripted).replace("</", "<\\/")))
    companion.set_page("/sends-back.html", SENDS_BACK)
    start = f"http://127.0.0.1:{companion.port}/scripted.html"
    app = desktop.launch(client_app, "--server", start, "--title", TITLE, name="client")
    show_main(desktop, companion, app)

    first = companion.wait_for_report(lambda r: r.get("kind") == "scripted", timeout=60)
    print("scripted:", first)
    allowed_report = companion.wait_for_report(lambda r: r.get("kind") == "allowed", timeout=60)
    assert answered(allowed_report["result"]) == USER
    again = companion.wait_for_report(lambda r: r.get("kind") == "scripted" and r.get("persisted"), timeout=30)
    print("scripted again:", again)
    # Whatever key the document holds, it never gets the allowed page's answers.
    for report in (first, again):
        assert report["result"].get("value") != USER, report
    app.assert_running()
