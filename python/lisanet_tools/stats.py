"""The `stats` summary of a corpus: as a readable table, or as one JSON object."""
from __future__ import annotations

SCRIPTS = ("arabic", "latin", "mixed", "unknown")
LANGUAGES = ("darija", "fr", "en", "es", "num", "punct", "other", "unknown")


def _share(part: int, whole: int) -> float:
    return round(100.0 * part / whole, 2) if whole else 0.0


def _ordered(counter, known) -> list[tuple[str, int]]:
    # Fixed labels first, in their usual order, then any others by count.
    rows = [(k, counter.get(k, 0)) for k in known]
    rows += sorted(((k, v) for k, v in counter.items() if k not in known), key=lambda kv: (-kv[1], kv[0]))
    return rows


def summary(stats: dict) -> dict:
    lines, tokens, words = stats["lines"], stats["tokens"], stats["words"]
    return {
        "lines": lines,
        "errors": stats["errors"],
        "tokens": tokens,
        "scripts": {k: {"lines": v, "share": _share(v, lines)} for k, v in _ordered(stats["scripts"], SCRIPTS)},
        "languages": {
            k: {"tokens": v, "share": _share(v, tokens)} for k, v in _ordered(stats["languages"], LANGUAGES)
        },
        "entities": dict(sorted(stats["entities"].items(), key=lambda kv: (-kv[1], kv[0]))),
        "words": words,
        "unknown_words": stats["unknown_words"],
        "unknown_word_share": _share(stats["unknown_words"], words),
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
