"""The server's settings, and what counts as a loopback address. Imports nothing optional, so the
command can check its arguments before Starlette or uvicorn is loaded."""
from __future__ import annotations

import ipaddress
import os
from dataclasses import dataclass

DEFAULT_HOST = "127.0.0.1"
DEFAULT_PORT = 8000
DEFAULT_MAX_BODY = 1 << 20  # bytes of one request body
DEFAULT_MAX_TEXTS = 1000  # texts in one request (and lines on the page)
DEFAULT_TIMEOUT = 10.0  # seconds a client may take to send a request, or to take the response
DEFAULT_MAX_CONNECTIONS = 256  # open connections; with max_body, bounds the memory bodies can hold


def default_workers() -> int:
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


@dataclass(frozen=True)
class Settings:
    host: str = DEFAULT_HOST
    port: int = DEFAULT_PORT
    workers: int = 1  # analysis threads
    profile: str = "chat"  # the profile of a request that names none
    max_body: int = DEFAULT_MAX_BODY
    max_texts: int = DEFAULT_MAX_TEXTS
    timeout: float = DEFAULT_TIMEOUT
    max_connections: int = DEFAULT_MAX_CONNECTIONS
    cors: tuple[str, ...] = ()  # origins allowed to call the API from a browser
    token: bytes | None = None  # required as "Authorization: Bearer <token>" when set

    @property
    def loopback(self) -> bool:
        return is_loopback(self.host)


def is_loopback(host: str) -> bool:
    """True for a name or address that only this machine can reach."""
    if host.lower() in ("localhost", "localhost.", "ip6-localhost"):
        return True
    try:
        return ipaddress.ip_address(host.strip("[]")).is_loopback
    except ValueError:
        return False
