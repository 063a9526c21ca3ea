"""A `lisanet serve` server on 127.0.0.1 for the tests: uvicorn with the command's protocol and
settings, in a thread of the test process (so a test can look at its connections or stand in for
a function), on a free port."""
from __future__ import annotations

import socket
import threading
import time
from dataclasses import replace

import uvicorn

from lisanet_tools.serve.app import create_app
from lisanet_tools.serve.command import bind
from lisanet_tools.serve.protocol import timed_protocol
from lisanet_tools.serve.settings import Settings

START_TIMEOUT = 60.0


class Server:
    def __init__(self, **settings):
        self.settings = replace(Settings(port=0, workers=2), **settings)
        self.sock = bind("127.0.0.1", 0)
        self.port = self.sock.getsockname()[1]
        self.url = f"http://127.0.0.1:{self.port}"
        config = uvicorn.Config(
            create_app(self.settings), http=timed_protocol(self.settings.timeout), lifespan="on",
            limit_concurrency=self.settings.max_connections, timeout_keep_alive=5, server_header=False,
            proxy_headers=False, access_log=False, log_level="warning",
        )
        self.server = uvicorn.Server(config)
        self.thread = threading.Thread(target=self.server.run, kwargs={"sockets": [self.sock]}, daemon=True)

    def __enter__(self) -> "Server":
        self.thread.start()
        deadline = time.monotonic() + START_TIMEOUT
        while not self.server.started:
            if not self.thread.is_alive() or time.monotonic() > deadline:
                raise RuntimeError("the test server did not start")
            time.sleep(0.02)
        return self

    def __exit__(self, *exc) -> None:
        self.server.should_exit = True
        self.thread.join(timeout=30)
        self.sock.close()

    def connections(self) -> int:
        return len(self.server.server_state.connections)

    def wait_for_connections(self, at_most: int, timeout: float = 30.0) -> int:
        """Waits until the server holds at most `at_most` connections; their number then."""
        deadline = time.monotonic() + timeout
        while self.connections() > at_most and time.monotonic() < deadline:
            time.sleep(0.05)
        return self.connections()

    def raw(self, timeout: float = 10.0) -> socket.socket:
        """A plain TCP connection to the server, for requests no HTTP client would send."""
        return socket.create_connection(("127.0.0.1", self.port), timeout=timeout)


def read_response(sock: socket.socket) -> tuple[int, dict[str, str], bytes]:
    """Reads one HTTP/1.1 response with a Content-Length: (status, headers, body)."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(65536)
        if not chunk:
            raise ConnectionError(f"closed before the response head: {data!r}")
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    status = int(lines[0].split()[1])
    headers = {k.strip().lower(): v.strip() for k, _, v in (line.partition(":") for line in lines[1:])}
    length = int(headers.get("content-length", "0"))
    while len(body) < length:
        chunk = sock.recv(65536)
        if not chunk:
            break
        body += chunk
    return status, headers, body


def read_until_closed(sock: socket.socket) -> bytes:
    """What the server sends until it closes the connection; the socket's timeout fails the
    test if it keeps the connection open."""
    data = b""
    try:
        while chunk := sock.recv(65536):
            data += chunk
    except ConnectionResetError:
        pass
    return data
