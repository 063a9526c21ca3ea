"""The `stats` output: what each text counts for, and the corpus summary as a readable table or
as one JSON object."""
from __future__ import annotations

from collections import Counter

from lisanet_tools.formats import Output, Sink

SCRIPTS = ("arabic", "latin", "mixed", "unknown")
LANGUAGES = ("darija", "fr", "en", "es", "num", "punct", "other", "unknown")


def _share(part: int, whole: int) -> float:
    return round(100.0 * part / whole, 2) if whole else 0.0


def _ordered(counter, known) -> list[tuple[str, int]]:
    # Fixed labels first, in their usual order, then any others by count.
    rows = [(k, counter.get(k, 0)) for k in known]
    rows += sorted(((k, v) for k, v in counter.items() if k not in known), key=lambda kv: (-kv[1], kv[0]))
    return rows


def _named(tally: Counter, kind: str) -> Counter:
    # The counters of one kind ("script", "lang", "entity") are kept in the tally as "kind:name".
    prefix = kind + ":"
    return Counter({k[len(prefix):]: v for k, v in tally.items() if k.startswith(prefix)})


def summary(tally: Counter) -> dict:
    lines, tokens, words = tally["lines"], tally["tokens"], tally["words"]
    scripts, languages, entities = _named(tally, "script"), _named(tally, "lang"), _named(tally, "entity")
    return {
        "lines": lines,
        "errors": tally["errors"],
        "tokens": tokens,
        "scripts": {k: {"lines": v, "share": _share(v, lines)} for k, v in _ordered(scripts, SCRIPTS)},
        "languages": {k: {"tokens": v, "share": _share(v, tokens)} for k, v in _ordered(languages, LANGUAGES)},
        "entities": dict(sorted(entities.items(), key=lambda kv: (-kv[1], kv[0]))),
        "words": words,
        "unknown_words": tally["unknown_words"],
        "unknown_word_share": _share(tally["unknown_words"], words),
    }


def table(s: dict) -> str:
    out = [f"lines {s['lines']:,}   items with errors {s['errors']:,}   tokens {s['tokens']:,}", ""]
    out.append(f"{'script':<12}{'lines':>10}{'share':>9}")
    for name, row in s["scripts"].items():
        out.append(f"{name:<12}{row['lines']:>10,}{row['share']:>8.2f}%")
    out.append("")
    out.append(f"{'language':<12}{'tokens':>10}{'share':>9}")
    for name, row in s["languages"].items():
        out.append(f"{name:<12}{row['tokens']:>10,}{row['share']:>8.2f}%")
    out.append("")
    out.append(f"{'entity':<12}{'count':>10}")
    for name, count in s["entities"].items():
        out.append(f"{name:<12}{count:>10,}")
    if not s["entities"]:
        out.append(f"{'(none)':<12}")
    out.append("")
    out.append(
        f"unknown words {s['unknown_words']:,} of {s['words']:,} words "
        f"(not punctuation or numbers): {s['unknown_word_share']:.2f}%"
    )
    return "\n".join(out) + "\n"


class _CountSink(Sink):
    def __init__(self, task, source, call):
        super().__init__(task, source, call)
        self.tally = Counter()

    def add(self, line, text, fields, result):
        script, tokens, entities = result
        tally = self.tally
        tally["lines"] += 1
        tally["script:" + script] += 1
        tally["tokens"] += len(tokens)
        for token in tokens:
            lang = token["lang"]
            tally["lang:" + lang] += 1
            if lang not in ("punct", "num"):
                tally["words"] += 1
                if lang == "unknown":
                    tally["unknown_words"] += 1
        for entity in entities:
            tally["entity:" + entity["entity_type"]] += 1

    def add_error(self, line, reason, fields):
        self.tally["errors"] += 1


class Summary(Output):
    """Counts scripts, languages, entities and unknown words; written once, at the end."""

    suffix = ""
    gathers = True

    def __init__(self, as_json: bool):
        self.as_json = as_json

    def describe(self) -> dict:
        return {"output": "Summary", "json": self.as_json}

    def sink(self, task, source, call):
        return _CountSink(task, source, call)

    def finish(self, data, totals):
        s = summary(totals.tally)
        if self.as_json:
            import orjson

            return orjson.dumps(s, option=orjson.OPT_INDENT_2) + b"\n"
        return table(s).encode()
