"""lisanet over many texts from Python: `pipe` yields results, `frame` gives a pandas table.

Both run the batch engine of `lisanet_tools._native`: texts go to it in batches, it runs the task
on several threads with the interpreter lock released and hands back the results as JSON, which
is what the task's function would have returned, value for value.

    from lisanet_tools import pipe, frame
    for result in pipe(lines, "run_ner", workers=4):
        ...
    entities = frame(df, "ner", column="message")      # one row per entity, df's index and columns
"""
from __future__ import annotations

import os
import orjson

from lisanet_tools import tables

# The task names pipe and frame take: the module's function names, and the command's names.
FUNCTIONS = ("detect_script", "normalize_arabic", "arabizi_to_arabic", "normalize", "tokenize", "lookup",
             "run_codeswitch", "run_ner", "analyze")
COMMAND_NAMES = {
    "detect-script": "detect_script",
    "normalize-arabic": "normalize_arabic",
    "arabizi": "arabizi_to_arabic",
    "codeswitch": "run_codeswitch",
    "ner": "run_ner",
}
# The options each function takes besides its text.
OPTIONS = {"run_ner": ("labels", "config"), "analyze": ("mode", "fields")}

BATCH_TEXTS = 2048  # texts per engine call: large enough to share out, small enough to stream
BATCH_BYTES = 1 << 19


def function_of(task: str) -> str:
    """The module function a task names: "run_ner" or the command's "ner"."""
    if not isinstance(task, str):
        raise TypeError(f"task must be a str, not {type(task).__name__}")
    function = COMMAND_NAMES.get(task, task)
    if function not in FUNCTIONS:
        names = ", ".join(FUNCTIONS + tuple(COMMAND_NAMES))
        raise ValueError(f"unknown task {task!r}; known: {names}")
    return function


def _check_options(function: str, options: dict) -> None:
    allowed = OPTIONS.get(function, ())
    unknown = [name for name in options if name not in allowed]
    if unknown:
        takes = f"takes {', '.join(allowed)}" if allowed else "takes no options"
        raise TypeError(f"{function} {takes}, not {', '.join(unknown)}")


def _workers(workers) -> int:
    if workers is None:
        return os.cpu_count() or 1
    if not isinstance(workers, int) or isinstance(workers, bool) or workers < 1:
        raise ValueError(f"workers must be a positive int or None, not {workers!r}")
    return workers


def make_engine(function: str, *, workers, profile: str, form: str, table: str | None = None, **options):
    from lisanet_tools import _native

    return _native.Engine(function, **options, profile=profile, threads=workers, form=form, table=table)


def _batches(texts):
    it = iter(texts)
    while True:
        batch = []
        size = 0
        for text in it:
            batch.append(text)
            size += len(text) if isinstance(text, str) else 0
            if len(batch) >= BATCH_TEXTS or size >= BATCH_BYTES:
                break
        if not batch:
            return
        yield batch


def pipe(texts, task: str, *, workers: int | None = None, profile: str = "chat", **options):
    """Yields, in order, what the task's function returns for each text of `texts` (any iterable
    of str), e.g. pipe(lines, "run_ner", labels=["PERSON"]) gives run_ner(line, ["PERSON"]) for
    every line. Texts are read a batch at a time, so memory stays bounded whatever the input;
    `workers` threads share each batch (default: the number of cores). A text the function
    refuses (not a str, a lone surrogate) raises the function's own error when its turn comes,
    after the results before it."""
    function = function_of(task)
    _check_options(function, options)
    engine = make_engine(function, workers=_workers(workers), profile=profile, form="values", **options)
    call = None
    loads = orjson.loads
    for batch in _batches(texts):
        try:
            data = engine.items(batch)[0]
        except (TypeError, UnicodeEncodeError):
            # One of the texts is refused: the function itself raises its error, in its place.
            if call is None:
                import lisanet_tools

                call = getattr(lisanet_tools, function)
            for text in batch:
                yield call(text, **options, profile=profile)
            continue
        for line in data.splitlines():
            yield loads(line)


def frame(data, task: str, *, column: str = "text", table: str | None = None, profile: str = "chat",
          workers: int | None = None, **options):
    """Runs the task over a text column and returns a pandas DataFrame with one row per entity,
    token, language span or line (`table`; by default entities for run_ner, spans for
    run_codeswitch, tokens for tokenize and analyze, lines otherwise). Each row keeps its input
    row's index and columns; the table's own columns follow (see lisanet_tools.tables), a name
    the input already uses getting the table's unit as a prefix (entity_text). `data` is a
    DataFrame (the text in `column`), a Series of texts (its own column), or a pyarrow Table. An input row whose
    text is not a str (None, NaN) gives one row with "error" set."""
    import pandas as pd

    function = function_of(task)
    _check_options(function, options)
    mode = options.get("mode")
    if table is None:
        table = tables.default_table(function, mode)
    if table not in tables.tables_of(function, mode, options.get("fields")):
        raise ValueError(f"{function} gives no {table!r} table; it gives "
                         f"{', '.join(tables.tables_of(function, mode, options.get('fields')))}")
    df, column = _as_frame(data, column, pd)
    texts = df[column]
    engine = make_engine(function, workers=_workers(workers), profile=profile, form="rows", table=table,
                         **options)
    positions: list[int] = []
    rows: list[dict] = []
    start = 0
    values = texts.tolist()
    while start < len(values):
        batch = values[start:start + BATCH_TEXTS]
        good = [v if isinstance(v, str) else None for v in batch]
        errors = [None if isinstance(v, str) else f"not a str but {type(v).__name__}" for v in batch]
        out = engine.items(good, first_line=start, errors=errors)[0]
        for raw in out.splitlines():
            row = orjson.loads(raw)
            positions.append(row.pop("line"))
            rows.append(row)
        start += len(batch)
    names = [name for name, _ in tables.columns(table, function, mode)]
    if any("error" in r for r in rows):
        names.append("error")
    unit = {"entities": "entity", "tokens": "token", "spans": "span", "lines": "line"}[table]
    out = df.iloc[positions].copy()
    for name, kind in [*tables.columns(table, function, mode), ("error", "string")]:
        if name not in names:
            continue
        shown = name if name not in df.columns else f"{unit}_{name}"
        column_values = [r.get(name) for r in rows]
        out[shown] = pd.array(column_values, dtype=_pandas_type(kind, column_values))
    return out


def _pandas_type(kind: str, values):
    if kind == "int64":
        return "Int64" if any(v is None for v in values) else "int64"
    if kind == "float64":
        return "Float64" if any(v is None for v in values) else "float64"
    if kind == "bool":
        return "boolean" if any(v is None for v in values) else "bool"
    return object


def _as_frame(data, column: str, pd):
    """The input as a DataFrame and the name of its text column: a Series is its own column,
    under its name (or `column` when it has none)."""
    if isinstance(data, pd.DataFrame):
        if column not in data.columns:
            raise KeyError(f"no column {column!r} in the DataFrame; it has {list(data.columns)!r}")
        return data, column
    if isinstance(data, pd.Series):
        name = data.name if data.name is not None else column
        return data.to_frame(name=name), name
    try:
        import pyarrow as pa
    except ImportError:
        pa = None
    if pa is not None and isinstance(data, pa.Table):
        return _as_frame(data.to_pandas(), column, pd)
    raise TypeError(f"frame takes a pandas DataFrame or Series or a pyarrow Table, not {type(data).__name__}")


__all__ = ["pipe", "frame"]
