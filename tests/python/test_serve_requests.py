"""Bad requests to `lisanet serve`: each gets a clear JSON error with its status, and none hurts
the server. Over real HTTP on 127.0.0.1."""
import json
import os
import socket

import httpx
import lisanet_tools
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

from lisanet_tools.serve import analysis
from serving import Server, read_response, read_until_closed

JSON = {"content-type": "application/json"}
TOKEN = "s3cret-token-for-the-tests-0123456789"


def message(call):
    """The library's own message for a call it refuses."""
    try:
        call()
    except TypeError as e:
        return str(e)
    raise AssertionError("the call was accepted")


@pytest.fixture(scope="module")
def server():
    with Server(max_body=64 * 1024, max_texts=50, timeout=2.0) as running:
        yield running


@pytest.fixture(scope="module")
def client(server):
    with httpx.Client(base_url=server.url, timeout=30) as c:
        yield c


# (path, content-type, body, status, code, message: exact, or a prefix ending in "...")
BAD_REQUESTS = [
    # Bodies that are not JSON.
    ("/v1/ner", "application/json", b"{", 400, "invalid_json", "the body is not valid JSON: ..."),
    ("/v1/ner", "application/json", b"", 400, "invalid_json", "the body is not valid JSON: ..."),
    ("/v1/ner", "application/json", b'{"text": "\xff"}', 400, "invalid_json", "the body is not valid JSON: ..."),
    ("/v1/ner", "application/json", b'{"text": "\\ud800"}', 400, "invalid_json", "the body is not valid JSON: ..."),
    ("/v1/ner", "application/json", b"[" * 5000 + b"]" * 5000, 400, "invalid_json", "the body is not valid JSON: ..."),
    ("/v1/ner", "application/json", b'{"text": NaN}', 400, "invalid_json", "the body is not valid JSON: ..."),
    # JSON of the wrong shape.
    ("/v1/ner", "application/json", b"[]", 422, "not_an_object", "the body must be a JSON object, not an array"),
    ("/v1/ner", "application/json", b'"salam"', 422, "not_an_object", "the body must be a JSON object, not a string"),
    ("/v1/ner", "application/json", b"null", 422, "not_an_object", "the body must be a JSON object, not null"),
    ("/v1/ner", "application/json", b"{}", 422, "no_text",
     'give either "text" (a string) or "texts" (a list of strings)'),
    ("/v1/ner", "application/json", b'{"text": "a", "texts": ["b"]}', 422, "text_and_texts",
     'give either "text" (a string) or "texts" (a list of strings)'),
    ("/v1/ner", "application/json", b'{"texts": "abc"}', 422, "wrong_type",
     '"texts" must be a list of strings, not a string'),
    ("/v1/ner", "application/json", b'{"texts": {"a": 1}}', 422, "wrong_type",
     '"texts" must be a list of strings, not an object'),
    # Wrong types: the library's own messages.
    ("/v1/tokenize", "application/json", b'{"text": 5}', 422, "wrong_type", message(lambda: lisanet_tools.tokenize(5))),
    ("/v1/lookup", "application/json", b'{"text": null}', 422, "wrong_type", message(lambda: lisanet_tools.lookup(None))),
    ("/v1/ner", "application/json", b'{"texts": ["a", 1.5]}', 422, "wrong_type", message(lambda: lisanet_tools.run_ner(1.5))),
    ("/v1/analyze", "application/json", b'{"texts": [["a"]]}', 422, "wrong_type", message(lambda: lisanet_tools.analyze(["a"]))),
    ("/v1/ner", "application/json", b'{"text": "a", "labels": "PERSON"}', 422, "wrong_type",
     message(lambda: lisanet_tools.run_ner("a", "PERSON"))),
    ("/v1/ner", "application/json", b'{"text": "a", "labels": [1]}', 422, "wrong_type",
     message(lambda: lisanet_tools.run_ner("a", [1]))),
    ("/v1/ner", "application/json", b'{"text": "a", "labels": {"PERSON": true}}', 422, "wrong_type",
     message(lambda: lisanet_tools.run_ner("a", {"PERSON": True}))),
    ("/v1/ner", "application/json", b'{"text": "a", "disable_lexicon": 1}', 422, "wrong_type",
     message(lambda: lisanet_tools.run_ner("a", None, {"disable_lexicon": 1}))),
    ("/v1/ner", "application/json", b'{"text": "a", "disable_temporal": "yes"}', 422, "wrong_type",
     message(lambda: lisanet_tools.run_ner("a", None, {"disable_temporal": "yes"}))),
    ("/v1/ner", "application/json", b'{"text": "a", "disable_semantic": null}', 422, "wrong_type",
     message(lambda: lisanet_tools.run_ner("a", None, {"disable_semantic": None}))),
    ("/v1/analyze", "application/json", b'{"text": "a", "mode": 3}', 422, "wrong_type",
     message(lambda: lisanet_tools.analyze("a", 3))),
    ("/v1/analyze", "application/json", b'{"text": "a", "fields": "token"}', 422, "wrong_type",
     message(lambda: lisanet_tools.analyze("a", None, "token"))),
    ("/v1/analyze", "application/json", b'{"text": "a", "fields": ["token", false]}', 422, "wrong_type",
     message(lambda: lisanet_tools.analyze("a", None, ["token", False]))),
    ("/v1/ner", "application/json", b'{"text": "a", "profile": "fast"}', 422, "wrong_type",
     "profile must be 'chat' or 'reference', not 'fast'"),
    ("/v1/ner", "application/json", b'{"text": "a", "profile": 1}', 422, "wrong_type",
     "argument 'profile': 'int' object cannot be converted to 'str'"),
    ("/v1/tokenize", "application/json", b'{"text": "a", "profile": null}', 422, "wrong_type",
     "argument 'profile': 'NoneType' object cannot be converted to 'str'"),
    # Names the library does not know inside an option: the command's own messages.
    ("/v1/ner", "application/json", b'{"text": "a", "labels": ["PERSON", "PERSONN"]}', 422, "unknown_value",
     "unknown entity type 'PERSONN' in labels; the entity types are: URL, TIME, ..."),
    ("/v1/analyze", "application/json", b'{"text": "a", "fields": ["token", "lemma", "pos"]}', 422, "unknown_value",
     "unknown fields 'lemma', 'pos' in fields; the fields are: token, index, ..."),
    ("/v1/analyze", "application/json", b'{"text": "a", "mode": "fulll"}', 422, "unknown_value",
     "unknown mode 'fulll' in mode; the modes are: full, compact, codeswitch, ner"),
    # Unknown options, named; an option of another task is unknown here.
    ("/v1/ner", "application/json", b'{"text": "a", "config": {"disable_lexicon": true}}', 422, "unknown_option",
     "unknown option 'config' for ner; it takes text or texts, and the options labels, disable_lexicon, "
     "disable_morphology, disable_semantic, disable_temporal, disable_ner_triggers, profile"),
    ("/v1/tokenize", "application/json", b'{"text": "a", "labels": ["PERSON"]}', 422, "unknown_option",
     "unknown option 'labels' for tokenize; it takes text or texts, and the options profile"),
    ("/v1/analyze", "application/json", b'{"Text": "a"}', 422, "unknown_option", "unknown option 'Text' for analyze; ..."),
    # Unknown tasks and methods, wrong media types, sizes.
    ("/v1/nre", "application/json", b'{"text": "a"}', 404, "unknown_task",
     "unknown task 'nre'; the tasks are: " + ", ".join(analysis.TASKS)),
    ("/v1/run_ner", "application/json", b'{"text": "a"}', 404, "unknown_task", "unknown task 'run_ner'; ..."),
    ("/v2/ner", "application/json", b'{"text": "a"}', 404, "not_found", "no such path: /v2/ner"),
    ("/v1/ner", "text/plain", b'{"text": "a"}', 415, "not_json",
     "send the body as JSON, with the header Content-Type: application/json"),
    ("/v1/ner", "application/x-www-form-urlencoded", b"text=a", 415, "not_json", "send the body as JSON, ..."),
    ("/v1/ner", None, b'{"text": "a"}', 415, "not_json", "send the body as JSON, ..."),
    ("/v1/ner", "application/json", json.dumps({"texts": ["a"] * 51}).encode(), 413, "too_many_texts",
     "51 texts in one request; the limit is 50"),
    ("/v1/ner", "application/json", json.dumps({"text": "a" * 70000}).encode(), 413, "body_too_large",
     "the body has 70,012 bytes; the limit is 65,536 bytes"),
]


@pytest.mark.parametrize("path, media, body, status, code, text", BAD_REQUESTS,
                         ids=[f"{r[3]}-{r[4]}-{i}" for i, r in enumerate(BAD_REQUESTS)])
def test_bad_request_gets_its_status_and_message(client, path, media, body, status, code, text):
    headers = {"content-type": media} if media else {}
    response = client.post(path, content=body, headers=headers)
    assert response.status_code == status, response.text
    assert response.headers["content-type"] == "application/json"
    error = response.json()
    assert error["code"] == code
    if text.endswith("..."):
        assert error["error"].startswith(text[:-3]), error["error"]
    else:
        assert error["error"] == text


@pytest.mark.parametrize("body, option, index", [
    (b'{"texts": ["a", "b", 3]}', "texts", 2),
    (b'{"text": 3}', "text", None),
    (b'{"text": "a", "labels": 5}', "labels", None),
    (b'{"text": "a", "disable_morphology": []}', "disable_morphology", None),
    (b'{"text": "a", "unknown": 1}', "unknown", None),
])
def test_errors_name_the_refused_key_and_text(client, body, option, index):
    error = client.post("/v1/ner", content=body, headers=JSON).json()
    assert error["option"] == option and error.get("index") == index


def test_a_byte_order_mark_is_allowed(client):
    response = client.post("/v1/tokenize", content=b'\xef\xbb\xbf{"text": "salam"}', headers=JSON)
    assert response.json() == {"result": lisanet_tools.tokenize("salam")}


@pytest.mark.parametrize("method, path, status, allow", [
    ("GET", "/v1/ner", 405, "POST"),
    ("PUT", "/v1/ner", 405, "POST"),
    ("DELETE", "/", 405, "GET, HEAD, POST"),
    ("POST", "/healthz", 405, "GET, HEAD"),
    ("GET", "/nothing/here", 404, None),
])
def test_wrong_method_or_path(client, method, path, status, allow):
    response = client.request(method, path)
    assert response.status_code == status and response.json()["code"] in ("method_not_allowed", "not_found")
    if allow:
        assert set(response.headers["allow"].split(", ")) == set(allow.split(", "))


@pytest.mark.parametrize("host, status", [
    ("127.0.0.1:{port}", 200), ("localhost:{port}", 200), ("localhost", 200), ("[::1]:{port}", 200),
    ("127.0.0.2", 200),
    ("evil.example", 400), ("evil.example:{port}", 400), ("127.0.0.1.evil.example", 400), ("", 400),
    ("10.0.0.1:{port}", 400),
])
def test_a_loopback_server_answers_only_to_loopback_names(server, host, status):
    # A site whose name is re-pointed at 127.0.0.1 would send its own name as Host.
    sock = server.raw()
    with sock:
        sock.sendall(f"GET /healthz HTTP/1.1\r\nHost: {host.format(port=server.port)}\r\n\r\n".encode())
        got, _, body = read_response(sock)
    assert got == status, body
    if status == 400:
        assert json.loads(body)["code"] == "bad_host"


def test_every_response_carries_the_security_headers(client):
    for response in (client.get("/healthz"), client.post("/v1/ner", json={"text": "a"}),
                     client.post("/v1/ner", content=b"{"), client.get("/")):
        assert response.headers["x-content-type-options"] == "nosniff"
        assert response.headers["referrer-policy"] == "no-referrer"
        assert "default-src 'none'" in response.headers["content-security-policy"]
        assert "frame-ancestors 'none'" in response.headers["content-security-policy"]
        assert "server" not in response.headers
        assert "access-control-allow-origin" not in response.headers


@pytest.mark.parametrize("raw", [
    b"POST /v1/ner HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: abc\r\n\r\n",
    b"POST /v1/ner HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: -5\r\n\r\n",
    b"POST /v1/ner HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\nContent-Length: 7\r\n\r\n",
    b"POST /v1/ner HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: gzip\r\n\r\n",
    b"POST /v1/ner HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
    b"POST /v1/ner HTTP/1.1\r\nHost: 127.0.0.1\r\nno colon here\r\n\r\n",
    b"POST /v1/n\x00er HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
    b"GARBAGE\r\n\r\n",
    b"GET /healthz HTTP/1.1\r\n\r\n",  # HTTP/1.1 without a Host
])
def test_malformed_http_gets_a_400_and_the_server_goes_on(server, client, raw):
    sock = server.raw()
    with sock:
        sock.sendall(raw)
        assert read_response(sock)[0] == 400
    assert client.get("/healthz").status_code == 200


# The body limit, timeouts and disconnects, on raw connections.


def test_a_declared_body_over_the_limit_is_refused_before_it_is_sent(server):
    sock = server.raw()
    with sock:
        sock.sendall(b"POST /v1/ner HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     b"Content-Length: 50000000\r\n\r\n" + b'{"text": "' + b"a" * 1000)
        status, headers, body = read_response(sock)
        assert status == 413 and headers["connection"] == "close"
        assert json.loads(body)["error"] == "the body has 50,000,000 bytes; the limit is 65,536 bytes"
        read_until_closed(sock)  # the server does not wait for the other 49,998,990 bytes


def test_a_chunked_body_is_refused_once_it_passes_the_limit(server):
    sock = server.raw()
    with sock:
        sock.sendall(b"POST /v1/ner HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     b"Transfer-Encoding: chunked\r\n\r\n")
        chunk = b"a" * 8192
        for _ in range(9):  # 72 KB, past the 64 KB limit; the closing chunk never comes
            sock.sendall(b"%x\r\n%s\r\n" % (len(chunk), chunk))
        status, headers, body = read_response(sock)
        assert status == 413 and headers["connection"] == "close"
        assert json.loads(body)["error"] == "the body is over the limit of 65,536 bytes"
        read_until_closed(sock)


def test_a_slow_body_times_out_and_others_are_served_meanwhile(server, client):
    sock = server.raw()
    with sock:
        sock.sendall(b"POST /v1/ner HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     b"Content-Length: 100\r\n\r\n" + b'{"text": ')
        assert httpx.post(server.url + "/v1/tokenize", json={"text": "salam"}, timeout=30).status_code == 200
        status, headers, body = read_response(sock)  # after the 2 s the server allows
        assert status == 408 and headers["connection"] == "close"
        assert json.loads(body)["error"] == "the body did not arrive within 2 s"


HEALTHZ = b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"


@pytest.mark.parametrize("first, head", [
    (b"", b""),  # connects and says nothing
    (b"", b"POST /v1/ner HTTP/1.1\r\nHost: 127.0.0.1\r\n"),  # a head that never ends
    (HEALTHZ, b"POST /v1/ner HTTP/1.1\r\n"),  # the same on a kept-alive connection
])
def test_a_slow_head_is_dropped(server, first, head):
    sock = server.raw()
    with sock:
        if first:
            sock.sendall(first)
            assert read_response(sock)[0] == 200
        sock.sendall(head)
        assert httpx.get(server.url + "/healthz", timeout=30).status_code == 200
        assert read_until_closed(sock) == b""


def test_a_client_that_does_not_read_its_response_is_dropped():
    with Server(timeout=2.0) as server:
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)  # so the server's writes back up soon
        sock.settimeout(30)
        with sock:
            sock.connect(("127.0.0.1", server.port))
            # About 12 MB of results: more than the kernel's buffers take on the server's behalf.
            texts = ["سيدي محمد ف الدار البيضاء مع الحاج " * 9] * 1000
            body = json.dumps({"texts": texts}, ensure_ascii=False).encode()
            sock.sendall(b"POST /v1/analyze HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                         b"Content-Length: %d\r\n\r\n%s" % (len(body), body))
            first = sock.recv(1)  # the answer has begun: the server holds the connection and the response
            # The server gives up after its timeout and lets the connection and the response go.
            assert server.wait_for_connections(0, timeout=60) == 0
            received = first + read_until_closed(sock)
    head, _, rest = received.partition(b"\r\n\r\n")
    assert head.startswith(b"HTTP/1.1 200")
    length = int(next(line.split(b":")[1] for line in head.split(b"\r\n") if line.lower().startswith(b"content-length")))
    assert len(rest) < length


def test_clients_that_disconnect_mid_body_leave_nothing_behind(server, client):
    before = server.connections()
    socks = []
    for i in range(50):
        sock = server.raw()
        sock.sendall(b"POST /v1/ner HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     b"Content-Length: 5000\r\n\r\n" + b'{"texts": ["' + b"x" * (i * 50))
        socks.append(sock)
    for sock in socks:
        sock.close()
    assert server.wait_for_connections(before) <= before
    assert client.post("/v1/tokenize", json={"text": "salam"}).json() == {"result": lisanet_tools.tokenize("salam")}


def test_request_after_request_on_one_connection(server):
    # Keep-alive: a refused body that was read whole leaves the connection usable.
    sock = server.raw()
    with sock:
        for body, status in ((b"{", 400), (b'{"text": "a"}', 200), (b'{"text": 1}', 422), (b'{"text": "b"}', 200)):
            sock.sendall(b"POST /v1/tokenize HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                         b"Content-Length: %d\r\n\r\n%s" % (len(body), body))
            assert read_response(sock)[0] == status


# Tokens, CORS and the safe defaults.


@pytest.fixture(scope="module")
def guarded():
    with Server(token=TOKEN.encode(), cors=("https://tickets.example.com",)) as running:
        yield running


@pytest.mark.parametrize("method, path, authorization, status", [
    ("POST", "/v1/ner", None, 401),
    ("POST", "/v1/ner", "Bearer wrong-token-of-the-same-kind-01234", 401),
    ("POST", "/v1/ner", f"Basic {TOKEN}", 401),
    ("POST", "/v1/ner", f"Bearer {TOKEN}x", 401),
    ("POST", "/v1/ner", f"Bearer {TOKEN[:-1]}", 401),
    ("POST", "/v1/ner", f"Bearer {TOKEN}", 200),
    ("POST", "/v1/ner", f"bearer {TOKEN}", 200),
    ("GET", "/v1/info", None, 401),
    ("GET", "/v1/info", f"Bearer {TOKEN}", 200),
    ("POST", "/v1/nothing", None, 401),  # a stranger learns nothing, not even the tasks
    ("GET", "/healthz", None, 200),
    ("GET", "/openapi.json", None, 200),
    ("GET", "/", None, 200),
])
def test_a_token_is_required_for_the_api(guarded, method, path, authorization, status):
    headers = {"authorization": authorization} if authorization else {}
    response = httpx.request(method, guarded.url + path, json={"text": "salam"}, headers=headers, timeout=30)
    assert response.status_code == status, response.text
    if status == 401:
        assert response.headers["www-authenticate"] == "Bearer"
        assert response.json()["code"] == "unauthorized"


def test_the_page_asks_for_the_token(guarded):
    page = httpx.get(guarded.url + "/", timeout=30)
    assert 'type="password"' in page.text and 'name="token"' in page.text
    form = {"text": "سيدي محمد ف الدار البيضاء", "view": "entities"}
    refused = httpx.post(guarded.url + "/", data=form, timeout=30)
    assert refused.status_code == 401 and "wrong or missing token" in refused.text and "<mark" not in refused.text
    shown = httpx.post(guarded.url + "/", data={**form, "token": TOKEN}, timeout=30)
    assert shown.status_code == 200 and "<mark" in shown.text


@pytest.mark.parametrize("origin, allowed", [("https://tickets.example.com", True), ("https://evil.example", False)])
def test_cors_only_for_the_given_origin(guarded, origin, allowed):
    preflight = httpx.options(guarded.url + "/v1/ner", timeout=30, headers={
        "origin": origin, "access-control-request-method": "POST",
        "access-control-request-headers": "authorization, content-type"})
    assert (preflight.headers.get("access-control-allow-origin") == origin) == allowed
    response = httpx.post(guarded.url + "/v1/ner", json={"text": "a"}, timeout=30,
                          headers={"origin": origin, "authorization": f"Bearer {TOKEN}"})
    assert response.status_code == 200
    assert (response.headers.get("access-control-allow-origin") == origin) == allowed


def test_no_cors_by_default(server):
    preflight = httpx.options(server.url + "/v1/ner", timeout=30, headers={
        "origin": "https://tickets.example.com", "access-control-request-method": "POST"})
    assert "access-control-allow-origin" not in preflight.headers
    assert preflight.status_code == 405


# Fuzzed bodies.

KEYS = st.sampled_from(["text", "texts", "labels", "mode", "fields", "profile", "config", *analysis.TASK_OPTIONS["ner"]])
VALUES = st.recursive(
    st.none() | st.booleans() | st.integers() | st.floats(allow_nan=False, allow_infinity=False) | st.text(),
    lambda inner: st.lists(inner, max_size=5) | st.dictionaries(st.text(max_size=8) | KEYS, inner, max_size=5),
    max_leaves=20,
)
BODIES = st.one_of(
    st.dictionaries(KEYS, VALUES, max_size=4).map(lambda d: json.dumps(d).encode()),
    st.dictionaries(KEYS | st.text(max_size=10), VALUES, max_size=6).map(lambda d: json.dumps(d).encode()),
    VALUES.map(lambda v: json.dumps(v).encode()),
    st.binary(max_size=300),
    st.text(max_size=300).map(lambda t: t.encode("utf-8", "surrogatepass")),
)
PATHS = st.sampled_from([f"/v1/{task}" for task in analysis.TASKS]) | st.text(
    alphabet=st.characters(min_codepoint=0x21, max_codepoint=0x7E, exclude_characters="?#%"), max_size=12
).map(lambda t: "/v1/" + t)
MEDIA = st.sampled_from(["application/json", "application/json; charset=utf-8", "text/plain", "", "APPLICATION/JSON"])


def test_fuzzed_bodies_never_get_a_server_error(server, client):
    @settings(max_examples=int(os.environ.get("LISANET_SERVE_FUZZ", "10000")), deadline=None,
              suppress_health_check=[HealthCheck.too_slow])
    @given(path=PATHS, media=MEDIA, body=BODIES)
    def one_request(path, media, body):
        headers = {"content-type": media} if media else {}
        response = client.post(path, content=body, headers=headers)
        assert response.status_code < 500, (path, body, response.text)
        assert response.headers["content-type"] == "application/json"
        payload = response.json()
        assert ("result" in payload or "results" in payload) if response.status_code == 200 else payload["error"]

    one_request()
    # The server is still whole afterwards.
    assert client.get("/healthz").json() == {"status": "ok"}
    assert client.post("/v1/ner", json={"text": "سيدي محمد ف الدار البيضاء"}).json() == {
        "result": lisanet_tools.run_ner("سيدي محمد ف الدار البيضاء")}
    assert server.wait_for_connections(1) <= 1
