"""The splash page served from a private copy of web/ over HTTP on 127.0.0.1, for the
programs that do not carry it inside themselves. A local HTTP server, not file://: the
page links "/mq-icons/fonts.css" from the site's root."""

import functools
import http.server
import shutil
import threading


class StaticSite:
    def __init__(self, source_dir, copy_dir):
        self.folder = str(copy_dir)
        shutil.copytree(source_dir, self.folder)
        handler = functools.partial(_QuietHandler, directory=self.folder)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._server.daemon_threads = True
        self._thread = threading.Thread(target=self._server.serve_forever, name="static-site", daemon=True)

    @property
    def splash_url(self):
        return f"http://127.0.0.1:{self._server.server_address[1]}/splash.html"

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self._server.shutdown()
        self._server.server_close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
