"""What each subcommand does to one text: the lisanet call and its readable one-line form.

A `Job` is small and picklable: worker processes and Dask workers get it once per chunk and build
the call from it, so only raw lines travel to them and only serialised bytes come back.
"""
from __future__ import annotations

from dataclasses import dataclass

import lisanet

# The switches of run_ner, in the order its config names them; each is a --flag of `ner`.
NER_SWITCHES = (
    "disable_lexicon",
    "disable_morphology",
    "disable_semantic",
    "disable_temporal",
    "disable_ner_triggers",
)


@dataclass(frozen=True)
class Job:
    """One run's work: the subcommand and its options, the input shape and the output style."""

    command: str  # subcommand name, e.g. "ner"
    labels: tuple[str, ...] | None = None  # ner: keep only these entity types
    switches: tuple[str, ...] = ()  # ner: the NER_SWITCHES turned on
    mode: str | None = None  # analyze
    fields: tuple[str, ...] | None = None  # analyze
    input_format: str = "text"  # "text", "jsonl", "csv" or "tsv"
    field: str = "text"  # jsonl: the field holding the text
    column: str | None = None  # csv/tsv: the column holding the text
    output: str = "json"  # "json" (JSON Lines), "text" (readable) or "stats" (counters)
    strict: bool = False  # stop at the first bad item


# The subcommands whose call takes the text alone, and the function each one calls.
PLAIN_CALLS = {
    "detect-script": "detect_script",
    "normalize-arabic": "normalize_arabic",
    "arabizi": "arabizi_to_arabic",
    "normalize": "normalize",
    "tokenize": "tokenize",
    "lookup": "lookup",
    "codeswitch": "run_codeswitch",
    "render-codeswitch": "run_codeswitch",
}


def make_call(job: Job):
    """Returns a one-argument function text -> result for the job's subcommand."""
    c = job.command
    if c in PLAIN_CALLS:
        return getattr(lisanet, PLAIN_CALLS[c])
    if c in ("ner", "render-ner"):
        labels = list(job.labels) if job.labels is not None else None
        config = {name: True for name in job.switches} or None
        if labels is None and config is None:
            return lisanet.run_ner
        return lambda text: lisanet.run_ner(text, labels, config)
    if c == "analyze":
        mode = job.mode
        fields = list(job.fields) if job.fields is not None else None
        if mode is None and fields is None:
            return lisanet.analyze
        return lambda text: lisanet.analyze(text, mode, fields)
    raise ValueError(f"unknown command {c!r}")


def _tokens(tokens) -> str:
    return " | ".join(t["text"] for t in tokens)


def _entities(result) -> str:
    found = [f"[{e['entity_type']}: {e['text']}]" for e in result["entities"]]
    return "  ".join(found) if found else "(no entities)"


def _spans(result) -> str:
    return "  ".join(f"[{s['lang']}] {s['text']}" for s in result["spans"])


def _lookup(result) -> str:
    readings = [
        f"{e['lang']}{'=' + e['latin_word'] if e['latin_word'] else ''} ({e['category']})"
        for e in result["entries"]
    ]
    stem = result["stem"]
    via = f" via {stem['matched_stem']}" if stem else ""
    return (", ".join(readings) + via) if readings else "(unknown)"


def _value(value) -> str:
    if value is None:
        return "-"
    if isinstance(value, (list, dict)):
        import orjson

        return orjson.dumps(value).decode()
    return str(value)


def _analysis(result) -> str:
    if isinstance(result, dict):  # mode codeswitch or ner
        return _spans(result) if "spans" in result else _entities(result)
    parts = []
    for item in result:
        if "entries" in item and "confidence" in item and "char_offset" in item and len(item) == 7:
            # the full record: the token, its first reading's language and its semantic label
            first = item["entries"][0]["lang"] if item["entries"] else None
            values = [item["token"], first, item["semantic"]]
        else:  # compact, or the requested fields in their order
            values = [v for k, v in item.items() if k != "index"]
        parts.append("/".join(_value(v) for v in values))
    return "  ".join(parts)


def _normalized(result) -> str:
    return f"{result['normalized']}   ({result['script']}, {result['method']})"


def format_text(command: str, result) -> str:
    """One readable line for a result (newlines inside results are shown as spaces)."""
    if isinstance(result, str):
        line = result
    elif command == "normalize":
        line = _normalized(result)
    elif command == "tokenize":
        line = _tokens(result)
    elif command == "lookup":
        line = _lookup(result)
    elif command == "codeswitch":
        line = _spans(result)
    elif command == "ner":
        line = _entities(result)
    else:
        line = _analysis(result)
    return line.replace("\r", " ").replace("\n", " ")
