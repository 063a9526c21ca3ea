"""The page at / of `lisanet serve`, as HTML: render's view of the submitted lines, everything
escaped, a policy that allows exactly its own styles, and refusals shown on the page."""
import base64
import hashlib
import html
import re

import httpx
import pytest

import lisanet_tools as tools
from lisanet_tools import render
from serving import Server

ARABIC = "صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء"
ARABIZI = "ghadi nmchi l Agadir m3a Amine nhar mardi"
HOSTILE = '</textarea><script>alert(1)</script> "><img src=x onerror=alert(2)> <style>*{}</style> محمد'


@pytest.fixture(scope="module")
def server():
    with Server(max_texts=20, max_body=32 * 1024) as running:
        yield running


@pytest.fixture(scope="module")
def client(server):
    with httpx.Client(base_url=server.url, timeout=60) as c:
        yield c


def policy(response):
    return dict(part.strip().split(" ", 1) for part in response.headers["content-security-policy"].split(";"))


def inline_styles(page):
    return re.findall(r"<style>(.*?)</style>", page, re.S) + [
        html.unescape(v) for v in re.findall(r' style="([^"]*)"', page)]


def digest(source):
    return "'sha256-" + base64.b64encode(hashlib.sha256(source.encode()).digest()).decode() + "'"


def test_the_empty_form(client):
    response = client.get("/")
    assert response.status_code == 200 and response.headers["content-type"] == "text/html; charset=utf-8"
    page = response.text
    assert '<form method="post" action="/"' in page and '<textarea id="text" name="text"' in page
    assert re.findall(r'name="view" value="(\w+)"', page) == ["entities", "languages"]
    assert "<script" not in page and "type=\"password\"" not in page


@pytest.mark.parametrize("view, mode", [("entities", "ner"), ("languages", "codeswitch")])
def test_the_view_is_renders_html_for_the_lines(client, view, mode):
    response = client.post("/", data={"text": f"{ARABIC}\r\n{ARABIZI}\r\n", "view": view})
    assert response.status_code == 200
    # The server reads the lines in its default profile, chat.
    run = tools.run_ner if mode == "ner" else tools.run_codeswitch
    results = [(line, run(line, profile="chat")) for line in (ARABIC, ARABIZI)]
    assert render(results, mode=mode)._repr_html_() in response.text
    # The form keeps what was sent, and the chosen view.
    assert f">{ARABIC}\n{ARABIZI}</textarea>" in response.text
    assert f'value="{view}" checked' in response.text


@pytest.mark.parametrize("view", ["entities", "languages"])
def test_hostile_text_is_shown_as_text(client, view):
    page = client.post("/", data={"text": HOSTILE, "view": view}).text
    assert "<script" not in page and "<img" not in page and page.count("</textarea>") == 1
    assert page.count("<style>") == 2  # the page's own and the view's; the text's is escaped
    assert html.escape("</textarea><script>alert(1)</script>") in page
    assert html.escape('"><img src=x onerror=alert(2)>') in page


@pytest.mark.parametrize("data", [{}, {"text": ARABIC, "view": "entities"}, {"text": HOSTILE, "view": "languages"}])
def test_the_policy_allows_exactly_the_pages_own_styles(client, data):
    response = client.post("/", data=data) if data else client.get("/")
    rules = policy(response)
    assert rules["default-src"] == "'none'" and rules["img-src"] == "'none'"
    assert rules["form-action"] == "'self'" and rules["frame-ancestors"] == "'none'" and rules["base-uri"] == "'none'"
    assert "script-src" not in rules and "unsafe-inline" not in response.headers["content-security-policy"]
    allowed = set(rules["style-src"].split()) - {"'unsafe-hashes'"}
    assert allowed == {digest(s) for s in inline_styles(response.text)}
    assert response.headers["x-frame-options"] == "DENY"


def test_no_text_shows_the_form_alone(client):
    response = client.post("/", data={"text": " \r\n ", "view": "entities"})
    assert response.status_code == 200 and "lisanet-view" not in response.text


@pytest.mark.parametrize("data, headers, status, shown", [
    ({"text": "a", "view": "graph"}, {}, 400, "unknown view &#x27;graph&#x27;; choose entities or languages"),
    ({"text": "\n".join(["salam"] * 21), "view": "entities"}, {}, 413, "21 lines; the page shows at most 20"),
    ({"text": "a" * 40000, "view": "entities"}, {}, 413, "the body has 40,019 bytes; the limit is 32,768 bytes"),
    ({"text": "a"}, {"sec-fetch-site": "cross-site"}, 403, "this form can only be sent from its own page"),
    ({"text": "a"}, {"origin": "https://evil.example"}, 403, "this form can only be sent from its own page"),
    (b"text=%ff%fe&view=entities", {"content-type": "application/x-www-form-urlencoded"}, 400,
     "the form could not be read (it must be UTF-8, URL-encoded)"),
    (b'{"text": "a"}', {"content-type": "application/json"}, 415, "send the form as application/x-www-form-urlencoded"),
])
def test_refused_forms_say_why_on_the_page(client, data, headers, status, shown):
    if isinstance(data, bytes):
        response = client.post("/", content=data, headers=headers)
    else:
        response = client.post("/", data=data, headers=headers)
    assert response.status_code == status
    assert f'<p class="error" role="alert">{shown}</p>' in response.text
    assert "lisanet-view" not in response.text and "default-src 'none'" in response.headers["content-security-policy"]


def test_a_form_from_this_page_is_accepted_with_its_origin(client, server):
    headers = {"origin": server.url, "sec-fetch-site": "same-origin"}
    assert client.post("/", data={"text": ARABIC}, headers=headers).status_code == 200
