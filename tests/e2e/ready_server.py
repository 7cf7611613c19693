"""A readiness endpoint on 127.0.0.1:4875 whose every connection runs a session that the
test writes, and what the client did on that connection.

Two kinds of session:

    ReadyServer.websocket(session)   Debian's python3-websockets serves the connection;
                                     `async def session(ws, server)` talks to the client
    ReadyServer.raw(session)         a plain TCP socket; `def session(peer)` gets a RawPeer
                                     and may break the protocol as a faulty server would

    with ReadyServer.raw(lambda peer: (peer.accept_handshake(),
                                       peer.send(frame(TEXT, b"on_ready")),
                                       peer.record_client_end())) as server:
        ...
        end = server.wait_for_event("client_end")   # {"frames": [...], "reset": True}

Events (server.events, server.wait_for_event(kind)) are dicts with a "kind": "connected",
"request" (the opening request's method, target and header lines), "pong" (payload),
"client_end" (the client's frames until it ended the connection, and whether it reset
it), "session_error" (what failed in the session). Needs /usr/bin/python3.
"""

import asyncio
import base64
import errno
import hashlib
import socket
import struct
import threading
import time

import websockets

HOST = "127.0.0.1"
PORT = 4875
WEBSOCKET_GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"

CONTINUATION, TEXT, BINARY, CLOSE, PING, PONG = 0x0, 0x1, 0x2, 0x8, 0x9, 0xA


def header(opcode, length, fin=True, masked=False):
    """A frame header announcing `length` payload bytes."""
    first = (0x80 if fin else 0) | opcode
    mask_bit = 0x80 if masked else 0
    if length < 126:
        return struct.pack("!BB", first, mask_bit | length)
    if length < 65536:
        return struct.pack("!BBH", first, mask_bit | 126, length)
    return struct.pack("!BBQ", first, mask_bit | 127, length)


def frame(opcode, payload=b"", fin=True, masked=False):
    """A whole frame; a server's frames are unmasked unless a test breaks the rule."""
    data = header(opcode, len(payload), fin, masked)
    if not masked:
        return data + payload
    key = b"\x11\x22\x33\x44"
    return data + key + bytes(byte ^ key[i % 4] for i, byte in enumerate(payload))


def close_payload(code, reason=b""):
    return struct.pack("!H", code) + reason


def accept_key(client_key):
    return base64.b64encode(hashlib.sha1(client_key.encode() + WEBSOCKET_GUID).digest()).decode()


class RawPeer:
    """The server's end of one TCP connection, driven byte by byte."""

    def __init__(self, connection, server):
        self.connection = connection
        self.server = server

    def send(self, data):
        self.connection.sendall(data)

    def read_request(self):
        """The client's opening request, recorded as a "request" event."""
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = self.connection.recv(4096)
            if not chunk:
                raise ConnectionError("the client closed before its request was complete")
            data += chunk
        head = data.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
        method, target, _version = head[0].split(" ", 2)
        fields = [tuple(part.strip() for part in line.split(":", 1)) for line in head[1:]]
        self.server.record("request", method=method, target=target, fields=fields)
        return dict((name.lower(), value) for name, value in fields)

    def accept_handshake(self, accept=None, extra_fields=""):
        """Answers the request with 101; `accept` replaces the correct Sec-WebSocket-Accept,
        `extra_fields` ("Name: value\\r\\n" lines) are added to the answer."""
        fields = self.read_request()
        key = accept if accept is not None else accept_key(fields["sec-websocket-key"])
        self.send(("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   f"Sec-WebSocket-Accept: {key}\r\n{extra_fields}\r\n").encode())

    def send_fin(self):
        """Ends the server's sending direction (a FIN) and keeps reading."""
        self.connection.shutdown(socket.SHUT_WR)

    def _receive_exactly(self, size):
        data = b""
        while len(data) < size:
            chunk = self.connection.recv(size - len(data))
            if not chunk:
                return None
            data += chunk
        return data

    def _reset_follows(self, patience):
        # A reset right behind an end of stream shows as the socket's pending error.
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            pending = self.connection.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR)
            if pending in (104, 32):  # ECONNRESET, EPIPE
                return True
            time.sleep(0.02)
        return False

    def record_client_end(self, reset_patience=5.0):
        """Reads the client's frames until it ends the connection; records "client_end"."""
        frames, reset = [], False
        try:
            while True:
                start = self._receive_exactly(2)
                if start is None:
                    break
                opcode, length = start[0] & 0x0F, start[1] & 0x7F
                if length >= 126:
                    extended = self._receive_exactly(2 if length == 126 else 8)
                    if extended is None:
                        break
                    length = int.from_bytes(extended, "big")
                key = self._receive_exactly(4) if start[1] & 0x80 else b"\0\0\0\0"
                payload = self._receive_exactly(length) if length else b""
                if key is None or payload is None:
                    break
                frames.append((opcode, bytes(byte ^ key[i % 4] for i, byte in enumerate(payload))))
        except (ConnectionResetError, BrokenPipeError):
            reset = True
        if not reset:
            reset = self._reset_follows(reset_patience)
        self.server.record("client_end", frames=frames, reset=reset)
        return frames, reset

    def send_without_reading(self, data, limit, patience=5.0):
        """Sends `data` up to `limit` times and never reads, until the client takes no more
        for `patience` seconds ("stalled") or has reset the connection ("reset")."""
        self.connection.settimeout(patience)
        try:
            for _ in range(limit):
                self.connection.sendall(data)
        except TimeoutError:
            return "stalled"
        except (ConnectionResetError, BrokenPipeError):
            return "reset"
        finally:
            self.connection.settimeout(None)
        return "sent"

    def record_reset_without_reading(self, patience):
        """Waits, reading nothing, for the client to reset the connection; records
        "client_end" (no frames: none were read)."""
        self.server.record("client_end", frames=[], reset=self._reset_follows(patience))

    def wait_for_client_to_go(self):
        """Reads and drops everything until the client ends the connection."""
        try:
            while self.connection.recv(65536):
                pass
        except OSError:
            pass


# A program of an earlier test may still hold the port for a moment.
PORT_WAIT = 20.0


def _retry_while_port_taken(bind):
    deadline = time.monotonic() + PORT_WAIT
    while True:
        try:
            return bind()
        except OSError as error:
            if error.errno != errno.EADDRINUSE or time.monotonic() > deadline:
                raise
            time.sleep(0.1)


class ReadyServer:
    def __init__(self, kind, session, port=PORT):
        self.kind = kind
        self.session = session
        self.port = port
        self.events = []
        self._event_times = []  # time.monotonic() of each event, beside self.events
        self._condition = threading.Condition()
        self._stopping = False
        self._threads = []
        self._listener = None
        self._loop = None
        self._stop_loop = None

    @classmethod
    def raw(cls, session, port=PORT):
        return cls("raw", session, port)

    @classmethod
    def websocket(cls, session, port=PORT):
        return cls("websocket", session, port)

    # Events.

    def record(self, kind, **facts):
        with self._condition:
            self.events.append({"kind": kind, **facts})
            self._event_times.append(time.monotonic())
            self._condition.notify_all()

    def wait_for_event(self, kind, timeout=30.0):
        deadline = time.monotonic() + timeout
        with self._condition:
            while True:
                for event in self.events:
                    if event["kind"] == kind:
                        return event
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise AssertionError(f"no {kind!r} event within {timeout}s; events: {self.events!r}")
                self._condition.wait(remaining)

    def time_of_first(self, kind, timeout=30.0):
        """time.monotonic() when the first event of the kind was recorded."""
        event = self.wait_for_event(kind, timeout)
        with self._condition:
            return self._event_times[next(i for i, seen in enumerate(self.events) if seen is event)]

    def of_kind(self, kind):
        with self._condition:
            return [event for event in self.events if event["kind"] == kind]

    # Life.

    def start(self):
        if self.kind == "raw":
            self._start_raw()
        else:
            self._start_websocket()
        return self

    def stop(self):
        self._stopping = True
        if self._listener is not None:
            self._listener.close()
        if self._loop is not None:
            self._loop.call_soon_threadsafe(self._stop_loop.set)
        for thread in self._threads:
            thread.join(timeout=15)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def _start_raw(self):
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        _retry_while_port_taken(lambda: listener.bind((HOST, self.port)))
        listener.listen(8)
        listener.settimeout(0.2)
        self._listener = listener

        def serve():
            while not self._stopping:
                try:
                    connection, _ = listener.accept()
                except socket.timeout:
                    continue
                except OSError:
                    return
                thread = threading.Thread(target=self._run_raw, args=(connection,), daemon=True)
                thread.start()
                self._threads.append(thread)

        thread = threading.Thread(target=serve, name="ready-server", daemon=True)
        thread.start()
        self._threads.append(thread)

    def _run_raw(self, connection):
        connection.settimeout(30)
        self.record("connected")
        try:
            self.session(RawPeer(connection, self))
        except Exception as error:  # noqa: BLE001 - reported to the test as an event
            self.record("session_error", error=repr(error))
        finally:
            connection.close()

    def _start_websocket(self):
        started = threading.Event()
        failure = []

        async def handler(ws, _path=None):
            self.record("connected")
            self.record("request", method="GET", target=ws.path, fields=list(ws.request_headers.raw_items()))
            try:
                await self.session(ws, self)
                await ws.wait_closed()
            except websockets.ConnectionClosed:
                pass
            except Exception as error:  # noqa: BLE001 - reported to the test as an event
                self.record("session_error", error=repr(error))
            self.record("client_end", close_code=ws.close_code)

        async def main():
            self._stop_loop = asyncio.Event()
            try:
                # Only the session's own pings: no keep-alive pings of the library.
                deadline = time.monotonic() + PORT_WAIT
                while True:
                    try:
                        server = await websockets.serve(handler, HOST, self.port, ping_interval=None)
                        break
                    except OSError as error:
                        if error.errno != errno.EADDRINUSE or time.monotonic() > deadline:
                            raise
                        await asyncio.sleep(0.1)
                started.set()
                await self._stop_loop.wait()
                server.close()
                await server.wait_closed()
            except Exception as error:  # noqa: BLE001 - handed to start()
                failure.append(error)
                started.set()

        def run():
            self._loop = asyncio.new_event_loop()
            self._loop.run_until_complete(main())
            self._loop.close()

        thread = threading.Thread(target=run, name="ready-server", daemon=True)
        thread.start()
        self._threads.append(thread)
        if not started.wait(PORT_WAIT + 10):
            raise RuntimeError("the WebSocket server did not start in time")
        if failure:
            raise failure[0]


async def ping_and_await_pong(ws, server, payload, timeout=10.0):
    """Sends a ping and records the pong as a "pong" event once it arrives."""
    waiter = await ws.ping(payload)
    await asyncio.wait_for(waiter, timeout)
    server.record("pong", payload=payload)
