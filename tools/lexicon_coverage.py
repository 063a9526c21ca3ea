#!/usr/bin/env python3
"""Measures how much of real chat the lexicon knows.

    python3 tools/lexicon_coverage.py [--misses N] [--module] [WORD_COUNTS.tsv ...]

For each word-count list (lines "word<TAB>count", '#' lines are comments) it prints the share of the
list's word tokens whose word `lookup` finds, and with --misses the N commonest words it does not
find. It always prints the share of the Arabizi dictionary's distinct values that `lookup` finds.

The look-up is done here on data/master.json as it is on disk, with the same clitic rules as the
extension's `lookup`, so that the data can be measured without rebuilding; --module uses the
installed lisanet.lookup instead (it then measures the lexicon that module was built with).
"""
import argparse
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]

# The clitics `lookup` strips, in the order it tries them.
PREFIXES = ("ال", "لل", "فال", "بال", "وال", "كال", "مال", "و", "ف", "ب", "ل", "م", "ك")
SUFFIXES = ("هم", "ها", "ش", "ك", "ي")
TA_MARBUTA, HA = "ة", "ه"


def _final_ha(text):
    return text[:-1] + HA if text.endswith(TA_MARBUTA) else text


def _one_step(word):
    if _final_ha(word) != word:
        yield _final_ha(word)
    yield from (word[len(p):] for p in PREFIXES if word.startswith(p) and len(word) - len(p) >= 2)
    yield from (word[:-len(s)] for s in SUFFIXES if word.endswith(s) and len(word) - len(s) >= 2)


def _two_steps(word):
    for p in PREFIXES:
        rest = word[len(p):]
        if not word.startswith(p) or len(rest) < 3:
            continue
        if rest.endswith(TA_MARBUTA):
            yield _final_ha(rest)
        yield from (rest[:-len(s)] for s in SUFFIXES
                    if rest.endswith(s) and len(rest) - len(s) >= 2)
    for s in SUFFIXES:
        rest = word[:-len(s)]
        if word.endswith(s) and len(rest) >= 3 and rest.endswith(TA_MARBUTA):
            yield _final_ha(rest)


def matched_headword(lexicon, word):
    """The headword whose readings `lookup` reports for `word`, or None."""
    if word in lexicon:
        return word
    for candidates in (_one_step(word), _two_steps(word)):
        for stem in candidates:
            if stem in lexicon:
                return stem
    return None


def read_counts(path):
    counts = []
    for line in pathlib.Path(path).read_text("utf-8").splitlines():
        if line.strip() and not line.startswith("#"):
            word, count = line.split("\t")
            counts.append((word, int(count)))
    return counts


def token_coverage(found, counts):
    """Share of the tokens of a (word, count) list whose word `found` accepts."""
    total = sum(n for _, n in counts)
    return sum(n for w, n in counts if found(w)) / total if total else 0.0


def arabizi_values_found(found, dictionary):
    values = set(dictionary.values())
    return sum(1 for v in values if found(v)), len(values)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lists", nargs="*", help="word-count lists (word<TAB>count)")
    parser.add_argument("--misses", type=int, default=0,
                        help="print the N commonest words not found")
    parser.add_argument("--module", action="store_true", help="use the installed lisanet.lookup")
    args = parser.parse_args(argv)
    if args.module:
        import lisanet

        def found(word):
            return bool(lisanet.lookup(word)["entries"])
    else:
        lexicon = json.loads((ROOT / "data/master.json").read_text("utf-8"))

        def found(word):
            return matched_headword(lexicon, word) is not None
    for path in args.lists:
        counts = read_counts(path)
        tokens = sum(n for _, n in counts)
        print(f"{path}: {token_coverage(found, counts):.1%} of {tokens} word tokens found")
        misses = [(w, n) for w, n in counts if not found(w)][:args.misses]
        if misses:
            print("  not found: " + " ".join(f"{w}:{n}" for w, n in misses))
    dictionary = json.loads((ROOT / "data/arabizi.json").read_text("utf-8"))
    hits, total = arabizi_values_found(found, dictionary)
    print(f"Arabizi values found: {hits}/{total} = {hits / total:.1%}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
