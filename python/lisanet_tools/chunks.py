"""Work on one chunk of input: parse the items, call lisanet, serialise the records.

This runs wherever the work runs (in the command's process, a worker process or a Dask worker),
so a chunk travels as raw bytes and comes back as finished output bytes: nothing is pickled per
item. Every input item gives exactly one output record, in order: a result or an error.
"""
from __future__ import annotations

from collections import Counter
from dataclasses import dataclass, field

import lisanet
import orjson

from lisanet_tools.tasks import Job, format_text, make_call

# Keys the command adds to every record; a carried input field of the same name is kept under
# "input_<name>" so that nothing from the input is lost.
RESULT_KEY = "result"
ERROR_KEY = "error"
_RESERVED = ("file", "line", RESULT_KEY, ERROR_KEY)


@dataclass
class ChunkOutput:
    """What one chunk gives back to the process that writes the output."""

    data: bytes = b""  # serialised records (JSON Lines or readable lines)
    items: int = 0  # items read, errors included
    errors: int = 0  # items that gave an error record
    first_error: tuple[str, int, str] | None = None  # (file, line, reason) of the first error
    stats: dict | None = None  # counters, for `stats`
    pairs: list = field(default_factory=list)  # (line, text, result), for `render`


def _dump(record: dict) -> bytes:
    try:
        return orjson.dumps(record, option=orjson.OPT_APPEND_NEWLINE)
    except TypeError:
        # Integers beyond 64 bits or lone surrogates carried from the input: the standard
        # library writes both, the surrogates as \u escapes so the output stays UTF-8.
        import json

        try:
            return json.dumps(record, ensure_ascii=False).encode() + b"\n"
        except UnicodeEncodeError:
            return json.dumps(record).encode() + b"\n"


def _loads(raw: bytes):
    try:
        return orjson.loads(raw)
    except orjson.JSONDecodeError:
        import json

        return json.loads(raw)  # integers beyond 64 bits; raises again on anything invalid


def _carry(record: dict, fields: dict) -> None:
    for key, value in fields.items():
        if key in _RESERVED:
            key = "input_" + key
            while key in fields or key in record:
                key = "input_" + key
        record[key] = value


def new_stats() -> dict:
    return {
        "lines": 0,
        "errors": 0,
        "tokens": 0,
        "words": 0,
        "unknown_words": 0,
        "scripts": Counter(),
        "languages": Counter(),
        "entities": Counter(),
    }


def merge_stats(total: dict, part: dict) -> None:
    for key, value in part.items():
        if isinstance(value, Counter):
            total[key].update(value)
        else:
            total[key] += value


def _count(stats: dict, text: str) -> None:
    # Every call first: a text the functions refuse is an error, not also a line.
    script = lisanet.detect_script(text)
    tokens = lisanet.run_codeswitch(text)["tokens"]
    entities = lisanet.run_ner(text)["entities"]
    stats["lines"] += 1
    stats["scripts"][script] += 1
    stats["tokens"] += len(tokens)
    langs = stats["languages"]
    for token in tokens:
        lang = token["lang"]
        langs[lang] += 1
        if lang not in ("punct", "num"):
            stats["words"] += 1
            if lang == "unknown":
                stats["unknown_words"] += 1
    ents = stats["entities"]
    for entity in entities:
        ents[entity["entity_type"]] += 1


class _Sink:
    """Turns items into the job's output and keeps the counts."""

    def __init__(self, job: Job, source: str):
        self.job = job
        self.source = source
        self.call = make_call(job) if job.output in ("json", "text", "pairs") else None
        self.out = ChunkOutput(stats=new_stats() if job.output == "stats" else None)
        self.parts: list[bytes] = []

    def error(self, line: int, reason: str) -> bool:
        """Records a bad item; returns False when the run must stop here (strict)."""
        out = self.out
        out.items += 1
        out.errors += 1
        if out.first_error is None:
            out.first_error = (self.source, line, reason)
        if self.job.strict:
            return False
        if self.job.output == "json":
            self.parts.append(_dump({"file": self.source, "line": line, ERROR_KEY: reason}))
        elif self.job.output == "text":
            self.parts.append(f"error: {self.source}:{line}: {reason}\n".encode())
        elif self.job.output == "stats":
            out.stats["errors"] += 1
        else:
            out.pairs.append((line, None, reason))
        return True

    def item(self, line: int, text: str, fields: dict | None) -> bool:
        """Runs the call on one item; `fields` are the input's own fields, None for plain text."""
        output = self.job.output
        if output == "stats":
            try:
                _count(self.out.stats, text)
            except Exception as e:  # a lone surrogate cannot reach the core
                return self.error(line, f"{type(e).__name__}: {e}")
            self.out.items += 1
            return True
        try:
            result = self.call(text)
        except Exception as e:
            return self.error(line, f"{type(e).__name__}: {e}")
        self.out.items += 1
        if output == "json":
            record = {"file": self.source, "line": line}
            if fields is None:
                record["text"] = text
            else:
                _carry(record, fields)
            record[RESULT_KEY] = result
            self.parts.append(_dump(record))
        elif output == "text":
            self.parts.append((format_text(self.job.command, result) + "\n").encode())
        else:
            self.out.pairs.append((line, text, result))
        return True

    def plain_texts(self, first_line: int, texts: list[str]) -> None:
        """Valid lines of plain text; JSON output takes a loop with nothing but the work in it."""
        if self.job.output != "json":
            for number, text in enumerate(texts, first_line):
                if not self.item(number, text, None):
                    return
            return
        call, dumps, option = self.call, orjson.dumps, orjson.OPT_APPEND_NEWLINE
        source, append = self.source, self.parts.append
        number, done = first_line, 0
        try:
            for text in texts:
                try:
                    result = call(text)
                except Exception as e:  # nothing known fails on valid text; keep the item anyway
                    if not self.error(number, f"{type(e).__name__}: {e}"):
                        return
                else:
                    append(dumps({"file": source, "line": number, "text": text, RESULT_KEY: result}, option=option))
                    done += 1
                number += 1
        finally:
            self.out.items += done

    def finish(self) -> ChunkOutput:
        self.out.data = b"".join(self.parts)
        return self.out


def _utf8_reason(e: UnicodeDecodeError) -> str:
    return f"invalid UTF-8 at byte {e.start}"


def _lines(sink: _Sink, first_line: int, blob: bytes) -> None:
    try:
        whole = blob.decode("utf-8")  # one call for the chunk: the usual case
    except UnicodeDecodeError:
        whole = None
    if whole is not None:
        texts = whole.split("\n")
        if "\r" in whole:
            texts = [t[:-1] if t.endswith("\r") else t for t in texts]
        sink.plain_texts(first_line, texts)
        return
    for number, raw in enumerate(blob.split(b"\n"), first_line):
        if raw.endswith(b"\r"):
            raw = raw[:-1]
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError as e:
            if not sink.error(number, _utf8_reason(e)):
                return
            continue
        if not sink.item(number, text, None):
            return


def _json_lines(sink: _Sink, first_line: int, blob: bytes) -> None:
    name = sink.job.field
    for number, raw in enumerate(blob.split(b"\n"), first_line):
        reason = None
        try:
            obj = _loads(raw)
        except ValueError as e:
            try:
                raw.decode("utf-8")
                reason = "empty line" if not raw.strip() else f"invalid JSON: {e}"
            except UnicodeDecodeError as u:
                reason = _utf8_reason(u)
        if reason is None:
            if not isinstance(obj, dict):
                reason = f"not a JSON object but {type(obj).__name__}"
            elif name not in obj:
                reason = f"no field {name!r}"
            elif not isinstance(obj[name], str):
                reason = f"field {name!r} is not a string"
        if reason is not None:
            if not sink.error(number, reason):
                return
            continue
        if not sink.item(number, obj[name], obj):
            return


def _rows(sink: _Sink, items: list) -> None:
    # CSV is parsed where it is read (a quoted field may span lines); items arrive as
    # (line, row dict, text) or (line, None, reason).
    for number, row, value in items:
        ok = sink.item(number, value, row) if row is not None else sink.error(number, value)
        if not ok:
            return


def process_chunk(job: Job, source: str, first_line: int, payload) -> ChunkOutput:
    """Processes one chunk: `payload` is raw bytes holding whole lines (text and JSON Lines, no
    final newline) or parsed CSV items; `first_line` is the number of its first line."""
    sink = _Sink(job, source)
    if job.input_format == "jsonl":
        _json_lines(sink, first_line, payload)
    elif job.input_format in ("csv", "tsv"):
        _rows(sink, payload)
    else:
        _lines(sink, first_line, payload)
    return sink.finish()
