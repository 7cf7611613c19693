"""The readiness wait and the start-up task as a user and the companion server see them:
a program with "main" hidden and "splash" shown (ready_probe) runs the start-up task
against a readiness endpoint on 127.0.0.1:4875 that each test scripts.

What the tests look at: which window is mapped and whether "main" is maximized, the lines
on the program's standard output, and what arrived at the server (pongs, frames, and
whether the client reset the connection).
"""

import asyncio
import time

import pytest

from harness import holds_for, wait_until
from ready_server import (BINARY, CLOSE, CONTINUATION, PING, PONG, TEXT, ReadyServer, close_payload, frame,
                          header, ping_and_await_pong)

MAIN_TITLE = "Ready probe main"
SPLASH_TITLE = "Ready probe splash"
MAIN_SIZE = (640, 400)
RECEIVE_TIMEOUT = 10  # seconds without a byte before a receive fails


class Probe:
    def __init__(self, desktop, process):
        self.desktop = desktop
        self.process = process

    def window(self, title):
        windows = self.desktop.windows.by_title(self.process.pid, title)
        return windows[0] if windows else None

    def shown(self, title):
        """Whether the probe's window with this title is mapped and viewable. One X query,
        so that watching the windows for seconds stays fine-grained on a loaded machine."""
        return bool(self.desktop.x.search("--all", "--onlyvisible", "--pid", str(self.process.pid),
                                          "--name", f"^{title}$"))

    def main_hidden(self):
        # A hidden GTK window may not even exist on the X server before it is first shown.
        return not self.shown(MAIN_TITLE)

    def splash_up(self):
        """Only "splash" is on screen."""
        self.process.assert_running()
        return self.shown(SPLASH_TITLE) and self.main_hidden()

    def wait_for_start(self):
        wait_until(self.splash_up, 30, message="the splash alone on screen")

    def wait_for_reveal(self, timeout=30):
        """"main" mapped and "splash" gone; returns "main"."""
        def revealed():
            self.process.assert_running()
            splash, main_window = self.window(SPLASH_TITLE), self.window(MAIN_TITLE)
            shown = main_window is not None and main_window.mapped
            return main_window if shown and (splash is None or not splash.mapped) else None
        return wait_until(revealed, timeout, message="\"main\" shown and \"splash\" gone")

    def lines(self):
        return self.process.stdout_lines()


def start_probe(desktop, e2e_program, maximized=False, wait_for_start=True):
    """The started probe; with `wait_for_start`, once only "splash" is on screen (a wait
    that fails at once may reveal "main" before the test could see the splash)."""
    args = ["--maximized"] if maximized else []
    probe = Probe(desktop, desktop.launch(e2e_program("ready_probe"), *args, name="ready_probe"))
    if wait_for_start:
        probe.wait_for_start()
    return probe


def assert_fallback_reveal(probe, desktop):
    """The start-up task's own reveal: "main" shown where and as large as it was made."""
    main_window = probe.wait_for_reveal()
    assert not main_window.maximized
    geometry = main_window.geometry()
    assert (geometry.width, geometry.height) == MAIN_SIZE
    probe.process.assert_running()


def assert_one_line(probe, start):
    lines = wait_until(probe.lines, 5, message="a line on standard output")
    assert len(lines) == 1 and lines[0].startswith(start), lines
    # A second line would come from the same ending; give it a moment to show.
    assert holds_for(lambda: len(probe.lines()) == 1, 1.0), probe.lines()


def assert_maximized(probe, desktop, main_window):
    wait_until(lambda: main_window.maximized, 10, message="\"main\" maximized")
    screen_width, _ = desktop.x.screen_size()
    wait_until(lambda: main_window.geometry().width > MAIN_SIZE[0] and
               main_window.geometry().width >= screen_width * 0.9, 10, message="\"main\" as wide as the screen")


# Sessions of the readiness endpoint.

def send_then_watch(*frames):
    def session(peer):
        peer.accept_handshake()
        peer.send(b"".join(frames))
        peer.record_client_end()
    return session


def handshake_then_watch(peer):
    peer.accept_handshake()
    peer.record_client_end()


def read_request_then_watch(peer):
    peer.read_request()
    peer.wait_for_client_to_go()


def answer_with(response):
    def session(peer):
        peer.read_request()
        peer.send(response)
        peer.wait_for_client_to_go()
    return session


def drop_after_handshake(peer):
    peer.accept_handshake()


def fin_after_handshake(peer):
    peer.accept_handshake()
    peer.send_fin()
    peer.record_client_end()


def answer_adding(extra_fields):
    """A correct 101 with a field the client never asked for, then "on_ready"."""
    def session(peer):
        peer.accept_handshake(extra_fields=extra_fields)
        peer.send(frame(TEXT, b"on_ready"))
        peer.record_client_end(reset_patience=0.5)
    return session


def fragment_flood(peer):
    peer.accept_handshake()
    peer.send(frame(BINARY, b"f" * 4096, fin=False))
    try:
        while True:  # until the client gives up on the message and resets the connection
            peer.send(frame(CONTINUATION, b"f" * 4096, fin=False))
    except OSError:
        pass


def ping_without_reading(peer):
    """Pings on but never reads: the client's pongs fill the buffers until one cannot leave."""
    peer.accept_handshake()
    # Bounded, should the client never stall: a few buffers' worth of pongs does it.
    if peer.send_without_reading(frame(PING, b"p" * 125), limit=2_000_000) == "reset":
        peer.server.record("client_end", frames=[], reset=True)
    else:
        peer.record_reset_without_reading(RECEIVE_TIMEOUT + 20)


NO_CLOSE_FRAME_RESET = {"reset": True, "frames": []}

# The client's fallback, for every ending without "on_ready". `client_end` is what the
# server must see afterwards: None when the server itself ended the connection.
FALLBACK_ENDINGS = [
    pytest.param(None, "connect error: connection refused (os error 111: ", None, id="no-listener"),
    pytest.param(answer_with(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"),
                 "handshake error: websocket protocol (", None, id="status-404"),
    pytest.param(answer_with(b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"),
                 "handshake error: websocket protocol (", None, id="status-200"),
    pytest.param(lambda peer: peer.accept_handshake(accept="AAAAAAAAAAAAAAAAAAAAAAAAAAA="),
                 "handshake error: websocket protocol (", None, id="wrong-accept-key"),
    # Nothing but pongs leaves the client after the handshake: no close frame in answer to
    # the server's, none when the client fails the connection; the connection is reset.
    pytest.param(send_then_watch(frame(CLOSE, close_payload(1001, b"going away"))), None,
                 NO_CLOSE_FRAME_RESET, id="close-frame"),
    pytest.param(send_then_watch(frame(CLOSE)), None, NO_CLOSE_FRAME_RESET, id="close-frame-without-code"),
    pytest.param(drop_after_handshake, "read error: connection lost (", None, id="dropped-connection"),
    pytest.param(fin_after_handshake, "read error: connection lost (", NO_CLOSE_FRAME_RESET,
                 id="fin-then-reset"),
    pytest.param(send_then_watch(frame(TEXT, b"on_ready", masked=True)), "read error: websocket protocol (",
                 NO_CLOSE_FRAME_RESET, id="masked-frame"),
    pytest.param(send_then_watch(bytes([0xC1]) + frame(TEXT, b"on_ready")[1:]),
                 "read error: websocket protocol (", NO_CLOSE_FRAME_RESET, id="reserved-bit"),
    pytest.param(send_then_watch(frame(3, b"on_ready")), "read error: websocket protocol (",
                 NO_CLOSE_FRAME_RESET, id="unknown-opcode"),
    pytest.param(send_then_watch(frame(PING, b"p" * 126)), "read error: websocket protocol (",
                 NO_CLOSE_FRAME_RESET, id="oversized-control-frame"),
    pytest.param(send_then_watch(frame(PING, b"half", fin=False)), "read error: websocket protocol (",
                 NO_CLOSE_FRAME_RESET, id="fragmented-control-frame"),
    pytest.param(send_then_watch(header(BINARY, 1 << 62)), "read error: websocket protocol (",
                 NO_CLOSE_FRAME_RESET, id="oversized-frame"),
    pytest.param(send_then_watch(frame(CLOSE, b"x")), "read error: websocket protocol (",
                 NO_CLOSE_FRAME_RESET, id="bad-close-payload"),
    pytest.param(send_then_watch(frame(TEXT, b"on_\xc0\xaf")), "read error: websocket protocol (",
                 NO_CLOSE_FRAME_RESET, id="invalid-utf8-text"),
    # The opening request asked for neither: the handshake fails, closed in the ordinary way,
    # which the kernel turns into a reset when the unread "on_ready" is still queued: only
    # the frames are checked.
    pytest.param(answer_adding("Sec-WebSocket-Protocol: chat\r\n"),
                 "handshake error: websocket protocol (the server chose a subprotocol",
                 {"reset": None, "frames": []}, id="unrequested-subprotocol"),
    pytest.param(answer_adding("Sec-WebSocket-Extensions: permessage-deflate\r\n"),
                 "handshake error: websocket protocol (the server chose an extension",
                 {"reset": None, "frames": []}, id="unrequested-extension"),
    pytest.param(fragment_flood, "read error: websocket protocol (", None, id="fragment-flood"),
]


@pytest.mark.parametrize("session, line_start, client_end", FALLBACK_ENDINGS)
def test_wait_without_ready_message_falls_back_to_showing_main_unmaximized(
        desktop, e2e_program, session, line_start, client_end):
    server = ReadyServer.raw(session).start() if session is not None else None
    try:
        probe = start_probe(desktop, e2e_program, maximized=True, wait_for_start=False)
        assert_fallback_reveal(probe, desktop)
        if line_start is None:
            assert probe.lines() == []
        else:
            assert_one_line(probe, line_start)
        if client_end is not None:
            end = server.wait_for_event("client_end")
            if client_end["reset"] is not None:
                assert end["reset"] == client_end["reset"]
            assert end["frames"] == client_end["frames"]
        if server is not None:
            assert server.of_kind("session_error") == []
            assert len(server.of_kind("connected")) == 1, "one connect, no second attempt"
    finally:
        if server is not None:
            server.stop()


@pytest.mark.parametrize("session, line_start, reset", [
    pytest.param(read_request_then_watch, "handshake error: timed out (os error 11: ", False,
                 id="no-handshake-answer"),
    pytest.param(handshake_then_watch, "read error: timed out (os error 11: ", True, id="silence-after-handshake"),
])
def test_ten_seconds_without_a_byte_end_the_wait(desktop, e2e_program, session, line_start, reset):
    with ReadyServer.raw(session) as server:
        probe = start_probe(desktop, e2e_program, maximized=True)
        # The client's clock starts at its connect, which may come well before a loaded
        # machine shows the splash: measure from the connect, not from the splash.
        connected_at = server.time_of_first("connected")
        # Up to the receive time-out the splash stays; then the fallback runs.
        assert holds_for(probe.splash_up, max(0.0, connected_at + RECEIVE_TIMEOUT - 2 - time.monotonic()))
        assert_fallback_reveal(probe, desktop)
        assert time.monotonic() - connected_at >= RECEIVE_TIMEOUT - 1, "the fallback came before the time-out"
        assert_one_line(probe, line_start)
        if reset:
            end = server.wait_for_event("client_end")
            assert end == {"kind": "client_end", "frames": [], "reset": True}


def test_a_server_that_pings_but_never_reads_ends_the_wait_like_silence(desktop, e2e_program):
    with ReadyServer.raw(ping_without_reading) as server:
        probe = start_probe(desktop, e2e_program, maximized=True, wait_for_start=False)
        assert_fallback_reveal(probe, desktop)
        assert_one_line(probe, "read error: timed out (os error 11: ")
        end = server.wait_for_event("client_end")
        assert end["reset"], end
        assert server.of_kind("session_error") == []


@pytest.mark.parametrize("opcode, maximized", [
    pytest.param(TEXT, True, id="text-maximized"),
    pytest.param(BINARY, False, id="binary-not-maximized"),
])
def test_ready_message_reveals_main_and_resets_the_connection(desktop, e2e_program, opcode, maximized):
    # A ping and a second "on_ready" in the same write: neither may be read any more.
    session = send_then_watch(frame(opcode, b"on_ready"), frame(PING, b"late"), frame(TEXT, b"on_ready"))
    with ReadyServer.raw(session) as server:
        probe = start_probe(desktop, e2e_program, maximized=maximized, wait_for_start=False)
        main_window = probe.wait_for_reveal()
        if maximized:
            assert_maximized(probe, desktop, main_window)
        else:
            assert holds_for(lambda: not main_window.maximized, 1.5)
            geometry = main_window.geometry()
            assert (geometry.width, geometry.height) == MAIN_SIZE
        end = server.wait_for_event("client_end")
        assert end["frames"] == [], "no pong for the ping after \"on_ready\", no close frame"
        assert end["reset"]
        assert probe.lines() == []
        request = server.wait_for_event("request")
        assert request["method"] == "GET" and request["target"] == "/ready"
        assert [name for name, _ in request["fields"]] == [
            "Host", "Upgrade", "Connection", "Sec-WebSocket-Key", "Sec-WebSocket-Version"]
        assert dict(request["fields"])["Host"] == "127.0.0.1:4875"


NEAR_MISSES = ["on_ready\n", "on_ready\r\n", " on_ready", "on_ready ", "On_ready", "ON_READY", "on_readY",
               "on_ready!", "on_read", "", "ready", b"on_ready\n", b"on_ready\x00", b"ON_READY", b" on_ready"]


def test_near_misses_and_pings_are_discarded_until_on_ready(desktop, e2e_program):
    go_on = asyncio.Event()
    loop_of_session = []

    async def session(ws, server):
        loop_of_session.append(asyncio.get_running_loop())
        for number, message in enumerate(NEAR_MISSES):
            await ws.send(message)
            # The pong proves the client read past the message without taking it as ready.
            await ping_and_await_pong(ws, server, f"after {number}".encode())
        await go_on.wait()
        await ws.send("on_ready")

    with ReadyServer.websocket(session) as server:
        probe = start_probe(desktop, e2e_program, maximized=True)
        wait_until(lambda: len(server.of_kind("pong")) == len(NEAR_MISSES), 20, message="a pong per ping")
        assert [event["payload"] for event in server.of_kind("pong")] == [
            f"after {number}".encode() for number in range(len(NEAR_MISSES))]
        assert probe.splash_up()
        loop_of_session[0].call_soon_threadsafe(go_on.set)

        main_window = probe.wait_for_reveal()
        assert_maximized(probe, desktop, main_window)
        # No close frame from the client: the library sees the connection end abnormally.
        assert server.wait_for_event("client_end")["close_code"] == 1006
        assert probe.lines() == []


def test_a_server_that_keeps_pinging_keeps_the_splash_up(desktop, e2e_program):
    async def session(ws, server):
        while True:
            await ping_and_await_pong(ws, server, b"still there?")
            await asyncio.sleep(3)

    with ReadyServer.websocket(session) as server:
        probe = start_probe(desktop, e2e_program)
        # Longer than the receive time-out: each ping restarts it.
        assert holds_for(probe.splash_up, RECEIVE_TIMEOUT + 3)
        assert len(server.of_kind("pong")) >= 4
        assert probe.lines() == []
        probe.process.assert_running()


@pytest.mark.parametrize("ending", ["ready", "close"])
def test_a_splash_closed_by_the_user_still_ends_with_main_shown(desktop, e2e_program, ending):
    go_on = asyncio.Event()
    loop_of_session = []

    async def session(ws, server):
        loop_of_session.append(asyncio.get_running_loop())
        await go_on.wait()
        if ending == "ready":
            await ws.send("on_ready")
        else:
            await ws.close(1000)

    with ReadyServer.websocket(session) as server:
        probe = start_probe(desktop, e2e_program, maximized=True)
        server.wait_for_event("connected")
        splash = probe.window(SPLASH_TITLE)
        splash.close()
        splash.wait_gone()
        assert probe.main_hidden()
        loop_of_session[0].call_soon_threadsafe(go_on.set)

        main_window = probe.wait_for_reveal()
        if ending == "ready":
            assert_maximized(probe, desktop, main_window)
        else:
            assert holds_for(lambda: not main_window.maximized, 1.5)
        assert probe.lines() == []
        assert "fatal" not in probe.process.stderr()
        probe.process.assert_running()
