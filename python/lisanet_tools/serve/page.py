"""The page at /: a form to paste text, and the rendered view of what was submitted.

It is a plain HTML form, so it works without JavaScript; the view under it is the HTML that
`render` makes. Every piece of text goes through html.escape. The page has no script at all and
may load nothing: its Content-Security-Policy allows exactly the inline styles it contains (by
their hashes) and sending the form back to this server.
"""
from __future__ import annotations

import base64
import hashlib
import html
import re

# The two views the page offers: the form's value -> render's mode.
VIEWS = {"entities": "ner", "languages": "codeswitch"}

_CSS = """
body{font:16px/1.5 "DejaVu Sans",sans-serif;color:#212529;margin:1.5em auto;max-width:62em;padding:0 1em}
h1{font-size:1.4em;margin:0 0 .6em}
form{margin-bottom:1.2em}
textarea{width:100%;box-sizing:border-box;min-height:9em;font:16px/1.6 "Noto Naskh Arabic","DejaVu Sans",sans-serif;padding:.4em}
fieldset{border:0;padding:0;margin:.5em 0;display:inline-block}
label{margin-inline-end:1em}
button{font-size:1em;padding:.3em 1.2em}
.note{color:#495057;font-size:.9em}
.error{color:#c92a2a;border:1px solid #ffc9c9;background:#fff5f5;padding:.4em .6em;border-radius:.3em}
input[type=password]{font-size:1em;padding:.2em}
"""

# Only styles, by hash; nothing else may load, no frame may hold the page, and the form may only
# go back to this server.
_POLICY = ("default-src 'none'; style-src 'unsafe-hashes' {hashes}; img-src 'none'; "
           "base-uri 'none'; form-action 'self'; frame-ancestors 'none'")

# Every style the page may contain is ours: text is escaped, so a quote or a "<" from it never
# reaches the markup and cannot open a style attribute or element.
_STYLE_ELEMENT = re.compile(r"<style>(.*?)</style>", re.S)
_STYLE_ATTRIBUTE = re.compile(r' style="([^"]*)"')


def _hash(source: str) -> str:
    digest = hashlib.sha256(source.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def content_security_policy(page: str) -> str:
    """The policy that allows exactly the inline styles of the page, and nothing else."""
    sources = _STYLE_ELEMENT.findall(page) + [html.unescape(v) for v in _STYLE_ATTRIBUTE.findall(page)]
    hashes = " ".join(sorted({_hash(s) for s in sources}))
    return _POLICY.format(hashes=hashes)


def page(text: str = "", view: str = "entities", rendered: str = "", error: str = "",
         ask_token: bool = False, max_texts: int = 1000) -> str:
    """The whole page. `rendered` is render's HTML for the text (trusted markup), `error` a
    message to show instead (escaped here)."""
    checked = {name: " checked" if name == view else "" for name in VIEWS}
    token = (
        '<p><label for="token">Token</label> <input type="password" id="token" name="token" '
        'autocomplete="current-password" required></p>\n'
        if ask_token else ""
    )
    shown = f'<p class="error" role="alert">{html.escape(error)}</p>\n' if error else rendered
    return (
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        f"<title>lisanet</title>\n<style>{_CSS}</style>\n</head>\n<body>\n"
        "<h1>lisanet: try a text</h1>\n"
        '<form method="post" action="/" accept-charset="utf-8">\n'
        '<label for="text">Text, one message per line (Arabic script, Arabizi, French…)</label>\n'
        f'<textarea id="text" name="text" dir="auto" spellcheck="false">{html.escape(text)}</textarea>\n'
        '<fieldset><legend class="note">View</legend>\n'
        f'<label><input type="radio" name="view" value="entities"{checked["entities"]}> entities</label>\n'
        f'<label><input type="radio" name="view" value="languages"{checked["languages"]}> languages</label>\n'
        "</fieldset>\n"
        f"{token}"
        "<p><button type=\"submit\">Show</button> "
        f"<span class=\"note\">at most {max_texts:,} lines</span></p>\n"
        "</form>\n"
        f"{shown}\n"
        "</body></html>\n"
    )
