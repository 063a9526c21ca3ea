"""The run loop's unit of work and its whole contract: a Chunk goes in, a ChunkOutput comes out.

A chunk is raw whole lines (text, JSON Lines) or parsed CSV rows, numbered in input order; its
output is the finished output bytes, the item and error counts, and counters for the outputs that
summarise. Chunks run wherever the work runs (in the command's process, a worker process or a
Dask worker), so nothing is pickled per item, and the process that writes needs nothing but the
sequence numbers to put the outputs back in order. Every input item gives exactly one result or
error, in order.
"""
from __future__ import annotations

from collections import Counter
from dataclasses import dataclass

# The input formats whose items are rows of named columns, one of them holding the text (--column):
# they are parsed where they are read, and arrive as items.
COLUMN_FORMATS = ("csv", "tsv", "parquet")


@dataclass(frozen=True)
class Unreadable:
    """The payload of an input that broke while being read (a corrupt gzip stream, a device
    error): one error record at the line where reading stopped."""

    reason: str


@dataclass(frozen=True)
class Chunk:
    seq: int  # position in the run, from 0: outputs are written in this order
    source: int  # index of the input it comes from
    name: str  # that input's name, as records show it
    first_line: int  # the number of its first line
    payload: bytes | list | Unreadable  # whole UTF-8 lines without the final newline, or CSV items
    size: int = 0  # input bytes it covers (compressed bytes for gzip), for progress
    encoding: str | None = None  # the input's encoding when it was not UTF-8 (for error reasons)
    take: int | None = None  # work on the first `take` items only (a page's limit)


@dataclass
class ChunkOutput:
    seq: int
    data: bytes = b""  # serialised output, in item order
    items: int = 0  # items read, errors included
    errors: int = 0  # items that gave an error
    first_error: tuple[str, int, str] | None = None  # (file, line, reason) of the first error
    tally: Counter | None = None  # counters, for the outputs that summarise
    cut: bool = False  # items were left after `take`


def _loads(raw: bytes):
    import orjson  # imported where JSON is read: plain text never needs it

    try:
        return orjson.loads(raw)
    except orjson.JSONDecodeError:
        import json

        return json.loads(raw)  # integers beyond 64 bits; raises again on anything invalid


def _invalid(encoding: str | None):
    # Why a line that does not decode is bad. Transcoded input has lost its byte offsets.
    if encoding is None:
        return lambda e: f"invalid UTF-8 at byte {e.start}"
    return lambda e: f"invalid {encoding}"


def _first_lines(blob: bytes, take: int | None) -> tuple[bytes, bool]:
    # The first `take` lines of a chunk, and whether any were left.
    if take is None:
        return blob, False
    cut = -1
    for _ in range(take):
        cut = blob.find(b"\n", cut + 1)
        if cut < 0:
            return blob, False
    return blob[:cut], True


def _lines(sink, first_line: int, blob: bytes, invalid) -> None:
    try:
        whole = blob.decode("utf-8")  # one call for the chunk: the usual case
    except UnicodeDecodeError:
        whole = None
    if whole is not None:
        texts = whole.split("\n")
        if "\r" in whole:
            texts = [t[:-1] if t.endswith("\r") else t for t in texts]
        sink.texts(first_line, texts)
        return
    for number, raw in enumerate(blob.split(b"\n"), first_line):
        if raw.endswith(b"\r"):
            raw = raw[:-1]
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError as e:
            if not sink.error(number, invalid(e)):
                return
            continue
        if not sink.item(number, text, None):
            return


def _json_line(raw: bytes, name: str, invalid):
    """One line of JSON Lines: (its object, None when it is no JSON object; the reason it gives
    no text, None when obj[name] is its text). An object comes back with its reason too: the
    error record carries its fields, so that it can be joined back."""
    try:
        obj = _loads(raw)
    except ValueError as e:
        try:
            raw.decode("utf-8")
        except UnicodeDecodeError as u:
            return None, invalid(u)
        return None, "empty line" if not raw.strip() else f"invalid JSON: {e}"
    if not isinstance(obj, dict):
        return None, f"not a JSON object but {type(obj).__name__}"
    if name not in obj:
        return obj, f"no field {name!r}"
    if not isinstance(obj[name], str):
        return obj, f"field {name!r} is not a string"
    return obj, None


def _json_lines(sink, first_line: int, blob: bytes, name: str, invalid) -> None:
    for number, raw in enumerate(blob.split(b"\n"), first_line):
        obj, reason = _json_line(raw, name, invalid)
        if reason is not None:
            if not sink.error(number, reason, obj):
                return
            continue
        if not sink.item(number, obj[name], obj):
            return


def _rows(sink, items: list) -> None:
    # CSV is parsed where it is read (a quoted field may span lines); items arrive as
    # (line, row dict or None, text, None) or (line, row dict or None, None, reason).
    for number, row, text, reason in items:
        ok = sink.item(number, text, row) if reason is None else sink.error(number, reason, row)
        if not ok:
            return


# The batch engine of this process for each setting; a chunk's items then run on its threads with
# the interpreter lock released. Dask workers keep theirs for the life of the worker process.
_engines: dict = {}


def _engine(task, form: str):
    threads = task.threads or _worker_threads()
    options = task.options
    key = (task.command, options, form, getattr(task.output, "table", None), task.strict, threads)
    engine = _engines.get(key)
    if engine is None:
        from lisanet_tools import _native
        from lisanet_tools.commands import FUNCTIONS

        keywords = {}
        if task.command == "ner":
            keywords = {"labels": list(options.labels) if options.labels is not None else None,
                        "config": dict.fromkeys(options.switches, True) or None, "tokens": options.tokens}
        elif task.command == "analyze":
            keywords = {"mode": options.mode, "fields": list(options.fields) if options.fields is not None else None}
        function = "stats" if form == "tally" else FUNCTIONS[task.command]
        engine = _engines[key] = _native.Engine(
            function, **keywords, profile=options.profile, threads=threads, form=form,
            table=getattr(task.output, "table", None), strict=task.strict)
    return engine


def _worker_threads() -> int:
    # On a Dask worker, as many threads as it was started with; elsewhere one per core.
    try:
        from distributed import get_worker

        return get_worker().state.nthreads
    except (ImportError, ValueError, AttributeError):
        import os

        return os.cpu_count() or 1


@dataclass
class Prepared:
    """A chunk made ready for the engine: the Python work on it done (JSON parsed, carried fields
    encoded), so that running it is one call that releases the interpreter lock. Preparing the
    next chunk can then go on while this one runs."""

    chunk: Chunk
    method: str  # "lines" or "items"
    args: tuple
    kwargs: dict

    @property
    def seq(self) -> int:
        return self.chunk.seq


def prepare_chunk(task, chunk: Chunk) -> Prepared | Chunk:
    """The chunk prepared for the engine, or the chunk itself when it runs item by item (a page,
    an output without an engine form, a chunk only the Python path writes as before)."""
    output = task.output
    if not task.engine or output.engine_form is None or chunk.take is not None:
        return chunk
    payload = chunk.payload
    place = {"file": chunk.name, "first_line": chunk.first_line}
    try:
        if isinstance(payload, Unreadable):
            return Prepared(chunk, "items", ([None],), {"errors": [payload.reason], **place})
        if task.input_format in COLUMN_FORMATS:
            texts, fields, errors, lines = [], [], [], []
            for number, row, text, reason in payload:
                texts.append(text)
                fields.append(output.fields(row) if row is not None else None)
                errors.append(reason)
                lines.append(number)
            return Prepared(chunk, "items", (texts,), {"fields": fields, "errors": errors, "lines": lines, **place})
        if task.input_format == "jsonl":
            texts, fields, errors = _parsed_json_lines(payload, task.field, _invalid(chunk.encoding), output)
            return Prepared(chunk, "items", (texts,), {"fields": fields, "errors": errors, **place})
    except TypeError:
        return chunk  # a carried value that only the standard library's JSON writes
    invalid = None if chunk.encoding is None else f"invalid {chunk.encoding}"
    return Prepared(chunk, "lines", (payload,), {"invalid": invalid, **place})


def _engine_chunk(task, prepared: Prepared) -> ChunkOutput | None:
    """Runs a prepared chunk; None when it holds text only the Python path writes as before (a
    lone surrogate, a file name that is not UTF-8)."""
    form = task.output.engine_form
    engine = _engine(task, form)
    try:
        ran = getattr(engine, prepared.method)(*prepared.args, **prepared.kwargs)
    except (TypeError, UnicodeEncodeError):
        return None
    chunk = prepared.chunk
    data, items, errors, first = ran[:4]
    out = ChunkOutput(chunk.seq, data, items, errors, (chunk.name, *first) if first else None)
    if form == "tally":
        out.tally = Counter(dict(ran[4]))
    return out


def _parsed_json_lines(blob: bytes, name: str, invalid, output):
    """JSON Lines for the engine: each line's text, its fields as JSON members, or the reason it
    is bad, decided exactly as _json_lines decides."""
    texts, fields, errors = [], [], []
    for raw in blob.split(b"\n"):
        obj, reason = _json_line(raw, name, invalid)
        texts.append(obj[name] if reason is None else None)
        fields.append(output.fields(obj) if obj is not None else None)
        errors.append(reason)
    return texts, fields, errors


def process_chunk(task, chunk: Chunk | Prepared) -> ChunkOutput:
    """Runs the task on one chunk (prepared or not): through the batch engine when its output
    has an engine form, otherwise (and for the rare chunk that only the Python path writes as it
    always has: an integer beyond 64 bits or a lone surrogate carried from the input, a file name
    that is not UTF-8) item by item."""
    prepared = prepare_chunk(task, chunk) if isinstance(chunk, Chunk) else chunk
    if isinstance(prepared, Prepared):
        out = _engine_chunk(task, prepared)
        if out is not None:
            return out
        chunk = prepared.chunk
    sink = task.output.sink(task, chunk.name, task.call())
    payload, cut = chunk.payload, False
    if isinstance(payload, Unreadable):
        sink.error(chunk.first_line, payload.reason)
    elif task.input_format in COLUMN_FORMATS:
        if chunk.take is not None and len(payload) > chunk.take:
            payload, cut = payload[: chunk.take], True
        _rows(sink, payload)
    else:
        payload, cut = _first_lines(payload, chunk.take)
        if task.input_format == "jsonl":
            _json_lines(sink, chunk.first_line, payload, task.field, _invalid(chunk.encoding))
        else:
            _lines(sink, chunk.first_line, payload, _invalid(chunk.encoding))
    return ChunkOutput(chunk.seq, b"".join(sink.parts), sink.items, sink.errors, sink.first_error, sink.tally, cut)
