#!/usr/bin/env python3
"""Writes what every function returns for a fixed set of lines, so that two builds can be compared
byte for byte after a change that must not alter any result (a refactor, a new table layout).

    .venv/bin/python tools/dump_results.py > before.txt      # on the old build
    .venv/bin/python tools/dump_results.py > after.txt       # on the new build
    cmp before.txt after.txt

The lines are the built-in sample corpus, generated chat lines (bench/corpus.py) and random text
(a seeded mix of Arabic, Latin, digits, punctuation, emoji, addresses and stray characters); the
same options always give the same lines. `--module lisanet_tools` with `--profile NAME` dumps the
companion's functions in that profile instead.
"""
from __future__ import annotations

import argparse
import importlib
import json
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "bench"))

_PIECES = [
    "واش", "الله", "بالطوموبيل", "ف", "الدار البيضاء", "سيدي", "محمد", "الحاج", "شركة", "وزارة",
    "مستشفى", "عيد", "١٢", "٣٠٠ درهم", "10:30", "06 12 34 56 78", "50%", "3.5", "wach", "3la",
    "7ta", "bzaf", "Casa", "merci", "the", "http://x.ma/a?b=1", "www.hespress.com", "a.b@c.ma",
    "😂", "🇲🇦", "ههههه", "بزااااف", "ـــ", "َ", "أإآ", "ی", "!", "؟", "،", "«", "»", "-", "/", ".",
    "\t", "\n", " ", "  ", "\u200f", "\u00a0", "x", "X", "2", "5", "9", "é", "ß", "中", "\x00",
]


def _random_line(rng: random.Random) -> str:
    parts = []
    for _ in range(rng.randrange(0, 14)):
        kind = rng.randrange(10)
        if kind < 6:
            parts.append(rng.choice(_PIECES))
        elif kind < 8:
            parts.append(chr(rng.choice([rng.randrange(0x20, 0x7F), rng.randrange(0x600, 0x700),
                                         rng.randrange(0xA0, 0x3000), rng.randrange(0x1F300, 0x1FAFF)])))
        else:
            parts.append(str(rng.randrange(0, 100000)))
        parts.append(rng.choice([" ", " ", " ", "", "\u060c "]))
    return "".join(parts)


def lines(random_count: int, generated_count: int, seed: int) -> list[str]:
    from corpus import lines as chat_lines

    sample = os.path.join(ROOT, "python", "lisanet_tools", "data", "sample.txt")
    with open(sample, encoding="utf-8") as f:
        out = f.read().split("\n")
    out += chat_lines(generated_count, kind="mixed", seed=seed)
    rng = random.Random(seed)
    out += [_random_line(rng) for _ in range(random_count)]
    return out


def calls(module, profile: str | None):
    extra = {} if profile is None else {"profile": profile}
    m = module
    return [
        ("detect_script", lambda t: m.detect_script(t, **extra)),
        ("normalize_arabic", lambda t: m.normalize_arabic(t, **extra)),
        ("arabizi_to_arabic", lambda t: m.arabizi_to_arabic(t, **extra)),
        ("normalize", lambda t: m.normalize(t, **extra)),
        ("tokenize", lambda t: m.tokenize(t, **extra)),
        ("lookup", lambda t: m.lookup(t, **extra)),
        ("run_codeswitch", lambda t: m.run_codeswitch(t, **extra)),
        ("run_ner", lambda t: m.run_ner(t, **extra)),
        ("run_ner PERSON,LOC,TIME", lambda t: m.run_ner(t, ["PERSON", "LOC", "TIME"], None, **extra)),
        ("run_ner switches", lambda t: m.run_ner(
            t, None, {"disable_morphology": True, "disable_temporal": True}, **extra)),
        ("analyze", lambda t: m.analyze(t, **extra)),
        ("analyze compact", lambda t: m.analyze(t, "compact", **extra)),
        ("analyze fields", lambda t: m.analyze(t, None, ["token", "lang", "semantic", "x"], **extra)),
        ("analyze codeswitch", lambda t: m.analyze(t, "codeswitch", **extra)),
        ("analyze ner", lambda t: m.analyze(t, "ner", **extra)),
    ]


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--random", type=int, default=30000, help="random lines (default 30000)")
    parser.add_argument("--generated", type=int, default=3000, help="generated chat lines")
    parser.add_argument("--seed", type=int, default=20)
    parser.add_argument("--module", default="lisanet")
    parser.add_argument("--profile", default=None)
    args = parser.parse_args(argv)
    module = importlib.import_module(args.module)
    out = sys.stdout
    for number, text in enumerate(lines(args.random, args.generated, args.seed), 1):
        for name, call in calls(module, args.profile):
            try:
                result = call(text)
            except BaseException as e:  # noqa: BLE001 - an error is a result worth comparing too
                result = f"{type(e).__name__}: {e}"
            out.write(f"{number}\t{name}\t{json.dumps(result, ensure_ascii=False)}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
