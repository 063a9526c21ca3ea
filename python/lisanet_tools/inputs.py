"""Input sources: paths, globs and stdin, read as a stream of chunks of whole lines.

Files are read in blocks of CHUNK_BYTES and cut after the last newline, so memory holds a few
blocks whatever the file size. Gzip is chosen by the `.gz` extension; the item format by the
extension under it or by the --field / --column / --format options.
"""
from __future__ import annotations

import csv
import glob
import gzip
import io
import os
import sys
from dataclasses import dataclass

from lisanet_tools.chunks import Chunk, Unreadable
from lisanet_tools.errors import UsageError

CHUNK_BYTES = 1 << 19  # big enough that handing a chunk to a worker costs little
CSV_CHUNK_ROWS = 4096
STDIN = "-"
_BOM = b"\xef\xbb\xbf"

_FORMAT_BY_EXTENSION = {
    ".jsonl": "jsonl",
    ".ndjson": "jsonl",
    ".json": "jsonl",
    ".csv": "csv",
    ".tsv": "tsv",
    ".tab": "tsv",
}


@dataclass(frozen=True)
class Source:
    name: str  # as the user gave it (a glob expanded to each match); "-" for stdin
    input_format: str  # "text", "jsonl", "csv" or "tsv"


def _extension(name: str) -> str:
    base = name[:-3] if name.endswith(".gz") else name
    return os.path.splitext(base)[1].lower()


def format_of(name: str, requested: str, field: str | None, column: str | None) -> str:
    """The item format of one input: --format when given, else --field / --column, else the
    extension (JSON Lines files without --field read the field "text")."""
    if requested != "auto":
        return requested
    by_extension = _FORMAT_BY_EXTENSION.get(_extension(name), "text")
    if column is not None:
        return by_extension if by_extension in ("csv", "tsv") else "csv"
    if field is not None:
        return "jsonl"
    return by_extension


def open_inputs(arguments: list[str], requested: str, field: str | None, column: str | None) -> list[Source]:
    """The sources the arguments name (files, globs, - or nothing for stdin), all of one format."""
    names = expand(arguments)
    formats = {format_of(n, requested, field, column) for n in names}
    if len(formats) > 1:
        raise UsageError(f"inputs of different formats ({', '.join(sorted(formats))}): run them separately")
    input_format = formats.pop()
    if input_format in ("csv", "tsv") and not column:
        raise UsageError("CSV/TSV input needs --column NAME")
    return [Source(n, input_format) for n in names]


def expand(arguments: list[str]) -> list[str]:
    """Paths in the order given; a glob gives its matches sorted. Unknown paths are usage errors."""
    names: list[str] = []
    for argument in arguments or [STDIN]:
        if argument == STDIN or os.path.isfile(argument):
            names.append(argument)
            continue
        if os.path.isdir(argument):
            raise UsageError(f"{argument}: is a directory (give files or a glob such as {argument}/*.txt)")
        matches = sorted(m for m in glob.glob(argument, recursive=True) if os.path.isfile(m))
        if not matches:
            raise UsageError(f"{argument}: no such file")
        names.extend(matches)
    return names


def _open(name: str):
    if name == STDIN:
        return sys.stdin.buffer
    try:
        return gzip.open(name, "rb") if name.endswith(".gz") else open(name, "rb")
    except OSError as e:
        raise UsageError(f"{name}: {e.strerror or e}") from e


def line_chunks(name: str):
    """Yields (first line number, bytes of whole lines without the final newline)."""
    stream = _open(name)
    interactive = name == STDIN and stream.isatty()
    try:
        line = 1
        parts: list[bytes] = []  # the start of a line not yet ended, kept as pieces
        first = True
        while True:
            # A terminal gets every line answered as it is typed.
            block = stream.readline() if interactive else stream.read(CHUNK_BYTES)
            if first:
                first = False
                if block.startswith(_BOM):
                    block = block[len(_BOM):]
            if not block:
                break
            cut = block.rfind(b"\n")
            if cut < 0:
                parts.append(block)  # one long line: joined once, when it ends
                continue
            body = b"".join([*parts, block[:cut]]) if parts else block[:cut]
            parts = [block[cut + 1 :]] if cut + 1 < len(block) else []
            yield line, body
            line += body.count(b"\n") + 1
        if parts:
            yield line, b"".join(parts)
    finally:
        if stream is not sys.stdin.buffer:
            stream.close()


def csv_chunks(name: str, input_format: str, column: str):
    """Yields (first line number, [(line, row dict, text) or (line, None, reason)]).

    Rows are parsed here because a quoted field may hold newlines. Bytes that are not UTF-8 are
    kept as escapes while parsing and turn the row into an error record.
    """
    stream = _open(name)
    text = io.TextIOWrapper(stream, encoding="utf-8-sig", errors="surrogateescape", newline="")
    reader = csv.reader(text, dialect="excel-tab" if input_format == "tsv" else "excel")
    try:
        try:
            header = next(reader)
        except StopIteration:
            return
        except csv.Error as e:
            raise UsageError(f"{name}: unreadable header: {e}") from e
        if column not in header:
            raise UsageError(f"{name}: no column {column!r} in the header {header!r}")
        where = header.index(column)
        items = []
        start = reader.line_num + 1
        while True:
            line = reader.line_num + 1
            try:
                row = next(reader)
            except StopIteration:
                break
            except csv.Error as e:
                items.append((line, None, f"unreadable CSV row: {e}"))
                continue
            if len(row) <= where:
                items.append((line, None, f"row has no column {column!r}"))
            elif any(_has_escape(cell) for cell in row):
                items.append((line, None, "invalid UTF-8"))
            else:
                record = dict(zip(header, row))
                for extra, cell in enumerate(row[len(header):], len(header) + 1):
                    record[f"column_{extra}"] = cell  # a row longer than the header loses nothing
                items.append((line, record, row[where]))
            if len(items) >= CSV_CHUNK_ROWS:
                yield start, items
                items = []
                start = reader.line_num + 1
        if items:
            yield start, items
    finally:
        text.detach()
        if stream is not sys.stdin.buffer:
            stream.close()


def _has_escape(cell: str) -> bool:
    # surrogateescape maps each undecodable byte to U+DC80..U+DCFF.
    return any("\udc80" <= ch <= "\udcff" for ch in cell) if not cell.isascii() else False


def chunks(source: Source, column: str | None):
    if source.input_format in ("csv", "tsv"):
        return csv_chunks(source.name, source.input_format, column)
    return line_chunks(source.name)


def feed(sources: list[Source], column: str | None):
    """Every source's chunks in order, numbered from 0. An input that breaks while being read (a
    corrupt gzip stream, a device error) gives an Unreadable chunk instead of stopping the run."""
    seq = 0
    for index, source in enumerate(sources):
        first = 1
        try:
            for first, payload in chunks(source, column):
                yield Chunk(seq, index, source.name, first, payload)
                seq += 1
        except UsageError:
            raise
        except (OSError, EOFError, ValueError) as e:
            yield Chunk(seq, index, source.name, first, Unreadable(f"unreadable input: {e}"))
            seq += 1
