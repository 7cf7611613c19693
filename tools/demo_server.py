#!/usr/bin/python3
"""Demo companion server for trying the client by hand (scripts/run starts it).

Serves a small demo web application on http://localhost:<port>/ and the readiness
WebSocket on ws://127.0.0.1:4875/ready, which sends "on_ready" to each connection after
a short delay. The first line on standard output is the page's address, so that scripts
can read it. Needs Debian's python3-websockets (run with /usr/bin/python3).
"""

import argparse
import asyncio
import http
import http.server
import signal
import sys
import threading
import urllib.parse

import websockets

READINESS_HOST = "127.0.0.1"
READINESS_PORT = 4875
READINESS_PATH = "/ready"

DEMO_PAGE = """\
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Quorvale demo</title>
<style>
  html, body { margin: 0; height: 100%; font-family: "DejaVu Sans", sans-serif; }
  body { display: grid; grid-template-rows: 64px 1fr; background: #eef2f7; color: #1d2a3a; }
  header { display: flex; align-items: center; gap: 16px; padding: 0 32px;
           background: #1d3b66; color: #fff; font-size: 22px; }
  header .user { margin-left: auto; font-size: 16px; opacity: .8; }
  main { display: grid; grid-template-columns: repeat(3, 1fr); gap: 24px; padding: 32px; }
  .card { background: #fff; border-radius: 10px; padding: 24px;
          box-shadow: 0 2px 6px rgba(0, 0, 0, .12); }
  .card h2 { margin: 0 0 12px; font-size: 20px; color: #1d3b66; }
  .value { font-size: 44px; font-weight: bold; }
  #facts { grid-column: 1 / -1; font-size: 15px; color: #4a5a6e; }
</style>
</head>
<body>
<header><strong>Quorvale</strong> demo workspace<span class="user" id="user"></span></header>
<main>
  <section class="card"><h2>Open tasks</h2><div class="value">12</div></section>
  <section class="card"><h2>Messages</h2><div class="value">3</div></section>
  <section class="card"><h2>Server</h2><div class="value" id="clock">--:--</div></section>
  <section class="card" id="facts"></section>
</main>
<script>
  function tick() {
    const now = new Date();
    document.getElementById('clock').textContent = now.toLocaleTimeString();
  }
  function facts() {
    document.getElementById('facts').textContent =
      'Served from ' + location.href + ' - view ' + innerWidth + ' x ' + innerHeight +
      ' CSS pixels, device pixel ratio ' + devicePixelRatio + '.';
  }
  tick(); facts();
  setInterval(tick, 1000);
  addEventListener('resize', facts);
</script>
</body>
</html>
"""


class DemoPageHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        sys.stderr.write("demo page: " + format % args + "\n")

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        if path in ("/", "/index.html"):
            body, status, content_type = DEMO_PAGE.encode(), 200, "text/html; charset=utf-8"
        else:
            body, status, content_type = b"not found\n", 404, "text/plain"
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


async def reject_other_paths(path, _headers):
    if urllib.parse.urlsplit(path).path != READINESS_PATH:
        return (http.HTTPStatus.NOT_FOUND, [("Content-Type", "text/plain")], b"not found\n")
    return None


def readiness_handler(delay):
    async def announce(connection, *_path):
        await asyncio.sleep(delay)
        await connection.send("on_ready")
        print("readiness: sent on_ready", flush=True)
        try:
            await connection.wait_closed()
        except websockets.ConnectionClosed:
            pass

    return announce


async def serve(page_port, delay):
    """Listens on both endpoints, then announces the page's address, then serves until
    SIGTERM or SIGINT."""
    stop = asyncio.get_running_loop().create_future()
    for signal_number in (signal.SIGTERM, signal.SIGINT):
        asyncio.get_running_loop().add_signal_handler(signal_number, stop.set_result, None)
    async with websockets.serve(readiness_handler(delay), READINESS_HOST, READINESS_PORT,
                                process_request=reject_other_paths):
        print(f"http://localhost:{page_port}/", flush=True)
        print(f"readiness: ws://{READINESS_HOST}:{READINESS_PORT}{READINESS_PATH}, "
              f"\"on_ready\" after {delay:g} s", flush=True)
        await stop


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="page port (default: a free one)")
    parser.add_argument("--ready-delay", type=float, default=5.0,
                        help="seconds before \"on_ready\" is sent (default 5: time to see the splash)")
    options = parser.parse_args()

    page_server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), DemoPageHandler)
    page_server.daemon_threads = True
    threading.Thread(target=page_server.serve_forever, daemon=True).start()
    try:
        asyncio.run(serve(page_server.server_address[1], options.ready_delay))
    except OSError as error:
        print(f"demo server: cannot listen on {READINESS_HOST}:{READINESS_PORT}: {error}", file=sys.stderr)
        return 1
    finally:
        page_server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
