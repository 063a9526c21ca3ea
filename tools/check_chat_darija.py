#!/usr/bin/env python3
"""Checks the Darija knowledge of the chat profile: data/chat/arabizi.json and data/chat/darija_words.json.

    python3 tools/check_chat_darija.py [--data DIR] [--coverage FILE.tsv] [--misses N]

Prints the counts of both documents and every fault found; exit status 1 on any fault. With
--coverage, also prints the share of the word tokens of a word-count file (word<TAB>count lines,
'#' comments) that the word list holds, and the most frequent words it lacks: the list ranks the
candidate spellings of Arabizi words, so a frequent word missing from it is a spelling the profile
cannot prefer.
"""
import argparse
import collections
import json
import pathlib
import re
import sys
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parents[1]
HEADER = ("about", "source", "licence")
BANDS = range(1, 6)

KEY = re.compile(r"[a-z0-9]+")
# Arabic letters U+0621..U+064A less tatweel (U+0640), plus the Moroccan and Persian letters chat
# writers use for g, v and p (ڭ U+06AD, گ U+06AF, ڤ U+06A4, پ U+067E) and the shadda. The harakat
# (U+064B..U+0650, U+0652) are left out on purpose: the profile compares bare spellings.
ARABIC_WORD = re.compile("[\u0621-\u063f\u0641-\u064a\u0651\u067e\u06a4\u06ad\u06af]+")


def load(path, faults):
    try:
        with open(path, encoding="utf-8") as f:
            document = json.load(f, object_pairs_hook=_no_duplicate_keys(path, faults))
    except (OSError, ValueError) as error:
        faults.append(f"{path}: cannot be read: {error}")
        return None
    if not isinstance(document, dict):
        faults.append(f"{path}: the top level is not an object")
        return None
    keys = list(document)
    if keys[:3] != list(HEADER):
        faults.append(f"{path}: the header keys must come first, in the order {', '.join(HEADER)}")
    for name in HEADER:
        if not isinstance(document.get(name), str) or not document.get(name):
            faults.append(f"{path}: header key {name!r} is missing or empty")
    return document


def _no_duplicate_keys(path, faults):
    # json.load keeps the last of two equal keys silently; a repeated Arabizi key is a fault.
    def hook(pairs):
        seen = set()
        for key, _ in pairs:
            if key in seen:
                faults.append(f"{path}: key {key!r} appears twice")
            seen.add(key)
        return dict(pairs)
    return hook


def arabic_fault(text):
    """Why `text` is not a clean Arabic-script spelling, or None."""
    if not isinstance(text, str) or not text:
        return "not a non-empty string"
    if unicodedata.normalize("NFC", text) != text:
        return "not NFC"
    if text != text.strip() or "  " in text:
        return "stray spaces"
    for word in text.split(" "):
        if "\u0640" in word:
            return "tatweel"
        if any("\u064b" <= c <= "\u0650" or c == "\u0652" for c in word):
            return "harakat"
        if not ARABIC_WORD.fullmatch(word):
            return f"{word!r} is not Arabic letters only"
    return None


def check_words(path, document, faults):
    entries = document.get("words")
    if not isinstance(entries, list):
        faults.append(f"{path}: 'words' must be a list of [word, band] pairs")
        return {}
    bands = {}
    previous = 1
    for i, entry in enumerate(entries):
        if not (isinstance(entry, list) and len(entry) == 2):
            faults.append(f"{path}: entry {i} is not a [word, band] pair: {entry!r}")
            continue
        word, band = entry
        why = arabic_fault(word)
        if why is None and " " in word:
            why = "holds a space: the list holds single words"
        if why:
            faults.append(f"{path}: word {word!r}: {why}")
        if not isinstance(band, int) or isinstance(band, bool) or band not in BANDS:
            faults.append(f"{path}: word {word!r}: band {band!r} is not 1 to 5")
            continue
        if band < previous:
            faults.append(f"{path}: word {word!r}: band {band} after band {previous}: the list runs most frequent first")
        previous = band
        if word in bands:
            faults.append(f"{path}: word {word!r} appears twice")
        else:
            bands[word] = band
    return bands


def check_arabizi(path, document, bands, faults):
    words = document.get("words")
    if not isinstance(words, dict):
        faults.append(f"{path}: 'words' must be an object from Arabizi key to Arabic spelling")
        return {}
    if list(words) != sorted(words):
        faults.append(f"{path}: the keys are not sorted")
    for key, value in words.items():
        if not KEY.fullmatch(key):
            faults.append(f"{path}: key {key!r} is not lower-case ASCII letters and digits")
        why = arabic_fault(value)
        if why:
            faults.append(f"{path}: {key!r} -> {value!r}: {why}")
            continue
        for word in value.split(" "):
            if word not in bands:
                faults.append(f"{path}: {key!r} -> {value!r}: {word!r} is not in the word list")
    return words


def read_counts(path):
    counts = collections.Counter()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 2 or not fields[1].strip().isdigit():
                raise ValueError(f"{path}:{number}: expected word<TAB>count")
            counts[unicodedata.normalize("NFC", fields[0].strip())] += int(fields[1])
    return counts


def coverage(bands, counts, misses):
    total = sum(counts.values())
    known = sum(n for word, n in counts.items() if word in bands)
    types = sum(1 for word in counts if word in bands)
    share = known / total if total else 0.0
    print(f"coverage: {known}/{total} word tokens ({share:.1%}), {types}/{len(counts)} word types")
    missing = [(n, word) for word, n in counts.items() if word not in bands]
    missing.sort(key=lambda item: (-item[0], item[1]))
    if missing and misses:
        print(f"most frequent misses: {' '.join(f'{word}:{n}' for n, word in missing[:misses])}")
    return share


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", type=pathlib.Path, default=ROOT / "data" / "chat")
    parser.add_argument("--coverage", type=pathlib.Path, metavar="FILE.tsv")
    parser.add_argument("--misses", type=int, default=60, help="how many misses to print (default 60)")
    args = parser.parse_args(argv)

    faults = []
    words_path = args.data / "darija_words.json"
    arabizi_path = args.data / "arabizi.json"
    words_doc = load(words_path, faults)
    arabizi_doc = load(arabizi_path, faults)
    bands = check_words(words_path, words_doc, faults) if words_doc is not None else {}
    pairs = check_arabizi(arabizi_path, arabizi_doc, bands, faults) if arabizi_doc is not None else {}

    per_band = collections.Counter(bands.values())
    print(f"darija_words: {len(bands)} words; "
          + ", ".join(f"band {b}: {per_band[b]}" for b in BANDS))
    print(f"arabizi: {len(pairs)} keys, {len(set(pairs.values()))} distinct spellings, "
          f"{sum(1 for v in pairs.values() if ' ' in v)} of several words")
    if args.coverage:
        try:
            coverage(bands, read_counts(args.coverage), args.misses)
        except (OSError, ValueError) as error:
            faults.append(f"{args.coverage}: {error}")
    for fault in faults:
        print(f"FAULT {fault}", file=sys.stderr)
    print(f"{len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
