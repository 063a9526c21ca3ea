"""Flat tables: one row per entity, token, language span or line, for data teams.

Every table names things the same way:

- ``file``, ``line``: where the item came from; then the input's own fields (an id, ...);
- ``text``: the row's own text (the entity, the token, the span; in ``lines``, the line itself);
- ``start``, ``end``: code-point offsets of that text in the line (end excluded);
- ``entity``, ``token``, ``span``: the row's position within its line, from 0;
- ``token_start``, ``token_end``: the tokens an entity or span covers (end excluded), positions
  that the ``token`` column of the tokens table uses too;
- ``label``: an entity type (or a token's entity tag); ``lang``: a language;
- ``error``: set on the one row a bad item gives, whose other columns are then empty.

The batch engine writes these rows in C++; `rows` below is the same table computed from the
Python values the functions return, which is what the engine is tested against.
"""
from __future__ import annotations

import os

TABLES = ("entities", "tokens", "spans", "lines")
UNIT_TABLES = ("entities", "tokens", "spans")

LANGS = ("darija", "fr", "en", "es", "num", "punct", "other", "unknown")


def _kind(function: str, mode: str | None) -> str:
    """What a call's result is: "entities", "codeswitch", "words" (analyze's per-token list),
    "compact", or the function's own name."""
    if function == "run_ner":
        return "entities"
    if function == "run_codeswitch":
        return "codeswitch"
    if function == "analyze":
        if mode == "ner":
            return "entities"
        if mode == "codeswitch":
            return "codeswitch"
        return "compact" if mode == "compact" else "words"
    return function


def default_table(function: str, mode: str | None = None) -> str:
    """entities for run_ner, spans for run_codeswitch, tokens for tokenize and analyze, lines
    otherwise (analyze's ner and codeswitch modes as run_ner and run_codeswitch)."""
    kind = _kind(function, mode)
    if kind == "entities":
        return "entities"
    if kind == "codeswitch":
        return "spans"
    if kind in ("tokenize", "words", "compact"):
        return "tokens"
    return "lines"


def tables_of(function: str, mode: str | None = None, fields=None) -> tuple[str, ...]:
    """The tables a call's results give."""
    kind = _kind(function, mode)
    if kind == "entities":
        return ("entities", "tokens", "lines")
    if kind == "codeswitch":
        return ("spans", "tokens", "lines")
    if kind == "tokenize" or kind == "compact" or (kind == "words" and fields is None):
        return ("tokens", "lines")
    return ("lines",)


# Column names and types (pyarrow type names) of each table, after file, line and the input's
# fields (for plain text, "text" in the lines table); "error" comes last in every table.
def columns(table: str, function: str, mode: str | None = None) -> list[tuple[str, str]]:
    kind = _kind(function, mode)
    if table == "entities":
        return [("entity", "int64"), ("text", "string"), ("label", "string"), ("start", "int64"),
                ("end", "int64"), ("token_start", "int64"), ("token_end", "int64"),
                ("confidence", "float64")]
    if table == "spans":
        return [("span", "int64"), ("text", "string"), ("lang", "string"), ("start", "int64"),
                ("end", "int64"), ("token_start", "int64"), ("token_end", "int64")]
    if table == "tokens":
        head = [("token", "int64"), ("text", "string"), ("start", "int64"), ("end", "int64")]
        if kind == "tokenize":
            return head + [("is_punct", "bool")]
        if kind == "entities":
            return head + [("label", "string")]
        if kind == "codeswitch":
            return head + [("lang", "string"), ("latin", "string"), ("confidence", "float64")]
        if kind == "compact":
            return head + [("lang", "string")]
        return head + _READING
    # lines: the line's text comes with the input's fields
    if kind == "detect_script":
        return [("script", "string")]
    if kind == "normalize_arabic":
        return [("normalized", "string")]
    if kind == "arabizi_to_arabic":
        return [("arabic", "string")]
    if kind == "normalize":
        return [("normalized", "string"), ("script", "string"), ("method", "string")]
    if kind == "lookup":
        return _READING
    if kind == "codeswitch":
        return [("tokens", "int64"), ("spans", "int64")] + [(lang, "float64") for lang in LANGS]
    if kind == "entities":
        return [("tokens", "int64"), ("entities", "int64")]
    return [("tokens", "int64")]


# A word's first reading, as lookup's lines and analyze's tokens show it.
_READING = [("lang", "string"), ("latin", "string"), ("category", "string"), ("stem", "string"),
            ("semantic", "string"), ("confidence", "float64")]


def _reading(word: dict) -> dict:
    first = word["entries"][0] if word["entries"] else None
    return {
        "lang": first["lang"] if first else None,
        "latin": first["latin_word"] if first else None,
        "category": first["category"] if first else None,
        "stem": word["stem"]["matched_stem"] if word["stem"] else None,
        "semantic": word["semantic"],
        "confidence": word["confidence"],
    }


def rows(table: str, function: str, text: str, result, *, mode: str | None = None,
         profile: str = "chat", tokenize=None) -> list[dict]:
    """The table's rows for one item (without file, line and the input's fields), from the value
    the function returned in `profile` for `text`. `tokenize` is that profile's tokenize, which
    locates the tokens of run_ner and run_codeswitch in the text: in the chat profile they are the
    text's own tokens one for one (a token read as Arabizi carries its Arabic reading at the place
    of the word it reads); in the reference profile only when their texts are those tokens' texts
    (a line read as Arabizi has the tokens of its conversion, which stand nowhere in the line)."""
    kind = _kind(function, mode)
    if table == "entities":
        return [
            {"entity": i, "text": e["text"], "label": e["entity_type"], "start": e["start"],
             "end": e["end"],
             "token_start": e["token_indices"][0] if e["token_indices"] else None,
             "token_end": e["token_indices"][-1] + 1 if e["token_indices"] else None,
             "confidence": e["confidence"]}
            for i, e in enumerate(result["entities"])
        ]
    if table == "spans":
        out, next_token, tokens = [], 0, result["tokens"]
        for i, s in enumerate(result["spans"]):
            first = next_token
            while next_token < len(tokens) and tokens[next_token]["lang"] == s["lang"]:
                next_token += 1
            out.append({"span": i, "text": s["text"], "lang": s["lang"], "start": s["start"],
                        "end": s["end"], "token_start": first, "token_end": next_token})
        return out
    if table == "tokens":
        if kind == "tokenize":
            return [{"token": i, "text": t["text"], "start": t["char_offset"],
                     "end": t["char_offset"] + len(t["text"]), "is_punct": t["is_punct"]}
                    for i, t in enumerate(result)]
        if kind in ("entities", "codeswitch"):
            own = tokenize(text)
            tokens = result["tokens"]
            located = len(own) == len(tokens) and (
                profile == "chat" or all(a["text"] == b["token"] for a, b in zip(own, tokens)))
            out = []
            for t, o in zip(tokens, own if located else [None] * len(tokens)):
                row = {"token": t["index"], "text": t["token"],
                       "start": o["char_offset"] if o else None,
                       "end": o["char_offset"] + len(o["text"]) if o else None}
                if kind == "entities":
                    row["label"] = t["ner_tag"]
                else:
                    row.update(lang=t["lang"], latin=t["latin"], confidence=t["confidence"])
                out.append(row)
            return out
        if kind == "compact":
            own = tokenize(text)
            return [{"token": w["index"], "text": w["token"], "start": o["char_offset"],
                     "end": o["char_offset"] + len(w["token"]), "lang": w["lang"]}
                    for w, o in zip(result, own)]
        return [{"token": w["index"], "text": w["token"], "start": w["char_offset"],
                 "end": w["char_offset"] + len(w["token"]), **_reading(w)} for w in result]
    # lines
    row: dict = {}
    if kind == "detect_script":
        row["script"] = result
    elif kind == "normalize_arabic":
        row["normalized"] = result
    elif kind == "arabizi_to_arabic":
        row["arabic"] = result
    elif kind == "normalize":
        row.update(normalized=result["normalized"], script=result["script"], method=result["method"])
    elif kind == "lookup":
        row.update(_reading(result))
    elif kind == "codeswitch":
        row.update(tokens=len(result["tokens"]), spans=len(result["spans"]), **result["stats"])
    elif kind == "entities":
        row.update(tokens=len(result["tokens"]), entities=len(result["entities"]))
    else:
        row["tokens"] = len(result)
    return [row]


# Writing a table's rows as a file of its own kind. The run writes JSON Lines rows (the partial
# file it can resume from); a target named *.parquet or *.csv gets them converted once the run has
# ended well.

def file_kind(target: str | None) -> str:
    """"parquet", "csv" or "jsonl", by the target's extension."""
    if target:
        lowered = target.lower()
        if lowered.endswith(".parquet"):
            return "parquet"
        if lowered.endswith(".csv"):
            return "csv"
    return "jsonl"


def require(kind: str) -> None:
    """Refuses a Parquet target before anything runs when pyarrow is missing."""
    if kind == "parquet":
        try:
            import pyarrow.json  # noqa: F401
            import pyarrow.parquet  # noqa: F401
        except ImportError:
            from lisanet_tools.errors import UsageError

            raise UsageError("-o *.parquet needs pyarrow: pip install 'lisanet[parquet]'") from None


_BLOCK_BYTES = 1 << 24  # rows are read back in blocks of about this size


def _blocks(path: str):
    # Whole lines of the rows file, a block at a time.
    with open(path, "rb") as f:
        rest = b""
        while True:
            block = f.read(_BLOCK_BYTES)
            if not block:
                break
            block = rest + block
            cut = block.rfind(b"\n") + 1
            rest = block[cut:]
            if cut:
                yield block[:cut]
        if rest.strip():
            yield rest


def convert(rows_path: str, path: str, kind: str, table: str, function: str, mode: str | None) -> None:
    """Writes the JSON Lines rows of rows_path to path as Parquet or CSV. The columns are file,
    line, the input's fields in the order they first appear, the table's own columns, and error;
    an input field's Parquet type is the one all its values share (an int and a float: a float).
    Raises pyarrow.ArrowInvalid when they share none (a number in one row, a list in another)."""
    own = [("file", "string"), ("line", "int64"), *columns(table, function, mode), ("error", "string")]
    if kind == "parquet":
        _parquet(rows_path, path, own)
    elif kind == "csv":
        _csv(rows_path, path, own)
    else:
        raise ValueError(f"no conversion to {kind}")


def _parquet(rows_path: str, path: str, own) -> None:
    import io

    import pyarrow as pa
    import pyarrow.json as pj
    import pyarrow.parquet as pq

    known = pa.schema([(name, pa.type_for_alias(kind)) for name, kind in own])
    options = pj.ParseOptions(explicit_schema=known, unexpected_field_behavior="infer")
    read = pj.ReadOptions(use_threads=False, block_size=_BLOCK_BYTES)
    # First pass: the input's fields and the types their values share.
    inferred = []
    for block in _blocks(rows_path):
        found = pj.read_json(io.BytesIO(block), read_options=read, parse_options=options).schema
        inferred.append(pa.schema([f for f in found if f.name not in known.names]))
    extra = pa.unify_schemas(inferred, promote_options="permissive") if inferred else pa.schema([])
    extra = pa.schema([f.with_type(pa.string()) if pa.types.is_null(f.type) else f for f in extra])
    order = [known.field("file"), known.field("line"), *extra, *[known.field(n) for n, _ in own[2:]]]
    schema = pa.schema(order)
    options = pj.ParseOptions(explicit_schema=schema, unexpected_field_behavior="error")
    with pq.ParquetWriter(path, schema) as writer:
        for block in _blocks(rows_path):
            part = pj.read_json(io.BytesIO(block), read_options=read, parse_options=options)
            writer.write_table(part.select(schema.names))
        if not os.path.getsize(rows_path):
            writer.write_table(schema.empty_table())


def _csv(rows_path: str, path: str, own) -> None:
    import csv

    import orjson

    names: dict[str, None] = {}
    for block in _blocks(rows_path):
        for line in block.splitlines():
            names.update(dict.fromkeys(orjson.loads(line)))
    own_names = [name for name, _ in own]
    header = own_names[:2] + [n for n in names if n not in own_names] + own_names[2:]
    with open(path, "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(header)
        for block in _blocks(rows_path):
            for line in block.splitlines():
                row = orjson.loads(line)
                writer.writerow([_cell(row.get(name)) for name in header])


def _cell(value) -> str:
    if value is None:
        return ""
    if value is True:
        return "true"
    if value is False:
        return "false"
    if isinstance(value, (list, dict)):
        import orjson

        return orjson.dumps(value).decode()
    return str(value)
