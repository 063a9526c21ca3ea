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

import orjson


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


def _json_lines(sink, first_line: int, blob: bytes, name: str, invalid) -> None:
    for number, raw in enumerate(blob.split(b"\n"), first_line):
        reason = None
        try:
            obj = _loads(raw)
        except ValueError as e:
            try:
                raw.decode("utf-8")
                reason = "empty line" if not raw.strip() else f"invalid JSON: {e}"
            except UnicodeDecodeError as u:
                reason = invalid(u)
        fields = None
        if reason is None:
            if not isinstance(obj, dict):
                reason = f"not a JSON object but {type(obj).__name__}"
            else:
                fields = obj  # the error record carries them, so that it can be joined back
                if name not in obj:
                    reason = f"no field {name!r}"
                elif not isinstance(obj[name], str):
                    reason = f"field {name!r} is not a string"
        if reason is not None:
            if not sink.error(number, reason, fields):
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


def process_chunk(task, chunk: Chunk) -> ChunkOutput:
    """Runs the task on one chunk."""
    sink = task.output.sink(task, chunk.name, task.call())
    payload, cut = chunk.payload, False
    if isinstance(payload, Unreadable):
        sink.error(chunk.first_line, payload.reason)
    elif task.input_format in ("csv", "tsv"):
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
