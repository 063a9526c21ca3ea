"""HTML views of entities and language spans: a self-contained page (inline CSS, no script, no
network) that also shows inline in Jupyter.

Every piece of corpus text goes through html.escape, and the page forbids loading anything
(Content-Security-Policy), so a corpus line can neither inject markup nor make the browser fetch.
"""
from __future__ import annotations

import html
import os
from collections import Counter

import lisanet

from lisanet_tools.commands import COMMANDS, Options
from lisanet_tools.formats import Output, Sink

_LANG_COLOURS = {
    "darija": "#ffd8a8",
    "fr": "#a5d8ff",
    "en": "#b2f2bb",
    "es": "#ffc9c9",
    "num": "#e9ecef",
    "punct": "#f8f9fa",
    "other": "#d0bfff",
    "unknown": "#ced4da",
}
# One colour per entity type that lisanet gives (commands.ENTITY_LABELS), none shared.
_ENTITY_COLOURS = {
    "PERSON": "#ffc078",
    "LOC": "#74c0fc",
    "ORG": "#b197fc",
    "FACILITY": "#63e6be",
    "EVENT": "#f783ac",
    "MISC": "#ffe066",
    "URL": "#91a7ff",
    "TIME": "#eebefa",
    "DATE": "#ffa8a8",
    "MONEY": "#c0eb75",
    "PHONE": "#99e9f2",
    "EMAIL": "#ffd43b",
    "MEASURE": "#d8f5a2",
    "DECIMAL": "#bac8ff",
    "ORDINAL": "#e5dbff",
    "PERCENT": "#a9e34b",
    "ADDRESS": "#96f2d7",
    "CARDINAL": "#ffdeeb",
    "FRACTION": "#fcc2d7",
}
# For a label outside the tables (a newer lisanet, a hand-made record).
_OTHER_COLOURS = ("#c0eb75", "#99e9f2", "#eebefa", "#ffd43b", "#a9e34b", "#91a7ff", "#ffa8a8")

_CSS = """
.lisanet-view{font:16px/1.9 "Noto Naskh Arabic","DejaVu Sans",sans-serif;color:#212529;max-width:60em}
.lisanet-view h1{font-size:1.3em;margin:.2em 0}
.lisanet-view .summary{color:#495057;margin:.3em 0 .8em}
.lisanet-view .legend span.chip{display:inline-block;padding:0 .5em;margin:0 .3em .3em 0;border-radius:.3em}
.lisanet-view ol{padding:0;margin:0;list-style:none}
.lisanet-view li.line{border-bottom:1px solid #e9ecef;padding:.25em .4em;unicode-bidi:isolate}
.lisanet-view li.line .no{color:#adb5bd;font-size:.75em;margin-inline-end:.6em;unicode-bidi:isolate}
.lisanet-view li.err{color:#c92a2a;font-family:monospace}
.lisanet-view mark.ent{padding:.1em .25em;border-radius:.3em;color:inherit;unicode-bidi:isolate}
.lisanet-view mark.ent .lbl{font:bold .65em sans-serif;margin-inline-start:.35em;color:#343a40;
 vertical-align:middle;unicode-bidi:isolate;direction:ltr}
.lisanet-view span.cs{padding:.1em .2em;border-radius:.3em}
.lisanet-view .orig{display:block;color:#868e96;font-size:.8em}
"""


def _colour(label: str, table: dict[str, str]) -> str:
    if label in table:
        return table[label]
    return _OTHER_COLOURS[sum(label.encode()) % len(_OTHER_COLOURS)]


def _direction(text: str) -> str:
    script = lisanet.detect_script(text)
    if script != "mixed":
        return "rtl" if script == "arabic" else "ltr"
    # A mixed line reads in the direction of most of its letters.
    arabic = sum(1 for ch in text if "\u0600" <= ch <= "\u06ff" or "\u0750" <= ch <= "\u08ff")
    latin = sum(1 for ch in text if ch.isascii() and ch.isalpha())
    return "rtl" if arabic > latin else "ltr"


class Rendered:
    """A rendered view: `.html` is the whole page, `_repr_html_` the part a notebook shows."""

    def __init__(self, body: str, title: str):
        self.body = body
        self.title = title

    @property
    def html(self) -> str:
        return (
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" "
            "content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
            f"<title>{html.escape(self.title)}</title>\n</head>\n<body>\n{self._repr_html_()}\n</body></html>\n"
        )

    def _repr_html_(self) -> str:
        return f"<div class=\"lisanet-view\"><style>{_CSS}</style>\n{self.body}</div>"

    def save(self, path) -> None:
        with open(path, "w", encoding="utf-8") as f:
            f.write(self.html)

    def __str__(self) -> str:
        return self.html


def _ner_line(text: str, result: dict) -> str:
    parts, pos, unplaced = [], 0, []
    for e in sorted(result["entities"], key=lambda e: e["start"]):
        start, end = e["start"], e["end"]
        # Offsets come from the same text, so they slice it; guard anyway so that a surprise
        # shows the entity after the line instead of breaking the page.
        if start < pos or end > len(text) or start >= end:
            unplaced.append(e)
            continue
        parts.append(html.escape(text[pos:start]))
        parts.append(_mark(text[start:end], e["entity_type"]))
        pos = end
    parts.append(html.escape(text[pos:]))
    parts.extend(" " + _mark(e["text"], e["entity_type"]) for e in unplaced)
    return "".join(parts)


def _mark(text: str, label: str) -> str:
    return (
        f"<mark class=\"ent\" data-label=\"{html.escape(label)}\" "
        f"style=\"background:{_colour(label, _ENTITY_COLOURS)}\">{html.escape(text)}"
        f"<span class=\"lbl\">{html.escape(label)}</span></mark>"
    )


def _codeswitch_line(result: dict) -> str:
    return " ".join(
        f"<span class=\"cs\" data-lang=\"{html.escape(s['lang'])}\" title=\"{html.escape(s['lang'])}\" "
        f"style=\"background:{_colour(s['lang'], _LANG_COLOURS)}\">{html.escape(s['text'])}</span>"
        for s in result["spans"]
    )


def _chip(label: str, colour: str, count: int) -> str:
    return f"<span class=\"chip\" style=\"background:{colour}\">{html.escape(label)} {count:,}</span>"


def _row(mode: str, where: str, line: int, text: str | None, result, tally: Counter) -> str:
    """One line of the page; a text of None is an error and its result the reason. Counts the
    row's lines, errors and labels (as "label:NAME") into `tally`."""
    where = f"{_place(where)}:{line}" if where else str(line)
    # Isolated left to right: inside a right-to-left row, "./five.txt:1" would read "five.txt:1/.".
    no = f"<span class=\"no\" dir=\"ltr\">{html.escape(where)}</span>"
    if text is None:
        tally["errors"] += 1
        return f"<li class=\"line err\" dir=\"ltr\">{no}error: {html.escape(str(result))}</li>"
    tally["lines"] += 1
    if mode == "ner":
        tally.update("label:" + e["entity_type"] for e in result["entities"])
        shown, body = text, _ner_line(text, result)
    else:
        tally.update("label:" + t["lang"] for t in result["tokens"])
        shown = " ".join(s["text"] for s in result["spans"])
        body = _codeswitch_line(result)
        # Read as Arabizi: some tokens are converted words that the line does not hold, so show
        # what was written too (whichever profile tokenized the line).
        if any(t["token"] not in text for t in result["tokens"]):
            body += f"<span class=\"orig\" dir=\"auto\">{html.escape(text)}</span>"
    return f"<li class=\"line\" dir=\"{_direction(shown)}\">{no}{body}</li>"


_PACKAGE = os.path.dirname(os.path.abspath(__file__))


def _place(name: str) -> str:
    """A file name as a row shows it: relative to the working directory when it is under it,
    else its base name, and the base name of a file shipped in this package (the sample), whose
    site-packages path would take a third of the row."""
    if name in ("", "-"):
        return name
    path, here = os.path.abspath(name), os.getcwd()
    if path.startswith(here.rstrip(os.sep) + os.sep) and not path.startswith(_PACKAGE + os.sep):
        return os.path.relpath(path, here)
    return os.path.basename(path) or name


def _page(mode: str, title: str | None, rows: str, tally: Counter, more: int | None = None) -> Rendered:
    # rows: every row followed by a newline; more: the limit, when the input had more items.
    title = title or ("lisanet entities" if mode == "ner" else "lisanet languages")
    counts = Counter({k[6:]: v for k, v in tally.items() if k.startswith("label:")})
    table = _ENTITY_COLOURS if mode == "ner" else _LANG_COLOURS
    what = "entities" if mode == "ner" else "tokens"
    lines, errors, skipped = tally["lines"], tally["errors"], tally["skipped"]
    summary = f"{lines:,} lines, {sum(counts.values()):,} {what}" + (f", {errors:,} errors" if errors else "")
    if skipped:
        summary += f", {skipped:,} items skipped (None or NaN)"
    if more is not None:
        summary += f"; the first {more:,} items of a longer input (--limit 0 shows all)"
    legend = "".join(_chip(k, _colour(k, table), v) for k, v in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])))
    body = (
        f"<h1>{html.escape(title)}</h1>\n<div class=\"summary\">{summary}</div>\n"
        f"<div class=\"legend\">{legend}</div>\n<ol>\n{rows or chr(10)}</ol>\n"
    )
    return Rendered(body, title)


def _check_profile(profile: str) -> None:
    if profile not in ("chat", "reference"):
        raise ValueError(f"profile must be 'chat' or 'reference', not {profile!r}")


def _check_mode(mode: str) -> None:
    if mode not in ("ner", "codeswitch"):
        raise ValueError(f"mode must be 'ner' or 'codeswitch', not {mode!r}")


class _RowSink(Sink):
    def __init__(self, task, source, call, mode):
        super().__init__(task, source, call)
        self.mode = mode
        self.tally = Counter()

    def add(self, line, text, fields, result):
        self.parts.append((_row(self.mode, self.source, line, text, result, self.tally) + "\n").encode())

    def add_error(self, line, reason, fields):
        self.parts.append((_row(self.mode, self.source, line, None, reason, self.tally) + "\n").encode())


class Page(Output):
    """`render`: the first `limit` items as one HTML page, written at the end."""

    suffix = ".html"
    gathers = True
    resumable = False  # the page is written in one go, from what a limit keeps

    def __init__(self, mode: str, title: str | None, limit: int | None):
        _check_mode(mode)
        self.mode = mode
        self.title = title
        self.limit = limit

    def sink(self, task, source, call):
        return _RowSink(task, source, call, self.mode)

    def finish(self, data, totals):
        more = self.limit if totals.cut else None
        return _page(self.mode, self.title, data.decode(), totals.tally, more).html.encode()


def _items(text_or_results, call, mode: str, tally: Counter):
    if isinstance(text_or_results, str):
        text_or_results = text_or_results.split("\n")
    for n, item in enumerate(text_or_results, 1):
        if item is None or (isinstance(item, float) and item != item):
            tally["skipped"] += 1  # a missing value, e.g. a pandas Series with gaps
        elif isinstance(item, str):
            yield "", n, item, call(item)
        elif isinstance(item, tuple) and len(item) == 2:  # (text, result)
            yield "", n, item[0], _of_kind(item[1], mode, n)
        elif isinstance(item, dict) and "error" in item and "result" not in item:  # a command's error record
            yield item.get("file", ""), item.get("line", n), None, item["error"]
        elif isinstance(item, dict) and "result" in item:  # a record written by the command
            result = _of_kind(item["result"], mode, n)
            text = item.get("text")
            if not isinstance(text, str):
                text = _joined(result)
            yield item.get("file", ""), item.get("line", n), text, result
        elif isinstance(item, dict) and "tokens" in item:  # a bare run_ner / run_codeswitch result
            yield "", n, _joined(_of_kind(item, mode, n)), item
        else:
            raise TypeError(f"cannot render item {n} of type {type(item).__name__}")


def _of_kind(result, mode: str, n: int):
    """The result, when it is one that `mode` shows; else a ValueError that says which mode does."""
    if isinstance(result, dict) and ("entities" if mode == "ner" else "spans") in result and "tokens" in result:
        return result
    if isinstance(result, dict) and "spans" in result:
        hint = "a code-switch result: render it with mode='codeswitch'"
    elif isinstance(result, dict) and "entities" in result:
        hint = "an entity result: render it with mode='ner'"
    else:
        hint = f"a {type(result).__name__}, not a run_ner or run_codeswitch result"
    raise ValueError(f"item {n} cannot be shown with mode={mode!r}: its result is {hint}")


def _joined(result: dict) -> str:
    # A bare result does not hold its phrase; its tokens joined by spaces are the closest text.
    # Entity offsets then point into the phrase, not this text, so their marks follow the line.
    return " ".join(t["token"] for t in result["tokens"])


def render(text_or_results, mode: str = "ner", title: str | None = None, *,
           profile: str = "chat") -> Rendered:
    """Renders lines with their entities (mode "ner") or language spans (mode "codeswitch").

    text_or_results: a str (one item per line), or an iterable of str, of (text, result) pairs,
    of records written by the `lisanet` command, or of results of run_ner / run_codeswitch.
    None and NaN items (gaps in a pandas Series) are skipped and counted on the page; a result
    of the other mode's kind raises ValueError, anything else TypeError.

    profile: the profile that analyses str items, "chat" (the default) or "reference" (exactly
    lisanet's results); results given with their texts are drawn as they are.
    """
    _check_mode(mode)
    _check_profile(profile)
    call = COMMANDS[mode].call(Options(profile=profile))
    tally: Counter = Counter()
    rows = "".join(_row(mode, where, line, text, result, tally) + "\n"
                   for where, line, text, result in _items(text_or_results, call, mode, tally))
    return _page(mode, title, rows, tally)
