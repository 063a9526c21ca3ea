"""The command table: each subcommand of `lisanet` is one record.

A record holds the subcommand's name, its help line and example, its own options, how it calls
lisanet for one text, how a result reads as one line of text, and what a run of it writes.
argparse (cli), the run loop, the Dask runner, the views and `stats` all read this table; no
other module knows a subcommand by name.

From argv to output: cli checks argv once and turns it into a Task; wherever a chunk runs, the
Task's command turns its options into a plain function of one text with `call(options)`.
"""
from __future__ import annotations

import functools
from dataclasses import dataclass, replace
from typing import Any, Callable

import lisanet

# The switches of run_ner, in the order its config names them; each is a --flag of `ner`.
NER_SWITCHES = (
    "disable_lexicon",
    "disable_morphology",
    "disable_semantic",
    "disable_temporal",
    "disable_ner_triggers",
)


# Every entity type run_ner can give: the semantic labels that seed entities, then the named ones.
ENTITY_LABELS = (
    "URL", "TIME", "DATE", "MONEY", "PHONE", "EMAIL", "MEASURE", "DECIMAL", "ORDINAL", "PERCENT",
    "ADDRESS", "CARDINAL", "FRACTION", "PERSON", "LOC", "ORG", "FACILITY", "EVENT", "MISC",
)


@dataclass(frozen=True)
class Options:
    """A subcommand's own options, as its call needs them. The names are argparse's dests, so
    that the parsed command line maps onto them one to one; None keeps the function's default."""

    labels: tuple[str, ...] | None = None  # ner: keep only these entity types
    switches: tuple[str, ...] = ()  # ner: the NER_SWITCHES turned on, in that order
    mode: str | None = None  # analyze: the result's shape; render: "ner" or "codeswitch"
    fields: tuple[str, ...] | None = None  # analyze: only these keys per token
    tokens: bool = True  # ner: False leaves the per-token list out of each result (--no-tokens)
    profile: str = "chat"  # the profile every call runs in: "chat" or "reference"


@dataclass(frozen=True)
class Task:
    """One run's work as every worker gets it: small and picklable, so that only raw lines
    travel to a worker and only finished output comes back."""

    command: str  # a name in COMMANDS
    options: Options = Options()
    output: Any = None  # the formats.Output object that writes the results
    input_format: str = "text"  # "text", "jsonl", "csv" or "tsv"
    field: str = "text"  # jsonl: the field holding the text
    column: str | None = None  # csv/tsv: the column holding the text
    strict: bool = False  # stop at the first bad item
    threads: int | None = None  # the batch engine's threads; None: the Dask worker's, or the cores
    engine: bool = True  # run chunks through the batch engine; False: the Python path it is tested against

    def call(self) -> Callable[[str], Any]:
        return COMMANDS[self.command].call(self.options)


def arg(*flags: str, **settings) -> tuple[tuple[str, ...], dict]:
    """One option of a subcommand, as argparse's add_argument takes it."""
    return flags, settings


@dataclass(frozen=True)
class Command:
    name: str
    summary: str  # the help line
    example: str  # shown under the subcommand's --help
    call: Callable[[Options], Callable[[str], Any]]  # options -> function of one text
    text: Callable[[Any, Options], str] | None = None  # one readable line for a result (--text)
    arguments: tuple = ()  # the subcommand's own options, from arg()
    output: Callable[[Any], Any] | None = None  # parsed args -> its Output; None: records or --text lines
    records: bool = True  # one record per item; False: the run gathers into one output

    def task(self, args, input_format: str) -> Task:
        """The Task of a parsed command line: this subcommand, its options and its output.
        Raises ValueError on an option value that lisanet does not know."""
        options = options_of(args)
        check_options(self.name, options, lambda name: "--" + name)
        if self.output is not None:
            output = self.output(args)
        elif getattr(args, "table", None) is not None:
            from lisanet_tools.formats import Rows

            if args.text:
                raise ValueError("--text and --table are two different outputs: give one of them")
            options = replace(options, tokens=True)  # --no-tokens shapes records; rows need the tokens
            output = Rows(args.table, self.name, options, input_format, args.field or "text", args.column,
                          args.output)
        else:
            from lisanet_tools.formats import Lines, Records

            output = Lines(self.text) if args.text else Records()
        return Task(self.name, options, output, input_format, args.field or "text", args.column, args.strict)


def _names(value: str) -> tuple[str, ...]:
    return tuple(name.strip() for name in value.split(",") if name.strip())


def _at_least_one(value: str) -> int:
    import argparse

    n = int(value)
    if n < 1:
        raise argparse.ArgumentTypeError("must be at least 1")
    return n


def _count(value: str) -> int:
    import argparse

    n = int(value)
    if n < 0:
        raise argparse.ArgumentTypeError("must be 0 (all) or more")
    return n


ANALYZE_MODES = ("full", "compact", "codeswitch", "ner")


def check_options(command: str, options: Options, flag=lambda name: name) -> None:
    """Refuses names that lisanet does not know: it would ignore them, and a typo would cost a
    whole run. `flag(name)` is how the message names the option (--labels on the command line)."""
    for name, what, given, known in (("labels", "entity type", options.labels, ENTITY_LABELS),
                                     ("fields", "field", options.fields, ANALYZE_FIELDS)):
        unknown = [n for n in given or () if n not in known]
        if unknown:
            plural = "s" if len(unknown) > 1 else ""
            raise ValueError(f"unknown {what}{plural} {', '.join(map(repr, unknown))} in {flag(name)}; "
                             f"the {what}s are: {', '.join(known)}")
    if command == "analyze" and options.mode is not None and options.mode not in ANALYZE_MODES:
        raise ValueError(f"unknown mode {options.mode!r} in {flag('mode')}; the modes are: {', '.join(ANALYZE_MODES)}")


def options_of(args) -> Options:
    """The Options of a parsed command line; a subcommand without an option leaves its default."""
    switches = getattr(args, "switches", None) or ()
    return Options(
        labels=getattr(args, "labels", None),
        switches=tuple(s for s in NER_SWITCHES if s in switches),
        mode=getattr(args, "mode", None),
        fields=getattr(args, "fields", None),
        tokens=getattr(args, "tokens", True),
        profile=getattr(args, "profile", None) or "chat",
    )


# Calls: options -> a function of one text.


# The module function each subcommand calls (stats and render call several).
FUNCTIONS = {
    "detect-script": "detect_script",
    "normalize-arabic": "normalize_arabic",
    "arabizi": "arabizi_to_arabic",
    "normalize": "normalize",
    "tokenize": "tokenize",
    "lookup": "lookup",
    "codeswitch": "run_codeswitch",
    "ner": "run_ner",
    "analyze": "analyze",
}


def profile_function(name: str, profile: str):
    """lisanet's function in the reference profile (exactly lisanet's), lisanet_tools' in the
    chat profile."""
    if profile == "reference":
        return getattr(lisanet, name)
    from lisanet_tools import _native

    return functools.partial(getattr(_native, name), profile=profile)


def _function(name: str):
    return lambda options: profile_function(name, options.profile)


def _ner(options: Options):
    run_ner = profile_function("run_ner", options.profile)
    labels = list(options.labels) if options.labels is not None else None
    config = dict.fromkeys(options.switches, True) or None
    if labels is not None or config is not None:
        run_ner = functools.partial(run_ner, labels=labels, config=config)
    if not options.tokens:
        return lambda text: _without_tokens(run_ner(text))
    return run_ner


def _without_tokens(result: dict) -> dict:
    del result["tokens"]
    return result


def _analyze(options: Options):
    analyze = profile_function("analyze", options.profile)
    mode = options.mode
    fields = list(options.fields) if options.fields is not None else None
    if mode is None and fields is None:
        return analyze
    return functools.partial(analyze, mode=mode, fields=fields)


def _stats(options: Options):
    # What `stats` counts for one text: its script, its tokens' languages and its entities.
    script = COMMANDS["detect-script"].call(options)
    codeswitch = COMMANDS["codeswitch"].call(options)
    ner = COMMANDS["ner"].call(replace(options, tokens=True))
    return lambda text: (script(text), codeswitch(text)["tokens"], ner(text)["entities"])


def _render(options: Options):
    # The page of --mode ner shows run_ner's entities, of --mode codeswitch the language spans.
    return COMMANDS[options.mode].call(replace(options, mode=None))


# Readable lines: a result (and the options that shaped it) -> one line.


def _as_is(result, options) -> str:
    return result


def _normalized(result, options) -> str:
    return f"{result['normalized']}   ({result['script']}, {result['method']})"


def _tokens(result, options) -> str:
    return " | ".join(t["text"] for t in result)


def _lookup(result, options) -> str:
    readings = [
        f"{e['lang']}{'=' + e['latin_word'] if e['latin_word'] else ''} ({e['category']})"
        for e in result["entries"]
    ]
    stem = result["stem"]
    via = f" via {stem['matched_stem']}" if stem else ""
    return (", ".join(readings) + via) if readings else "(unknown)"


def _spans(result, options) -> str:
    return "  ".join(f"[{s['lang']}] {s['text']}" for s in result["spans"])


def _entities(result, options) -> str:
    found = [f"[{e['entity_type']}: {e['text']}]" for e in result["entities"]]
    return "  ".join(found) if found else "(no entities)"


# The keys of analyze's full per-token record.
FULL_RECORD = frozenset(("token", "index", "char_offset", "entries", "stem", "semantic", "confidence"))
# The names analyze(fields=...) knows; it ignores any other.
ANALYZE_FIELDS = ("token", "index", "char_offset", "entries", "stem", "semantic", "category", "confidence",
                  "lang", "latin")


def _value(value) -> str:
    if value is None:
        return "-"
    if isinstance(value, (list, dict)):
        import orjson

        return orjson.dumps(value).decode()
    return str(value)


def _analysis(result, options) -> str:
    mode = options.mode
    if mode == "codeswitch":
        return _spans(result, options)
    if mode == "ner":
        return _entities(result, options)
    fields = options.fields
    full = mode != "compact" and (fields is None or {f for f in fields if f in ANALYZE_FIELDS} == FULL_RECORD)
    parts = []
    for item in result:
        if full:  # the token, its first reading's language and its semantic label
            first = item["entries"][0]["lang"] if item["entries"] else None
            values = [item["token"], first, item["semantic"]]
        else:  # compact, or the requested fields in their order
            values = [v for k, v in item.items() if k != "index"]
        parts.append("/".join(_value(v) for v in values))
    return "  ".join(parts)


# The options that more than one subcommand has.
TEXT = arg("--text", action="store_true", help="readable lines instead of JSON")
TABLE = arg("--table", choices=("entities", "tokens", "spans", "lines"), default=None,
            help="a flat table instead of records: one row per entity, token, language span or line "
                 "(-o x.parquet or x.csv writes Parquet or CSV; see the README for the columns)")
NO_TOKENS = arg("--no-tokens", action="store_false", dest="tokens",
                help="leave the per-token list (mostly \"ner_tag\": null) out of each record")
# The options that shape how the command writes results, not what a call computes.
WRITING_OPTIONS = (TEXT, TABLE, NO_TOKENS)
SWITCH_HELP = {
    "disable_lexicon": "no lexicon lookup",
    "disable_morphology": "direct lexicon lookup only, no clitic stripping",
    "disable_semantic": "no semantic labels (dates, money, phones, ...), so no entities seeded from them",
    "disable_temporal": "drop the TIME and DATE labels",
    "disable_ner_triggers": "skip the trigger-word and gazetteer stages",
}


def _summary_output(args):
    from lisanet_tools.stats import Summary

    return Summary(as_json=args.json)


def _page_output(args):
    from lisanet_tools.views import Page

    return Page(mode=args.mode, title=args.title, limit=args.limit or None)


def _table(*commands: Command) -> dict[str, Command]:
    return {c.name: c for c in commands}


COMMANDS = _table(
    Command("detect-script", "script of each line: arabic, latin, mixed or unknown",
            "lisanet detect-script chat.txt --text",
            call=_function("detect_script"), text=_as_is, arguments=(TEXT, TABLE)),
    Command("normalize-arabic", "normalize Arabic spelling (alef forms, marks, tatweel, repeats)",
            "lisanet normalize-arabic comments.jsonl --field body -o clean.jsonl",
            call=_function("normalize_arabic"), text=_as_is, arguments=(TEXT, TABLE)),
    Command("arabizi", "convert Arabizi (3la, wach, 7ta) to Arabic script",
            "echo 'wach nta mzyan?' | lisanet arabizi - --text",
            call=_function("arabizi_to_arabic"), text=_as_is, arguments=(TEXT, TABLE)),
    Command("normalize", "detect the script and normalize accordingly",
            "lisanet normalize 'logs/*.txt.gz' -o out/",
            call=_function("normalize"), text=_normalized, arguments=(TEXT, TABLE)),
    Command("tokenize", "tokens with character offsets", "lisanet tokenize chat.txt --text",
            call=_function("tokenize"), text=_tokens, arguments=(TEXT, TABLE)),
    Command("lookup", "lexicon readings of each line's word", "lisanet lookup words.txt --text",
            call=_function("lookup"), text=_lookup, arguments=(TEXT, TABLE)),
    Command("codeswitch", "language of every token, language spans and shares",
            "lisanet codeswitch tickets.csv --column message --workers 4 -o spans.jsonl",
            call=_function("run_codeswitch"), text=_spans, arguments=(TEXT, TABLE)),
    Command("ner", "named and semantic entities",
            "lisanet ner chat.txt --labels PERSON,LOC --disable-temporal -o entities.jsonl",
            call=_ner, text=_entities, arguments=(
                TEXT,
                TABLE,
                NO_TOKENS,
                arg("--labels", type=_names, metavar="L1,L2",
                    help="keep only these entity types, e.g. PERSON,LOC,DATE"),
                *(arg("--" + s.replace("_", "-"), action="append_const", const=s, dest="switches",
                      help=SWITCH_HELP[s]) for s in NER_SWITCHES),
            )),
    Command("analyze", "per-token analysis, or the code-switch or entity result",
            "lisanet analyze chat.txt --mode compact --text",
            call=_analyze, text=_analysis, arguments=(
                TEXT,
                TABLE,
                arg("--mode", choices=ANALYZE_MODES, help="full (default), compact, codeswitch or ner"),
                arg("--fields", type=_names, metavar="F1,F2",
                    help="full mode: only these keys per token, e.g. token,lang,semantic"),
            )),
    Command("stats", "corpus summary: lines, scripts, language shares, entities, unknown words",
            "lisanet stats 'corpus/*.jsonl' --field text --json",
            call=_stats, records=False, output=_summary_output, arguments=(
                arg("--json", action="store_true", help="one JSON object instead of the table"),
            )),
    Command("render", "HTML page of entities or language spans (right-to-left Arabic lines)",
            "lisanet render chat.txt --mode ner -o chat.html",
            call=_render, records=False, output=_page_output, arguments=(
                arg("--mode", choices=("ner", "codeswitch"), default="ner"),
                arg("--limit", type=_count, default=1000, metavar="N",
                    help="show at most N items (default 1000; 0: all)"),
                arg("--title", default=None, help="page title"),
            )),
)

# The subcommands that give one record per item (the ones run_bag can map over a bag).
RECORD_COMMANDS = tuple(name for name, c in COMMANDS.items() if c.records)
