"""The ASGI application of `lisanet serve`: the JSON API, the page, and the checks every request
goes through.

The event loop only moves bytes: decoding a body, checking it, the analysis and encoding the
results all run on the analysis threads (at most `workers` at once), so that a large request never
holds up the others. Every request is bounded: its body in bytes and in time, its texts in number;
the protocol (protocol.py) bounds the time to send a request head and to take a response.
"""
from __future__ import annotations

import contextlib
import hmac
import urllib.parse
from typing import Any

import anyio
import orjson
from starlette.applications import Starlette
from starlette.exceptions import HTTPException
from starlette.middleware import Middleware
from starlette.middleware.cors import CORSMiddleware
from starlette.requests import ClientDisconnect, Request
from starlette.responses import Response
from starlette.routing import Route

import lisanet

from lisanet_tools.serve import analysis
from lisanet_tools.serve import page as page_mod
from lisanet_tools.serve.openapi import openapi_document
from lisanet_tools.serve.settings import Settings, is_loopback


class ApiError(Exception):
    """A request the API refuses: the status, a stable code and a message for people."""

    def __init__(self, status: int, code: str, message: str, **extra: Any):
        super().__init__(message)
        self.status = status
        self.code = code
        self.message = message
        self.extra = extra
        self.headers: dict[str, str] = {}


class PageError(Exception):
    """A form the page refuses: shown on the page itself, with its status."""

    def __init__(self, status: int, message: str):
        super().__init__(message)
        self.status = status
        self.message = message


def _json(status: int, payload: Any, headers: dict[str, str] | None = None) -> Response:
    return Response(orjson.dumps(payload), status_code=status, media_type="application/json", headers=headers)


def _json_type(value: Any) -> str:
    names = {dict: "an object", list: "an array", str: "a string", bool: "a boolean", type(None): "null",
             int: "a number", float: "a number"}
    return names.get(type(value), type(value).__name__)


def _bytes(n: int) -> str:
    return f"{n:,} bytes"


# Security headers of every response. The page sends its own policy, which lets its styles in.
_HEADERS = [
    (b"x-content-type-options", b"nosniff"),
    (b"referrer-policy", b"no-referrer"),
    (b"cache-control", b"no-store"),
]
_API_POLICY = (b"content-security-policy", b"default-src 'none'; frame-ancestors 'none'")


def _host_name(host: str) -> str:
    # "name:port", "[v6]:port" or "name" -> the name, with brackets kept for an IPv6 address.
    if host.startswith("["):
        return host[: host.find("]") + 1] if "]" in host else host
    return host.rsplit(":", 1)[0] if host.count(":") == 1 else host


class Guard:
    """Wraps the application: refuses a Host that is not this loopback server's (a page on
    another site that re-points its own name at 127.0.0.1 must not reach the API), adds the
    security headers, and closes a connection whose request body was left unread (the client
    may still be sending it; reading it to its end could take any time)."""

    def __init__(self, app, settings: Settings):
        self.app = app
        self.settings = settings

    async def __call__(self, scope, receive, send):
        if scope["type"] != "http":
            await self.app(scope, receive, send)
            return
        headers = dict(scope["headers"])
        # True while the request has body bytes the application has not received.
        pending = headers.get(b"content-length", b"0") != b"0" or b"transfer-encoding" in headers

        async def receive_body():
            nonlocal pending
            message = await receive()
            if message["type"] == "http.request" and not message.get("more_body", False):
                pending = False
            return message

        async def send_with_headers(message):
            if message["type"] == "http.response.start":
                extra = list(_HEADERS)
                names = {name.lower() for name, _ in message.get("headers", [])}
                if b"content-security-policy" not in names:
                    extra.append(_API_POLICY)
                if pending:
                    extra.append((b"connection", b"close"))
                message = {**message, "headers": [*message.get("headers", []), *extra]}
            await send(message)

        if self.settings.loopback and not self._loopback_host(headers.get(b"host", b"")):
            error = ApiError(400, "bad_host", "this server answers only to a loopback name "
                             "(localhost, 127.0.0.1 or [::1]) in the Host header")
            await _error_response(error)(scope, receive_body, send_with_headers)
            return
        await self.app(scope, receive_body, send_with_headers)

    @staticmethod
    def _loopback_host(host: bytes) -> bool:
        try:
            return is_loopback(_host_name(host.decode("ascii")))
        except UnicodeDecodeError:
            return False


def _error_response(e: ApiError) -> Response:
    payload = {"error": e.message, "code": e.code, **e.extra}
    return _json(e.status, payload, e.headers or None)


class Service:
    """The state the routes share: the settings, the analysis threads and the fixed documents."""

    def __init__(self, settings: Settings):
        self.settings = settings
        self.limiter: anyio.CapacityLimiter | None = None
        self.openapi = orjson.dumps(openapi_document(settings))
        self.info = orjson.dumps({
            "version": lisanet.__version__,
            "profiles": list(analysis.PROFILES),
            "default_profile": settings.profile,
            "tasks": {task: list(analysis.options_of(task)) for task in analysis.TASKS},
            "limits": {
                "max_body": settings.max_body,
                "max_texts": settings.max_texts,
                "timeout": settings.timeout,
                "max_connections": settings.max_connections,
            },
            "workers": settings.workers,
            "auth": settings.token is not None,
        })

    @contextlib.asynccontextmanager
    async def lifespan(self, app):
        self.limiter = anyio.CapacityLimiter(self.settings.workers)
        # The first call of each function builds its tables; do it now, not in a client's request.
        await self._in_thread(_warm_up)
        yield

    async def _in_thread(self, function, *args):
        if self.limiter is None:  # an app driven without its lifespan (a test transport)
            self.limiter = anyio.CapacityLimiter(self.settings.workers)
        return await anyio.to_thread.run_sync(function, *args, limiter=self.limiter)

    # Tokens and bodies.

    def authorize(self, request: Request, given: str | None = None) -> bool:
        token = self.settings.token
        if token is None:
            return True
        if given is None:
            scheme, _, given = request.headers.get("authorization", "").partition(" ")
            if scheme.lower() != "bearer":
                return False
        return hmac.compare_digest(given.strip().encode("utf-8", "surrogateescape"), token)

    def require_token(self, request: Request) -> None:
        if not self.authorize(request):
            error = ApiError(401, "unauthorized", "this server needs the header Authorization: Bearer <token>")
            error.headers["www-authenticate"] = "Bearer"
            raise error

    async def read_body(self, request: Request, error=ApiError) -> bytes:
        """The whole body, refused as soon as it is known to be over the limit: from its declared
        length before reading any of it, or from the bytes received so far."""
        limit = self.settings.max_body
        declared = request.headers.get("content-length")
        if declared is not None and declared.isdigit() and int(declared) > limit:
            raise _too_large(error, f"the body has {_bytes(int(declared))}; the limit is {_bytes(limit)}")
        chunks, size = [], 0
        try:
            with anyio.fail_after(self.settings.timeout):
                async for chunk in request.stream():
                    size += len(chunk)
                    if size > limit:
                        raise _too_large(error, f"the body is over the limit of {_bytes(limit)}")
                    chunks.append(chunk)
        except TimeoutError:
            message = f"the body did not arrive within {self.settings.timeout:g} s"
            raise (ApiError(408, "timeout", message) if error is ApiError else PageError(408, message)) from None
        return b"".join(chunks)

    # Routes.

    async def healthz(self, request: Request) -> Response:
        return _json(200, {"status": "ok"})

    async def get_info(self, request: Request) -> Response:
        self.require_token(request)
        return Response(self.info, media_type="application/json")

    async def get_openapi(self, request: Request) -> Response:
        return Response(self.openapi, media_type="application/json")

    async def run_task(self, request: Request) -> Response:
        self.require_token(request)
        task = request.path_params["task"]
        if task not in analysis.TASKS:
            raise ApiError(404, "unknown_task", f"unknown task {task!r}; the tasks are: {', '.join(analysis.TASKS)}")
        media = request.headers.get("content-type", "").partition(";")[0].strip().lower()
        if media != "application/json":
            raise ApiError(415, "not_json", "send the body as JSON, with the header Content-Type: application/json")
        body = await self.read_body(request)
        return Response(await self._in_thread(self.answer, task, body), media_type="application/json")

    def answer(self, task: str, body: bytes) -> bytes:
        """Decodes, checks and runs one API request; its JSON response. Runs on an analysis thread."""
        if body.startswith(b"\xef\xbb\xbf"):  # a byte order mark, as some Windows tools write
            body = body[3:]
        try:
            data = orjson.loads(body)
        except orjson.JSONDecodeError as e:
            raise ApiError(400, "invalid_json", f"the body is not valid JSON: {e}") from None
        if not isinstance(data, dict):
            raise ApiError(422, "not_an_object", f"the body must be a JSON object, not {_json_type(data)}")
        known = analysis.options_of(task)
        for key in data:
            if key not in known and key not in ("text", "texts"):
                raise ApiError(422, "unknown_option",
                               f"unknown option {key!r} for {task}; it takes text or texts"
                               + (f", and the options {', '.join(known)}" if known else ""),
                               option=key)
        if ("text" in data) == ("texts" in data):
            raise ApiError(422, "no_text" if "text" not in data else "text_and_texts",
                           "give either \"text\" (a string) or \"texts\" (a list of strings)")
        one = "text" in data
        texts = [data["text"]] if one else data["texts"]
        if not isinstance(texts, list):
            raise ApiError(422, "wrong_type", f"\"texts\" must be a list of strings, not {_json_type(texts)}",
                           option="texts")
        if len(texts) > self.settings.max_texts:
            raise ApiError(413, "too_many_texts",
                           f"{len(texts):,} texts in one request; the limit is {self.settings.max_texts:,}")
        try:
            prepared = analysis.prepare(task, {k: data[k] for k in known if k in data}, self.settings.profile)
            analysis.check_texts(prepared, texts, "text" if one else "texts")
        except analysis.OptionError as e:
            extra = {"option": e.option} if e.index is None else {"option": e.option, "index": e.index}
            raise ApiError(422, e.code, str(e), **extra) from None
        results = _run(analysis.run_json, prepared, texts)
        # The array is spliced in as it comes: the results are never decoded again.
        return b'{"result":' + results[1:-1] + b"}" if one else b'{"results":' + results + b"}"

    async def page(self, request: Request) -> Response:
        if request.method != "POST":
            return self._page(200, ask_token=self.settings.token is not None)
        try:
            return await self._post_page(request)
        except PageError as e:
            return self._page(e.status, error=e.message, ask_token=self.settings.token is not None)

    async def _post_page(self, request: Request) -> Response:
        # A page of another site may post to this form (the browser would show our answer, not
        # hand it over); refuse it all the same. With no referrer sent, the browser's Origin is
        # "null" even for our own form, so Sec-Fetch-Site decides where browsers send it.
        site = request.headers.get("sec-fetch-site", "same-origin")
        origin = request.headers.get("origin", "null")
        if site not in ("same-origin", "none") or (
                origin != "null" and urllib.parse.urlsplit(origin).netloc != request.headers.get("host")):
            raise PageError(403, "this form can only be sent from its own page")
        media = request.headers.get("content-type", "").partition(";")[0].strip().lower()
        if media != "application/x-www-form-urlencoded":
            raise PageError(415, "send the form as application/x-www-form-urlencoded")
        body = await self.read_body(request, PageError)
        try:
            form = urllib.parse.parse_qs(body.decode("ascii"), keep_blank_values=True, strict_parsing=False,
                                         encoding="utf-8", errors="strict", max_num_fields=8)
        except (UnicodeDecodeError, ValueError):
            raise PageError(400, "the form could not be read (it must be UTF-8, URL-encoded)") from None
        text = form.get("text", [""])[0]
        view = form.get("view", ["entities"])[0]
        ask_token = self.settings.token is not None
        if not self.authorize(request, form.get("token", [""])[0] if ask_token else None):
            raise PageError(401, "wrong or missing token")
        if view not in page_mod.VIEWS:
            raise PageError(400, f"unknown view {view!r}; choose entities or languages")
        text = text.replace("\r\n", "\n").replace("\r", "\n").rstrip()
        lines = text.split("\n") if text else []
        if len(lines) > self.settings.max_texts:
            raise PageError(413, f"{len(lines):,} lines; the page shows at most {self.settings.max_texts:,}")
        rendered = await self._in_thread(self.view, lines, page_mod.VIEWS[view]) if lines else ""
        return self._page(200, text=text, view=view, rendered=rendered, ask_token=ask_token)

    def view(self, lines: list[str], mode: str) -> str:
        """render's HTML for the lines. Runs on an analysis thread."""
        from lisanet_tools.views import render

        try:
            prepared = analysis.prepare("ner" if mode == "ner" else "codeswitch", {}, self.settings.profile)
        except analysis.OptionError as e:  # pragma: no cover - the defaults are always valid
            raise PageError(500, str(e)) from None
        return render(list(zip(lines, _run(analysis.run, prepared, lines))), mode=mode)._repr_html_()

    def _page(self, status: int, **fields) -> Response:
        html = page_mod.page(max_texts=self.settings.max_texts, **fields)
        headers = {"content-security-policy": page_mod.content_security_policy(html),
                   "x-frame-options": "DENY"}
        return Response(html, status_code=status, media_type="text/html; charset=utf-8", headers=headers)


class InternalError(Exception):
    pass


def _run(run, prepared, texts):
    try:
        return run(prepared, texts)
    except Exception:
        raise
    except BaseException as e:
        # The module's FatalInternalError derives from BaseException, so that scripts do not
        # swallow it; here it ends one request, not the server.
        if isinstance(e, (KeyboardInterrupt, SystemExit)):
            raise
        raise InternalError(f"{type(e).__name__}: {e}") from e


def _too_large(error, message: str):
    return ApiError(413, "body_too_large", message) if error is ApiError else PageError(413, message)


def _warm_up() -> None:
    for profile in analysis.PROFILES:
        for task in analysis.TASKS:
            analysis.run(analysis.prepare(task, {}, profile), ["salam"])


async def _api_error(request: Request, e: ApiError) -> Response:
    return _error_response(e)


async def _http_error(request: Request, e: HTTPException) -> Response:
    if e.status_code == 404:
        return _json(404, {"error": f"no such path: {request.url.path}", "code": "not_found"})
    if e.status_code == 405:
        allowed = e.headers.get("Allow", "") if e.headers else ""
        return _json(405, {"error": f"{request.method} is not allowed here; use {allowed}",
                           "code": "method_not_allowed"}, {"allow": allowed})
    return _json(e.status_code, {"error": str(e.detail), "code": "http_error"})


async def _client_gone(request: Request, e: ClientDisconnect) -> Response:
    return Response(status_code=400)  # never seen: the client has gone


async def _internal_error(request: Request, e: Exception) -> Response:
    return _json(500, {"error": "internal error; the server's log has the details", "code": "internal_error"})


def create_app(settings: Settings):
    """The application, with every check in place (what `lisanet serve` runs)."""
    service = Service(settings)
    routes = [
        Route("/", service.page, methods=["GET", "POST"]),
        Route("/healthz", service.healthz, methods=["GET"]),
        Route("/openapi.json", service.get_openapi, methods=["GET"]),
        Route("/v1/info", service.get_info, methods=["GET"]),
        Route("/v1/{task}", service.run_task, methods=["POST"]),
    ]
    middleware = []
    if settings.cors:
        middleware.append(Middleware(CORSMiddleware, allow_origins=list(settings.cors),
                                     allow_methods=["GET", "POST"],
                                     allow_headers=["Authorization", "Content-Type"], max_age=600))
    app = Starlette(
        routes=routes, middleware=middleware, lifespan=service.lifespan,
        exception_handlers={ApiError: _api_error, HTTPException: _http_error,
                            ClientDisconnect: _client_gone, Exception: _internal_error},
    )
    app.router.redirect_slashes = False  # "/v1/ner/" is no path of the API, not a redirect to one
    app.state.service = service
    return Guard(app, settings)
