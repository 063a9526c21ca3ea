"""Input sources: paths, globs and stdin, checked before anything is written, then read as a
stream of numbered chunks of whole lines.

Files are read in blocks of exactly CHUNK_BYTES and cut after the last newline, so memory holds a
few blocks whatever the file size, and the same input always gives the same chunks (which is what
lets an interrupted run continue where it stopped). Gzip is chosen by the `.gz` extension; the
item format by the extension under it or by the --field / --column / --format options; the text
encoding by a byte-order mark or --encoding (UTF-8 otherwise).
"""
from __future__ import annotations

import codecs
import csv
import glob
import gzip
import io
import os
import sys
import zlib
from dataclasses import dataclass, field

from lisanet_tools.chunks import Chunk, Unreadable
from lisanet_tools.errors import UsageError

CHUNK_BYTES = 1 << 19  # big enough that handing a chunk to a worker costs little
CSV_CHUNK_ROWS = 4096
STDIN = "-"
_BOM = b"\xef\xbb\xbf"
_NAMES_SHOWN = 20  # at most this many field or column names in a message

_FORMAT_BY_EXTENSION = {
    ".jsonl": "jsonl",
    ".ndjson": "jsonl",
    ".json": "jsonl",
    ".csv": "csv",
    ".tsv": "tsv",
    ".tab": "tsv",
}

# What reading a compressed or damaged input can raise once it has started.
READ_ERRORS = (OSError, EOFError, zlib.error)


def _mark_invalid(error: UnicodeDecodeError):
    # Bytes that do not decode become U+DCFF each, which stays invalid once written back as
    # UTF-8 (like surrogateescape, which cannot take the bytes below 0x80 that UTF-16 may hold),
    # so that the line turns into an error record instead of changing silently.
    return "\udcff" * (error.end - error.start), error.end


_INVALID = "lisanet.invalid"
codecs.register_error(_INVALID, _mark_invalid)


@dataclass
class Source:
    name: str  # as the user gave it (a glob expanded to each match); "-" for stdin
    input_format: str  # "text", "jsonl", "csv" or "tsv"
    encoding: str | None = None  # a codec to read through; None: UTF-8 (a UTF-8 mark is skipped)
    size: int | None = None  # bytes on disk (for progress and the resume manifest); None for stdin
    mtime_ns: int | None = None
    head: bytes | None = field(default=None, repr=False)  # stdin: what the checks already read


class InputBroken(Exception):
    """Reading stopped inside the input: `line` is the first line that could not be read whole."""

    def __init__(self, line: int, reason: str):
        super().__init__(reason)
        self.line = line
        self.reason = reason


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


def text_encoding(name: str) -> str:
    """The codec name of --encoding NAME, refused when Python does not know it as a text encoding."""
    try:
        info = codecs.lookup(name)
    except LookupError:
        raise UsageError(f"--encoding {name}: unknown encoding") from None
    if not getattr(info, "_is_text_encoding", True):
        raise UsageError(f"--encoding {name}: not a text encoding")
    return info.name


def open_inputs(arguments: list[str], requested: str, field: str | None, column: str | None,
                encoding: str | None = None, warn=None) -> list[Source]:
    """The sources the arguments name (files, globs, - or nothing for stdin), all of one format,
    each checked on its first chunk (encoding, header, field) before anything is written.
    `warn(message)` receives what is suspicious but not wrong."""
    names = expand(arguments)
    formats = {format_of(n, requested, field, column) for n in names}
    if len(formats) > 1:
        raise UsageError(f"inputs of different formats ({', '.join(sorted(formats))}): run them separately")
    input_format = formats.pop()
    if input_format in ("csv", "tsv") and not column:
        raise UsageError("CSV/TSV input needs --column NAME")
    codec = text_encoding(encoding) if encoding else None
    if codec in ("utf-8", "utf-8-sig"):
        codec = None  # read as bytes, the fast way
    sources = []
    for name in names:
        source = Source(name, input_format, codec)
        if name != STDIN:
            stat = os.stat(name)
            source.size, source.mtime_ns = stat.st_size, stat.st_mtime_ns
        _check(source, field or "text", column, requested == "text", encoding is not None, warn)
        sources.append(source)
    return sources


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


# Checks on the first chunk: a wrong encoding, column or field stops the run before it starts.


def _head(source: Source) -> bytes:
    """The input's first CHUNK_BYTES (decompressed); stdin keeps them to be read again."""
    if source.name == STDIN:
        stream = sys.stdin.buffer
        if stream.isatty():  # typed lines: nothing to check ahead, and nothing to wait for
            return b""
        try:
            source.head = _read_up_to(stream, CHUNK_BYTES)
        except READ_ERRORS as e:
            source.head = e.partial
        return source.head
    try:
        raw = open(source.name, "rb")
    except OSError as e:
        raise UsageError(f"{source.name}: {e.strerror or e}") from e
    with raw:
        stream = gzip.GzipFile(fileobj=raw) if source.name.endswith(".gz") else raw
        try:
            return _read_up_to(stream, CHUNK_BYTES)
        except READ_ERRORS as e:
            return e.partial  # the run reports the rest, at the line where reading stops


def _read_up_to(stream, size: int) -> bytes:
    """Up to `size` bytes (fewer only at the end). A failure mid-way keeps what was read before it
    on the exception, as `partial`, so that nothing readable is lost."""
    parts, have = [], 0
    try:
        while have < size:
            part = stream.read1(size - have)
            if not part:
                break
            parts.append(part)
            have += len(part)
    except READ_ERRORS as e:
        e.partial = b"".join(parts)
        raise
    return b"".join(parts)


def _utf16_without_mark(head: bytes) -> str | None:
    """'utf-16-le' or 'utf-16-be' when the bytes look like UTF-16 without a byte-order mark: in
    text of mostly Latin letters, digits and spaces, every other byte is NUL."""
    sample = head[:4096]
    if len(sample) < 4:
        return None
    even, odd = sample[0::2], sample[1::2]
    nul_even, nul_odd = even.count(0) / len(even), odd.count(0) / len(odd)
    if nul_odd > 0.3 and nul_even < 0.05:
        return "utf-16-le"
    if nul_even > 0.3 and nul_odd < 0.05:
        return "utf-16-be"
    return None


def _check(source: Source, field: str, column: str | None, explicit_text: bool, explicit_encoding: bool,
           warn) -> None:
    head = _head(source)
    if not explicit_encoding:
        if head.startswith((codecs.BOM_UTF16_LE, codecs.BOM_UTF16_BE)):
            source.encoding = "utf-16"  # the codec reads the mark and the byte order from it
        elif not head.startswith(_BOM):
            guess = _utf16_without_mark(head)
            if guess:
                raise UsageError(f"{source.name}: looks like UTF-16 without a byte-order mark (a NUL byte "
                                 f"every other byte): read it with --encoding {guess}")
    complete = len(head) < CHUNK_BYTES
    # Split on newlines only: a JSON string may hold U+2028, which str.splitlines() would cut at.
    text = codecs.getincrementaldecoder(source.encoding or "utf-8-sig")(_INVALID).decode(head, complete)
    if not complete:
        text = text[: text.rfind("\n") + 1]  # whole lines only
    if source.input_format in ("csv", "tsv"):
        _check_csv(source, text, column)
    elif source.input_format == "jsonl":
        _check_jsonl(source, text, field)
    elif not explicit_text and warn is not None and _looks_like_json(text):
        warn(f"{source.name}: the lines look like JSON objects but are read as plain text; "
             f"give --format jsonl (and --field NAME) to read their fields")


def _shown(names) -> str:
    names = list(names)
    more = f", ... ({len(names):,} in all)" if len(names) > _NAMES_SHOWN else ""
    return ", ".join(names[:_NAMES_SHOWN]) + more


def _check_csv(source: Source, text: str, column: str) -> None:
    reader = csv.reader(io.StringIO(text, newline=""), dialect="excel-tab" if source.input_format == "tsv" else "excel")
    try:
        header = next(reader)
        rows = [row for row, _ in zip(reader, range(CSV_CHUNK_ROWS))]
    except StopIteration:
        return  # an empty input gives no records
    except csv.Error:
        return  # the run reports the row
    if column not in header:
        raise UsageError(f"{source.name}: no column {column!r} in the header; the columns are: {_shown(header)}")
    where = header.index(column)
    if rows and all(len(row) <= where for row in rows if row):
        widest = max(len(row) for row in rows)
        raise UsageError(f"{source.name}: none of the first {len(rows):,} rows reaches the column {column!r} "
                         f"(column {where + 1} of the header; the rows have at most {widest})")


def _check_jsonl(source: Source, text: str, field: str) -> None:
    import orjson

    seen: dict[str, None] = {}
    records = lines = 0
    for line in text.split("\n"):
        if not line.strip():
            continue
        lines += 1
        try:
            obj = orjson.loads(line)
        except orjson.JSONDecodeError:
            continue
        if isinstance(obj, dict):
            if field in obj:
                return
            records += 1
            seen.update(dict.fromkeys(obj))
    if records:
        raise UsageError(f"{source.name}: no record among the first {records:,} has the field {field!r}; "
                         f"their fields are: {_shown(seen)}")
    if lines:
        raise UsageError(f"{source.name}: none of the first {lines:,} lines is a JSON object; "
                         f"give --format text to read the lines as plain text")


def _looks_like_json(text: str) -> bool:
    import orjson

    for line in text.split("\n"):
        if line.strip():
            if not line.lstrip().startswith("{"):
                return False
            try:
                return isinstance(orjson.loads(line), dict)
            except orjson.JSONDecodeError:
                return False
    return False


# Reading.


class _Replay(io.RawIOBase):
    """stdin again from its start: the bytes the checks read, then the rest of the stream."""

    def __init__(self, head: bytes, rest):
        self.head = memoryview(head)
        self.rest = rest

    def readable(self) -> bool:
        return True

    def readinto(self, buffer) -> int:
        if self.head:
            n = min(len(buffer), len(self.head))
            buffer[:n] = self.head[:n]
            self.head = self.head[n:]
            return n
        data = self.rest.read1(len(buffer))
        buffer[: len(data)] = data
        return len(data)


def _open(source: Source):
    """(stream of the input's bytes, decompressed; the underlying file, for its position)."""
    if source.name == STDIN:
        stdin = sys.stdin.buffer
        if source.head is None:
            return stdin, None
        head, source.head = source.head, None  # stdin is read once
        return io.BufferedReader(_Replay(head, stdin)), None
    try:
        raw = open(source.name, "rb")
    except OSError as e:
        raise UsageError(f"{source.name}: {e.strerror or e}") from e
    if source.name.endswith(".gz"):
        return gzip.GzipFile(fileobj=raw), raw
    return raw, raw


def _blocks(source: Source):
    """Yields (UTF-8 bytes, input bytes read so far) in blocks of CHUNK_BYTES input bytes (the
    last one shorter). A read that fails mid-way yields every byte that came before it, then
    raises _ReadFailed, so that every line that can be read is."""
    stream, raw = _open(source)
    interactive = source.name == STDIN and stream.isatty()
    decoder = codecs.getincrementaldecoder(source.encoding)(_INVALID) if source.encoding else None
    first = True
    try:
        while True:
            try:
                # A terminal gets every line answered as it is typed.
                block = stream.readline() if interactive else _read_up_to(stream, CHUNK_BYTES)
                failure = None
            except READ_ERRORS as e:
                block, failure = getattr(e, "partial", b""), e
            done = not block
            if decoder is not None:
                block = decoder.decode(block, done).encode("utf-8", "surrogateescape")
            elif first and block.startswith(_BOM):
                block = block[len(_BOM):]
            first = False
            if block:
                yield block, raw.tell() if raw is not None else 0
            if failure is not None:
                raise _ReadFailed(f"unreadable input: {failure}")
            if done:
                return
    finally:
        if stream is not sys.stdin.buffer:
            stream.close()
        if raw is not None:
            raw.close()


class _ReadFailed(Exception):
    pass


def line_chunks(source: Source):
    """Yields (first line number, bytes of whole lines without the final newline, input bytes
    read so far). Raises InputBroken at the first line that could not be read whole."""
    line = 1
    parts: list[bytes] = []  # the start of a line not yet ended, kept as pieces
    position = 0
    try:
        for block, position in _blocks(source):
            cut = block.rfind(b"\n")
            if cut < 0:
                parts.append(block)  # one long line: joined once, when it ends
                continue
            body = b"".join([*parts, block[:cut]]) if parts else block[:cut]
            parts = [block[cut + 1 :]] if cut + 1 < len(block) else []
            yield line, body, position
            line += body.count(b"\n") + 1
    except _ReadFailed as e:
        raise InputBroken(line, str(e)) from None
    if parts:
        yield line, b"".join(parts), position


def _clean(cell: str) -> str:
    # A cell as text that JSON can hold: bytes that did not decode become U+FFFD.
    return cell.replace("\udcff", "\ufffd")


def csv_chunks(source: Source, column: str):
    """Yields (first line number, [(line, row dict, text, reason)], input bytes read so far): the
    text of a good row with reason None, or the reason of a bad one (with what the row holds).

    Rows are parsed here because a quoted field may hold newlines. Bytes that do not decode are
    marked while parsing and turn the row into an error record.
    """
    stream, raw = _open(source)
    text = io.TextIOWrapper(stream, encoding=source.encoding or "utf-8-sig", errors=_INVALID, newline="")
    reader = csv.reader(text, dialect="excel-tab" if source.input_format == "tsv" else "excel")
    invalid = f"invalid {source.encoding or 'UTF-8'}"
    line, start, items = 1, 1, []
    try:
        try:
            header = next(reader)
        except StopIteration:
            return
        except csv.Error as e:
            raise UsageError(f"{source.name}: unreadable header: {e}") from e
        if column not in header:
            raise UsageError(f"{source.name}: no column {column!r} in the header; the columns are: {_shown(header)}")
        where = header.index(column)
        start = reader.line_num + 1
        while True:
            line = reader.line_num + 1
            try:
                row = next(reader)
            except StopIteration:
                break
            except csv.Error as e:
                items.append((line, None, None, f"unreadable CSV row: {e}"))
                continue
            record = dict(zip(header, row))
            for extra, cell in enumerate(row[len(header):], len(header) + 1):
                record[f"column_{extra}"] = cell  # a row longer than the header loses nothing
            if len(row) <= where:
                items.append((line, record, None, f"row has no column {column!r}"))
            elif any(_has_escape(cell) for cell in row):
                items.append((line, {k: _clean(v) for k, v in record.items()}, None, invalid))
            else:
                items.append((line, record, row[where], None))
            if len(items) >= CSV_CHUNK_ROWS:
                yield start, items, raw.tell() if raw is not None else 0
                items = []
                start = reader.line_num + 1
        if items:
            yield start, items, raw.tell() if raw is not None else 0
    except READ_ERRORS as e:
        if items:
            yield start, items, raw.tell() if raw is not None else 0
        raise InputBroken(line, f"unreadable input: {e}") from None
    finally:
        text.detach()
        if stream is not sys.stdin.buffer:
            stream.close()
        if raw is not None:
            raw.close()


def _has_escape(cell: str) -> bool:
    # Each byte that did not decode is U+DCFF (see _mark_invalid).
    return not cell.isascii() and "\udcff" in cell


def feed(sources: list[Source], column: str | None):
    """Every source's chunks in order, numbered from 0, each with the input bytes it covers. An
    input that breaks while being read (a corrupt gzip stream, a device error) gives, after every
    line that could be read, an Unreadable chunk at the first line that could not."""
    seq = 0
    for index, source in enumerate(sources):
        read = 0
        reader = csv_chunks(source, column) if source.input_format in ("csv", "tsv") else line_chunks(source)
        try:
            for first, payload, position in reader:
                yield Chunk(seq, index, source.name, first, payload, position - read, source.encoding)
                read = position
                seq += 1
        except InputBroken as e:
            size = (source.size or read) - read
            yield Chunk(seq, index, source.name, e.line, Unreadable(e.reason), size)
            seq += 1
