"""The companion server as tests need it: a web page on a free localhost port whose
scripts report facts back, and the readiness WebSocket on 127.0.0.1:4875/ready whose
behaviour the test sets.

    with CompanionServer() as companion:            # or the `companion` fixture
        companion.readiness.mode = "ready"           # send "on_ready" on connect
        ... start the client with --server companion.url ...
        report = companion.wait_for_report(lambda r: r.get("kind") == "load")
        int(report["w"]), int(report["h"])           # window.innerWidth / innerHeight

Readiness modes (read when a connection is accepted):
  "hold"    handshake, then a ping every ping_interval seconds, never "on_ready" (default):
            the client's wait never ends, so the splash stays up
  "ready"   handshake, wait ready_delay seconds, send "on_ready" as text
  "silent"  handshake, then nothing at all
  "close"   handshake, then a close frame (1000)
  "drop"    handshake, then the TCP connection is dropped without a close frame
At any time: readiness.send("on_ready" or bytes) to every open connection,
readiness.close_all(), readiness.wait_for_connections(n).

Pages: set_page(path, html) serves extra pages; set_redirect(path, location) answers a path
with a 302 to location; hold_page(path, html) serves a page only once the returned event is
set (a load that hangs until then); another_port() serves the same pages on a second port;
every page may call
report({...}) (defined by /report.js, included in the default page) or fetch
/report?key=value; wait_for_report(predicate) returns the reported dict.
Needs Debian's /usr/bin/python3 (python3-websockets).
"""

import asyncio
import http
import http.server
import json
import socket
import threading
import time
import urllib.parse

import websockets

READINESS_HOST = "127.0.0.1"
READINESS_PORT = 4875
READINESS_PATH = "/ready"
READY_MESSAGE = "on_ready"

REPORT_SCRIPT = """\
window.report = function (facts) {
  const query = new URLSearchParams(facts).toString();
  return fetch('/report?' + query, { cache: 'no-store' }).catch(function () {});
};
window.reportSize = function (kind) {
  return window.report({
    kind: kind, w: window.innerWidth, h: window.innerHeight,
    dpr: window.devicePixelRatio, url: location.href,
    screen_w: screen.width, screen_h: screen.height,
    visibility: document.visibilityState, title: document.title
  });
};
window.addEventListener('load', function () { window.reportSize('load'); });
window.addEventListener('resize', function () { window.reportSize('resize'); });
"""

DEFAULT_PAGE = """\
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Companion test page</title>
<script src="/report.js"></script>
<style>html,body{margin:0;height:100%;background:#20304a;color:#fff;font:24px sans-serif}
main{display:flex;height:100%;align-items:center;justify-content:center}</style>
</head><body><main>Companion test page</main></body></html>
"""


class _Reports:
    def __init__(self):
        self._condition = threading.Condition()
        self._reports = []
        self.requests = []  # (method, path) of every HTTP request, in order

    def add(self, report):
        with self._condition:
            self._reports.append(report)
            self._condition.notify_all()

    def all(self):
        with self._condition:
            return list(self._reports)

    def wait_for(self, predicate, timeout):
        deadline = time.monotonic() + timeout
        with self._condition:
            while True:
                for report in self._reports:
                    if predicate(report):
                        return report
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise AssertionError(f"no matching report within {timeout}s; got {self._reports!r}")
                self._condition.wait(remaining)


class PageServer:
    """HTTP on localhost: the default page at "/", /report.js, /report and extra pages."""

    def __init__(self, reports):
        self.reports = reports
        self.pages = {"/": ("text/html; charset=utf-8", DEFAULT_PAGE.encode()),
                      "/report.js": ("text/javascript", REPORT_SCRIPT.encode())}
        self.redirects = {}
        self.held = {}  # path -> threading.Event the answer waits for
        self.cut = set()  # paths whose answer promises more than it sends, then ends
        self._servers = []
        self._threads = []
        self.port = None

    def _handler(self):
        page_server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _report(self, facts):
                page_server.reports.add(facts)
                self.send_response(204)
                self.send_header("Cache-Control", "no-store")
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Length", "0")
                self.end_headers()

            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                page_server.reports.requests.append(("GET", self.path))
                if url.path == "/report":
                    self._report({key: values[-1] for key, values in urllib.parse.parse_qs(
                        url.query, keep_blank_values=True).items()})
                    return
                location = page_server.redirects.get(url.path)
                if location is not None:
                    self.send_response(302)
                    self.send_header("Location", location)
                    self.send_header("Cache-Control", "no-store")
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                release = page_server.held.get(url.path)
                if release is not None:
                    release.wait(120)
                page = page_server.pages.get(url.path)
                if page is None:
                    body = b"not found"
                    self.send_response(404)
                    self.send_header("Content-Type", "text/plain")
                else:
                    content_type, body = page
                    self.send_response(200)
                    self.send_header("Content-Type", content_type)
                self.send_header("Cache-Control", "no-store")
                cut = url.path in page_server.cut
                self.send_header("Content-Length", str(len(body) + (4096 if cut else 0)))
                self.end_headers()
                self.wfile.write(body)
                if cut:
                    # The page's start is shown; the load then fails once the connection ends.
                    self.wfile.flush()
                    time.sleep(1)
                    self.close_connection = True
                    self.connection.shutdown(socket.SHUT_RDWR)

            def do_POST(self):
                url = urllib.parse.urlsplit(self.path)
                page_server.reports.requests.append(("POST", self.path))
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length)
                if url.path != "/report":
                    self.send_error(404)
                    return
                try:
                    facts = json.loads(body or b"{}")
                except ValueError:
                    facts = {"raw": body.decode("utf-8", "replace")}
                self._report(facts)

        return Handler

    def start(self):
        handler = self._handler()
        ipv4 = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = ipv4.server_address[1]
        self._servers.append(ipv4)
        # "localhost" may resolve to ::1 first; answer there too when the machine has IPv6.
        try:
            class IPv6Server(http.server.ThreadingHTTPServer):
                address_family = socket.AF_INET6

            self._servers.append(IPv6Server(("::1", self.port), handler))
        except OSError:
            pass
        for server in self._servers:
            server.daemon_threads = True
            thread = threading.Thread(target=server.serve_forever, name="companion-http", daemon=True)
            thread.start()
            self._threads.append(thread)

    def stop(self):
        for release in self.held.values():
            release.set()
        for server in self._servers:
            server.shutdown()
            server.server_close()
        self._servers.clear()


class ReadinessEndpoint:
    """The WebSocket endpoint ws://127.0.0.1:4875/ready, run on its own thread."""

    def __init__(self, mode="hold", ready_delay=0.0, ping_interval=2.0,
                 host=READINESS_HOST, port=READINESS_PORT):
        self.mode = mode
        self.ready_delay = ready_delay
        self.ping_interval = ping_interval
        self.host = host
        self.port = port
        self.events = []  # ("open", n) / ("closed", n, code) / ("sent", n, message), in order
        self._loop = None
        self._server = None
        self._thread = None
        self._connections = {}
        self._count = 0
        self._condition = threading.Condition()

    # --- control from the test thread -------------------------------------------------

    @property
    def connection_count(self):
        with self._condition:
            return self._count

    def open_connections(self):
        with self._condition:
            return len(self._connections)

    def wait_for_connections(self, count=1, timeout=20):
        deadline = time.monotonic() + timeout
        with self._condition:
            while self._count < count:
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise AssertionError(f"{self._count} readiness connections within {timeout}s, wanted {count}")
                self._condition.wait(remaining)

    def send(self, message=READY_MESSAGE):
        """Sends a text (str) or binary (bytes) message on every open connection."""
        self._call(self._send_all(message))

    def close_all(self, code=1000, reason=""):
        self._call(self._close_all(code, reason))

    def _call(self, coroutine):
        return asyncio.run_coroutine_threadsafe(coroutine, self._loop).result(timeout=10)

    # --- server side ---------------------------------------------------------------------

    def _record(self, *event):
        with self._condition:
            self.events.append(event)
            self._condition.notify_all()

    async def _send_all(self, message):
        for number, connection in list(self._connections.items()):
            try:
                await connection.send(message)
                self._record("sent", number, message)
            except websockets.ConnectionClosed:
                pass

    async def _close_all(self, code, reason):
        for connection in list(self._connections.values()):
            await connection.close(code, reason)

    @staticmethod
    async def _check_path(path, _headers):
        if urllib.parse.urlsplit(path).path != READINESS_PATH:
            return (http.HTTPStatus.NOT_FOUND, [("Content-Type", "text/plain")], b"not found\n")
        return None

    async def _serve(self, connection, *_path):
        with self._condition:
            self._count += 1
            number = self._count
            self._connections[number] = connection
            self._condition.notify_all()
        self._record("open", number)
        mode = self.mode
        try:
            if mode == "ready":
                await asyncio.sleep(self.ready_delay)
                await connection.send(READY_MESSAGE)
                self._record("sent", number, READY_MESSAGE)
                await connection.wait_closed()
            elif mode == "hold":
                while True:
                    await asyncio.sleep(self.ping_interval)
                    await connection.ping()
            elif mode == "close":
                await connection.close(1000)
            elif mode == "drop":
                connection.transport.abort()
            else:  # "silent"
                await connection.wait_closed()
        except websockets.ConnectionClosed:
            pass
        finally:
            with self._condition:
                self._connections.pop(number, None)
            self._record("closed", number, connection.close_code)

    def start(self, bind_timeout=120.0):
        """Listens on the endpoint. While another process holds the port (a test run
        outside this one's resource lock), it retries until bind_timeout."""
        started = threading.Event()
        failure = []

        async def listen():
            deadline = time.monotonic() + bind_timeout
            while True:
                try:
                    return await websockets.serve(
                        self._serve, self.host, self.port, process_request=self._check_path,
                        ping_interval=None, close_timeout=1)
                except OSError:
                    if time.monotonic() >= deadline:
                        raise
                    await asyncio.sleep(0.25)

        def run():
            self._loop = asyncio.new_event_loop()
            asyncio.set_event_loop(self._loop)
            try:
                self._server = self._loop.run_until_complete(listen())
            except OSError as error:
                failure.append(error)
                started.set()
                return
            started.set()
            self._loop.run_forever()
            self._loop.close()

        self._thread = threading.Thread(target=run, name="companion-readiness", daemon=True)
        self._thread.start()
        started.wait(bind_timeout + 10)
        if failure:
            raise RuntimeError(f"cannot listen on {self.host}:{self.port}: {failure[0]}")

    def stop(self):
        if self._loop is None or self._server is None:
            return

        async def shutdown():
            self._server.close()
            for connection in list(self._connections.values()):
                connection.transport.abort()
            await self._server.wait_closed()

        try:
            self._call(shutdown())
        finally:
            self._loop.call_soon_threadsafe(self._loop.stop)
            self._thread.join(10)
            self._server = None


class CompanionServer:
    """The page server plus (unless readiness=None) the readiness endpoint."""

    def __init__(self, readiness="hold", ready_delay=0.0, ping_interval=2.0):
        self._reports = _Reports()
        self.page = PageServer(self._reports)
        self._more_pages = []
        self.readiness = (ReadinessEndpoint(readiness, ready_delay, ping_interval)
                          if readiness is not None else None)

    @property
    def port(self):
        return self.page.port

    @property
    def url(self):
        """The start address of the page, with the host name "localhost"."""
        return f"http://localhost:{self.page.port}/"

    @property
    def requests(self):
        return list(self._reports.requests)

    def set_page(self, path, html, content_type="text/html; charset=utf-8"):
        self.page.pages[path] = (content_type, html.encode() if isinstance(html, str) else html)

    def set_redirect(self, path, location):
        self.page.redirects[path] = location

    def hold_page(self, path, html):
        """Serves html at path once the returned event is set."""
        release = threading.Event()
        self.set_page(path, html)
        self.page.held[path] = release
        return release

    def cut_page(self, path, html):
        """Serves html at path as the start of a longer answer that never comes: the load
        commits, shows html, and fails."""
        self.set_page(path, html)
        self.page.cut.add(path)

    def another_port(self):
        """Serves the same pages, redirects and held pages on a second port; returns it."""
        other = PageServer(self._reports)
        other.pages, other.redirects, other.held = self.page.pages, self.page.redirects, self.page.held
        other.cut = self.page.cut
        other.start()
        self._more_pages.append(other)
        return other.port

    def reports(self):
        return self._reports.all()

    def wait_for_report(self, predicate=None, timeout=30):
        return self._reports.wait_for(predicate or (lambda report: True), timeout)

    def start(self):
        self.page.start()
        try:
            if self.readiness is not None:
                self.readiness.start()
        except BaseException:
            self.page.stop()
            raise
        return self

    def stop(self):
        if self.readiness is not None:
            self.readiness.stop()
        for other in self._more_pages:
            other.stop()
        self.page.stop()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
