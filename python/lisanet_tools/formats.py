"""What a run writes, as one object: how a result and an error read, per item and per chunk,
and for outputs written once at the end (the stats summary, the HTML page) the whole output.

An Output is small and picklable: it travels to the workers inside the Task. Its `sink` builds
one chunk's output where the chunk runs; its `finish` turns what came back into the output's
last bytes in the command's own process. Records (JSON Lines) and Lines (--text) are here;
stats.Summary and views.Page are the two outputs that gather.
"""
from __future__ import annotations

from collections import Counter

# Keys the command adds to a record; a carried input field of the same name is kept under
# "input_<name>" so that nothing from the input is lost.
RESULT_KEY = "result"
ERROR_KEY = "error"
_ADDED = (RESULT_KEY, ERROR_KEY)


def carry(record: dict, fields: dict, added=_ADDED) -> dict:
    """Adds the input's own fields to a record. A field named like a key the record already has
    (file, line) or gets (result, error; a table's columns) is kept as input_<name>, never
    overwritten."""
    for key, value in fields.items():
        if key in added or key in record:
            key = "input_" + key
            while key in fields or key in record:
                key = "input_" + key
        record[key] = value
    return record


def members(fields: dict, added) -> bytes:
    """The fields as carry() adds them after "file" and "line", as the members of a JSON object
    (no braces): what the batch engine splices into its records. Raises TypeError where dump()
    would need the standard library (integers beyond 64 bits, lone surrogates)."""
    import orjson  # here and below: a run that the engine writes alone never loads it

    if fields.keys().isdisjoint(added) and "file" not in fields and "line" not in fields:
        return orjson.dumps(fields)[1:-1]  # nothing to rename: the usual case, without a loop
    record = carry({"file": None, "line": None}, fields, added)
    del record["file"], record["line"]
    return orjson.dumps(record)[1:-1]


def dump(record: dict) -> bytes:
    """One JSON Lines record: UTF-8, Arabic as itself, one line."""
    import orjson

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


class Output:
    suffix = ".jsonl"  # name of a file in -o DIR/: <input name><suffix>
    engine_form: str | None = None  # what the batch engine writes for it; None: the Python path only
    gathers = False  # written once at the end (a summary, a page) rather than chunk by chunk
    limit: int | None = None  # the run stops after this many items (a page's lines)
    resumable = True  # an interrupted run can go on from its partial output and manifest

    def describe(self) -> dict:
        """What shapes the output's bytes, for the resume manifest."""
        return {"output": type(self).__name__}

    def fields(self, fields: dict) -> bytes:
        """An item's own fields as the output carries them, as JSON members for the engine to
        splice in (nothing, for outputs that do not show them)."""
        return b""

    def sink(self, task, source: str, call) -> Sink:
        raise NotImplementedError

    def finish(self, data: bytes, totals) -> bytes:
        """The whole output of a gathering run, from its chunks' bytes and the run's totals."""
        return data


class Sink:
    """One chunk's output as it is built, item by item, where the chunk runs."""

    def __init__(self, task, source: str, call):
        self.task = task
        self.source = source
        self.call = call
        self.items = 0  # items read, errors included
        self.errors = 0
        self.first_error: tuple[str, int, str] | None = None
        self.parts: list[bytes] = []
        self.tally: Counter | None = None

    def error(self, line: int, reason: str, fields: dict | None = None) -> bool:
        """Records a bad item (with the input's own fields, when it has any); returns False when
        the run must stop here (--strict)."""
        self.items += 1
        self.errors += 1
        if self.first_error is None:
            self.first_error = (self.source, line, reason)
        if self.task.strict:
            return False
        self.add_error(line, reason, fields)
        return True

    def item(self, line: int, text: str, fields: dict | None) -> bool:
        """Runs the call on one item; `fields` are the input's own fields, None for plain text."""
        try:
            result = self.call(text)
        except Exception as e:  # a lone surrogate cannot reach the core
            return self.error(line, f"{type(e).__name__}: {e}", fields)
        self.items += 1
        self.add(line, text, fields, result)
        return True

    def texts(self, first_line: int, texts: list[str]) -> None:
        """Valid lines of plain text, numbered from first_line."""
        for number, text in enumerate(texts, first_line):
            if not self.item(number, text, None):
                return

    def add(self, line: int, text: str, fields: dict | None, result) -> None:
        raise NotImplementedError

    def add_error(self, line: int, reason: str, fields: dict | None) -> None:
        raise NotImplementedError



class _RecordSink(Sink):
    def add(self, line, text, fields, result):
        record = {"file": self.source, "line": line}
        if fields is None:
            record["text"] = text
        else:
            carry(record, fields)
        record[RESULT_KEY] = result
        self.parts.append(dump(record))

    def add_error(self, line, reason, fields):
        record = {"file": self.source, "line": line}
        if fields is not None:
            carry(record, fields)
        record[ERROR_KEY] = reason
        self.parts.append(dump(record))

    def texts(self, first_line, texts):
        # The usual case, kept to a loop with nothing in it but the work.
        import orjson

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
            self.items += done


class Records(Output):
    """JSON Lines: {"file", "line", <the input's fields, or "text">, "result"} per item, or
    {"file", "line", <the input's fields, when it has any>, "error"} in a bad item's place."""

    engine_form = "records"

    def fields(self, fields: dict) -> bytes:
        """An item's own fields as the record carries them, as JSON members (for the engine)."""
        return members(fields, _ADDED)

    def sink(self, task, source, call):
        return _RecordSink(task, source, call)


class _LineSink(Sink):
    def add(self, line, text, fields, result):
        shown = self.text(result, self.task.options).replace("\r", " ").replace("\n", " ")
        self.parts.append((shown + "\n").encode())

    def add_error(self, line, reason, fields):
        self.parts.append(f"error: {self.source}:{line}: {reason}\n".encode())


class Lines(Output):
    """--text: one readable line per item (newlines inside a result shown as spaces), or
    `error: FILE:LINE: REASON` in a bad item's place."""

    suffix = ".txt"
    engine_form = "readable"

    def __init__(self, text):
        self.text = text  # the command's formatter: (result, options) -> str

    def describe(self) -> dict:
        return {"output": "Lines", "text": self.text.__qualname__}

    def sink(self, task, source, call):
        sink = _LineSink(task, source, call)
        sink.text = self.text
        return sink


class _RowsSink(Sink):
    def __init__(self, task, source, call, rows: "Rows"):
        super().__init__(task, source, call)
        self.rows = rows
        self.tokenize = None

    def _record(self, line, text, fields):
        record = {"file": self.source, "line": line}
        if fields is not None:
            carry(record, self.rows.carried(fields), self.rows.added)
        elif text is not None and self.rows.table == "lines":
            record["text"] = text
        return record

    def add(self, line, text, fields, result):
        from lisanet_tools import tables

        if self.tokenize is None:
            from lisanet_tools.commands import profile_function

            self.tokenize = profile_function("tokenize", self.task.options.profile)
        record = self._record(line, text, fields)
        for row in tables.rows(self.rows.table, self.rows.function, text, result, mode=self.rows.mode,
                               profile=self.task.options.profile, tokenize=self.tokenize):
            self.parts.append(dump({**record, **row}))

    def add_error(self, line, reason, fields):
        record = self._record(line, None, fields)
        record[ERROR_KEY] = reason
        self.parts.append(dump(record))


class Rows(Output):
    """--table: the rows of a flat table (see lisanet_tools.tables), as JSON Lines while the run
    goes; a target named *.parquet or *.csv gets them as Parquet or CSV when the run has ended
    well, so that an interrupted run can still be resumed from its rows."""

    engine_form = "rows"

    def __init__(self, table: str, command: str, options, input_format: str, field: str, column: str | None,
                 target: str | None):
        from lisanet_tools import tables
        from lisanet_tools.commands import FUNCTIONS

        self.table = table
        self.function = FUNCTIONS[command]
        self.mode = options.mode
        offered = tables.tables_of(self.function, self.mode, options.fields)
        if table not in offered:
            raise ValueError(f"--table {table}: {command} gives no such table; it gives {', '.join(offered)}"
                             + (" (--fields shapes records only)" if options.fields is not None else ""))
        # The text itself is a row of the lines table; rows of the other tables point into it.
        self.text_field = None
        if table != "lines":
            from lisanet_tools.chunks import COLUMN_FORMATS

            self.text_field = column if input_format in COLUMN_FORMATS else field
        names = [name for name, _ in tables.columns(table, self.function, self.mode)]
        self.added = (*names, ERROR_KEY)
        self.file_kind = tables.file_kind(target)
        tables.require(self.file_kind)

    def describe(self) -> dict:
        return {"output": "Rows", "table": self.table, "file": self.file_kind}

    def carried(self, fields: dict) -> dict:
        if self.text_field is None or self.text_field not in fields:
            return fields
        return {k: v for k, v in fields.items() if k != self.text_field}

    def fields(self, fields: dict) -> bytes:
        return members(self.carried(fields), self.added)

    def sink(self, task, source, call):
        return _RowsSink(task, source, call, self)

    def convert(self, rows_path: str, path: str) -> None:
        """Writes the rows of rows_path (JSON Lines) to path as the target's kind of file."""
        from lisanet_tools import tables

        tables.convert(rows_path, path, self.file_kind, self.table, self.function, self.mode)
