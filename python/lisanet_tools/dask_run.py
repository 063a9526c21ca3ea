"""Runs a subcommand's call over a dask.bag, partition by partition, on any Dask cluster.

    import dask.bag as db
    from lisanet_tools import run_bag
    texts = db.read_text("s3://corpus/chat-*.txt", blocksize="64MB").map(str.rstrip)
    run_bag(texts, "ner", labels=["PERSON", "LOC"]).map(orjson.dumps).to_textfiles("out/*.jsonl")

Each worker process imports lisanet once (the module is cached) and builds its tables on its
first partition; partitions keep their order and each maps to one output partition.
"""
from __future__ import annotations

from lisanet_tools.commands import COMMANDS, NER_SWITCHES, RECORD_COMMANDS, Options, check_options
from lisanet_tools.formats import ERROR_KEY, RESULT_KEY, carry


def _records(items, command: str, options: Options, field: str) -> list[dict]:
    call = COMMANDS[command].call(options)
    out = []
    for item in items:
        if isinstance(item, str):
            record, text = {"text": item}, item
        elif isinstance(item, dict):
            record, text = carry({}, item), item.get(field)
            if not isinstance(text, str):
                # Like the command's error records: the item's own fields, so it can be joined back.
                record[ERROR_KEY] = f"not a str or a dict with a str field {field!r}"
                out.append(record)
                continue
        else:
            out.append({ERROR_KEY: f"not a str or a dict with a str field {field!r}"})
            continue
        try:
            record[RESULT_KEY] = call(text)
        except Exception as e:  # a lone surrogate cannot reach the core
            record[ERROR_KEY] = f"{type(e).__name__}: {e}"
        out.append(record)
    return out


def run_bag(bag, command: str = "ner", *, labels=None, switches=(), mode=None, fields=None,
            field: str = "text", profile: str = "chat"):
    """Returns a bag with one record per item of `bag`, in order: for a str item
    {"text": item, "result": ...}; for a dict item its own fields plus "result" (the text is
    read from `field`; a field named "result" or "error" is kept as "input_result", as the
    command keeps it). A failing call, or a dict without a str `field`, gives the item's text or
    fields with "error": reason in place of "result"; any other item gives {"error": reason}.
    Unknown labels, fields, modes or switches raise ValueError before anything runs.

    command is a subcommand name of the `lisanet` command (e.g. "ner", "codeswitch", "analyze");
    labels and switches (names from NER_SWITCHES) apply to "ner", mode and fields to "analyze";
    profile is "chat" (the default) or "reference" (exactly lisanet's results).
    """
    if profile not in ("chat", "reference"):
        raise ValueError(f"profile must be 'chat' or 'reference', not {profile!r}")
    if command not in RECORD_COMMANDS:
        raise ValueError(f"command must be one of {', '.join(RECORD_COMMANDS)}, not {command!r}")
    unknown = set(switches) - set(NER_SWITCHES)
    if unknown:
        raise ValueError(f"unknown switches: {', '.join(sorted(unknown))}")
    options = Options(
        labels=tuple(labels) if labels is not None else None,
        switches=tuple(switches),
        mode=mode,
        fields=tuple(fields) if fields is not None else None,
        profile=profile,
    )
    check_options(command, options)
    return bag.map_partitions(_records, command, options, field)
