"""`lisanet serve`: checks its options, refuses an unsafe setup, binds and runs the server.

Exit codes: 0 stopped (Ctrl-C or SIGTERM), 2 refused to start (bad option, no token for a
non-loopback address, unreadable token file, address in use, missing [serve] extra).
"""
from __future__ import annotations

import argparse
import os
import signal
import socket
import stat
import sys

from lisanet_tools.serve.settings import (
    DEFAULT_HOST, DEFAULT_MAX_BODY, DEFAULT_MAX_CONNECTIONS, DEFAULT_MAX_TEXTS, DEFAULT_PORT,
    DEFAULT_TIMEOUT, Settings, default_workers, is_loopback,
)

EXIT_STOPPED, EXIT_REFUSED = 0, 2

SUMMARY = "HTTP API and a page to try text (needs lisanet[serve])"
DESCRIPTION = """\
Serve lisanet over HTTP: POST /v1/TASK with {"text": ...} or {"texts": [...]} and the task's
options (the subcommands' options, e.g. "labels", "disable_temporal", "mode", "fields", and
"profile"); GET /healthz, GET /v1/info, GET /openapi.json; a page to try text at /.
It listens on 127.0.0.1 unless told otherwise; another address needs --token-file (or --no-auth)."""
EPILOG = """\
examples:
  lisanet serve
  curl -s localhost:8000/v1/ner -H 'Content-Type: application/json' \\
       -d '{"text": "ghadi nmchi l Agadir m3a Amine"}'
  lisanet serve --host 0.0.0.0 --port 8080 --token-file /etc/lisanet/token --workers 4

exit codes:
  0  stopped (Ctrl-C or SIGTERM)
  2  refused to start: bad option, no token for a non-loopback address, unreadable token file,
     address in use, or the [serve] extra is not installed"""


class Refused(Exception):
    """The server will not start; the message says why and what to do."""


def _positive(kind):
    def parse(value: str):
        try:
            n = kind(value)
        except ValueError:
            raise argparse.ArgumentTypeError(f"not a number: {value!r}") from None
        if not n > 0:
            raise argparse.ArgumentTypeError("must be more than 0")
        return n
    return parse


def _size(value: str) -> int:
    """Bytes, with an optional K or M suffix (1024 and 1024*1024)."""
    scale = {"k": 1 << 10, "m": 1 << 20}.get(value[-1:].lower(), 1)
    digits = value[:-1] if scale != 1 else value
    if not digits.isdigit() or int(digits) == 0:
        raise argparse.ArgumentTypeError(f"not a size in bytes (e.g. 1048576, 512K or 1M): {value!r}")
    return int(digits) * scale


def _port(value: str) -> int:
    if not value.isdigit() or int(value) > 65535:
        raise argparse.ArgumentTypeError(f"not a port number (0-65535): {value!r}")
    return int(value)


def add_arguments(parser: argparse.ArgumentParser) -> None:
    parser.add_argument("--host", default=DEFAULT_HOST,
                        help="address to listen on (default 127.0.0.1; another address needs --token-file or --no-auth)")
    parser.add_argument("--port", type=_port, default=DEFAULT_PORT, help="port (default 8000; 0 picks a free one)")
    parser.add_argument("--workers", type=_positive(int), metavar="N", default=None,
                        help="analysis threads (default: the number of cores)")
    parser.add_argument("--profile", choices=("chat", "reference"), default="chat",
                        help="profile of the requests that name none (default chat)")
    parser.add_argument("--max-body", type=_size, default=DEFAULT_MAX_BODY, metavar="SIZE",
                        help="largest request body, in bytes or with K/M (default 1M); larger ones get 413")
    parser.add_argument("--max-texts", type=_positive(int), default=DEFAULT_MAX_TEXTS, metavar="N",
                        help=f"most texts in one request (default {DEFAULT_MAX_TEXTS:,}); more get 413")
    parser.add_argument("--timeout", type=_positive(float), default=DEFAULT_TIMEOUT, metavar="SECONDS",
                        help=f"time a client has to send a request, and to take the response (default {DEFAULT_TIMEOUT:g})")
    parser.add_argument("--max-connections", type=_positive(int), default=DEFAULT_MAX_CONNECTIONS, metavar="N",
                        help=f"open connections at most (default {DEFAULT_MAX_CONNECTIONS}); beyond, 503")
    parser.add_argument("--cors", action="append", default=[], metavar="ORIGIN",
                        help="let pages of this origin (e.g. https://tickets.example.com) call the API; repeatable")
    parser.add_argument("--token-file", metavar="FILE",
                        help="require the header Authorization: Bearer <the token in FILE>")
    parser.add_argument("--no-auth", action="store_true",
                        help="serve a non-loopback address without a token (anyone who reaches it may use it)")
    parser.add_argument("--access-log", action="store_true", help="log every request (method, path, status)")


def read_token(path: str) -> bytes:
    try:
        with open(path, "rb") as f:
            mode = os.fstat(f.fileno()).st_mode
            token = f.read(4096).strip()
    except OSError as e:
        raise Refused(f"cannot read the token file: {e}") from None
    if not token:
        raise Refused(f"{path}: the token file is empty")
    if any(b <= 0x20 or b >= 0x7F for b in token):
        raise Refused(f"{path}: the token must be one line of printable ASCII without spaces")
    if len(token) < 16:
        raise Refused(f"{path}: the token is too short to be a secret; use at least 16 characters "
                      "(e.g. python3 -c 'import secrets; print(secrets.token_urlsafe(32))')")
    if mode & (stat.S_IRWXG | stat.S_IRWXO):
        print(f"lisanet serve: warning: {path} can be read by other users; chmod 600 it", file=sys.stderr)
    return token


def settings_of(args) -> Settings:
    if args.no_auth and args.token_file:
        raise Refused("give either --token-file or --no-auth, not both")
    token = read_token(args.token_file) if args.token_file else None
    if not is_loopback(args.host) and token is None:
        if not args.no_auth:
            raise Refused(
                f"refusing to listen on {args.host} without a token: anyone who can reach it could use it. "
                "Give --token-file FILE (clients send Authorization: Bearer <token>), "
                "or --no-auth to serve it open anyway")
        print(f"lisanet serve: warning: listening on {args.host} with no token (--no-auth): "
              "anyone who can reach this address can use the server", file=sys.stderr)
    return Settings(
        host=args.host, port=args.port, workers=args.workers or default_workers(), profile=args.profile,
        max_body=args.max_body, max_texts=args.max_texts, timeout=args.timeout,
        max_connections=args.max_connections, cors=tuple(args.cors), token=token,
    )


def bind(host: str, port: int) -> socket.socket:
    try:
        infos = socket.getaddrinfo(host.strip("[]"), port, type=socket.SOCK_STREAM, flags=socket.AI_PASSIVE)
        family, kind, _, _, address = infos[0]
        # The protocol must be named: asyncio turns Nagle's algorithm off only on sockets that say
        # they are TCP, and with it on, each answer on a kept-alive connection waits ~40 ms for
        # the client's delayed acknowledgement.
        sock = socket.socket(family, kind, socket.IPPROTO_TCP)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        sock.bind(address)
        sock.listen(2048)
    except OSError as e:
        raise Refused(f"cannot listen on {host}:{port}: {e.strerror or e}") from None
    sock.set_inheritable(True)
    return sock


def url_of(sock: socket.socket) -> str:
    host, port = sock.getsockname()[:2]
    return f"http://[{host}]:{port}/" if sock.family == socket.AF_INET6 else f"http://{host}:{port}/"


def serve(settings: Settings, sock: socket.socket, access_log: bool = False) -> None:
    import uvicorn

    from lisanet_tools.serve.app import create_app
    from lisanet_tools.serve.protocol import timed_protocol

    config = uvicorn.Config(
        create_app(settings), http=timed_protocol(settings.timeout), lifespan="on", interface="asgi3",
        limit_concurrency=settings.max_connections, timeout_keep_alive=5, server_header=False,
        proxy_headers=False, access_log=access_log, log_level="info",
    )
    uvicorn.Server(config).run(sockets=[sock])


def main(args) -> int:
    try:
        import starlette  # noqa: F401
        import uvicorn  # noqa: F401
    except ImportError:
        print("lisanet serve: needs the [serve] extra: pip install 'lisanet[serve]'", file=sys.stderr)
        return EXIT_REFUSED
    try:
        settings = settings_of(args)
        sock = bind(settings.host, settings.port)
    except Refused as e:
        print(f"lisanet serve: {e}", file=sys.stderr)
        return EXIT_REFUSED
    print(f"lisanet serve: {url_of(sock)} (profile {settings.profile}, {settings.workers} analysis "
          f"threads{', token required' if settings.token else ''}); Ctrl-C stops", file=sys.stderr, flush=True)
    # uvicorn stops gracefully on SIGINT or SIGTERM, then raises the signal again for the handler
    # that was there before; this one lets the command end with its own exit code.
    signal.signal(signal.SIGTERM, lambda signum, frame: None)
    try:
        serve(settings, sock, access_log=args.access_log)
    except KeyboardInterrupt:
        pass
    finally:
        sock.close()
    return EXIT_STOPPED
