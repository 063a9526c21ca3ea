#!/usr/bin/env python3
"""Checks the chat profile's loanword and Standard Arabic documents and measures them on real chat.

    python3 tools/check_chat_loans.py [--data DIR] [--master PATH] [--coverage WORD_COUNTS.tsv ...]

Validates data/chat/loans.json and data/chat/msa_words.json against each other and against
data/master.json, prints the loans by language and category, and exits with status 1 on any error.
With --coverage it also prints which loans and Standard Arabic markers occur in a word-count list
(lines "word<TAB>count", '#' lines are comments) and how many of the list's tokens they cover.
Standard library only, so that it runs before anything is built.
"""
import argparse
import collections
import json
import pathlib
import sys
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parents[1]
HEADER = ("about", "source", "licence")
LOAN_LANGS = ("fr", "es", "en")
READING_KEYS = ["lang", "latin_word", "category"]
ARTICLE = "ال"
# Arabic letters as chat writes them, the Moroccan ڭ/ݣ, پ and ڤ included; tatweel and harakat are not letters here.
ARABIC_BLOCKS = ((0x0621, 0x063A), (0x0641, 0x064A), (0x0671, 0x06D3), (0x0750, 0x077F), (0x08A0, 0x08C9))
# Persian yeh and keheh look like ي and ك but never match the text normalization produces.
NOT_CHAT_LETTERS = {"\u06cc", "\u06a9"}
LATIN_EXTRA = set(" -'")

# Standard Arabic markers that may also be darija headwords of master.json (none so far): a word
# the reference lexicon calls Darija is not a reliable marker, so each exception is a decision.
ACCEPTED_DARIJA_HEADWORDS = frozenset()
# Loans whose reading is deliberately not among master.json's readings of the same headword.
ACCEPTED_MASTER_DISAGREEMENTS = frozenset()


def is_arabic_letter(ch):
    return ch not in NOT_CHAT_LETTERS and any(lo <= ord(ch) <= hi for lo, hi in ARABIC_BLOCKS)


def arabic_text_problem(text):
    """Why text is not an NFC Arabic-script word (or words joined by single spaces), or None."""
    if not isinstance(text, str) or not text:
        return "empty or not a string"
    if unicodedata.normalize("NFC", text) != text:
        return "not NFC"
    if "\u0640" in text:
        return "tatweel"
    if any(unicodedata.category(ch) == "Mn" for ch in text):
        return "harakat or other combining marks"
    if text != text.strip(" ") or "  " in text:
        return "stray spaces"
    if not all(is_arabic_letter(ch) for ch in text.replace(" ", "")):
        return "characters other than Arabic letters"
    return None


def latin_text_problem(text):
    if not isinstance(text, str) or not text:
        return "empty or not a string"
    if unicodedata.normalize("NFC", text) != text:
        return "not NFC"
    if text != text.lower():
        return "not lower case"
    if text != text.strip(" ") or "  " in text:
        return "stray spaces"
    if not all(ch in LATIN_EXTRA or (ch.isalpha() and "LATIN" in unicodedata.name(ch, "")) for ch in text):
        return "characters other than Latin letters, space, hyphen and apostrophe"
    return None


def _pairs_without_repeats(repeats):
    def hook(pairs):
        seen = set()
        for key, _ in pairs:
            if key in seen:
                repeats.append(key)
            seen.add(key)
        return dict(pairs)
    return hook


def load_document(path, body_keys, errors):
    """The document as a dict (None when unreadable); header, key order and repeated keys go to errors."""
    name = path.name
    repeats = []
    try:
        doc = json.loads(path.read_text("utf-8"), object_pairs_hook=_pairs_without_repeats(repeats))
    except (OSError, UnicodeDecodeError, ValueError) as exc:
        errors.append(f"{name}: cannot be read: {exc}")
        return None
    if not isinstance(doc, dict):
        errors.append(f"{name}: top level is not an object")
        return None
    errors += [f"{name}: repeated key {key!r}" for key in repeats]
    if tuple(doc)[:len(HEADER)] != HEADER:
        errors.append(f"{name}: the document must start with the keys {', '.join(HEADER)}")
    for key in HEADER:
        if not isinstance(doc.get(key), str) or not doc.get(key):
            errors.append(f"{name}: {key} must be a non-empty string")
    unknown = set(doc) - set(HEADER) - set(body_keys)
    if unknown:
        errors.append(f"{name}: unknown keys {sorted(unknown)}")
    if "words" not in doc:
        errors.append(f"{name}: no words")
        return None
    return doc


def master_facts(master):
    """Categories, headwords with a Darija reading, and the loan readings of each headword."""
    categories = {r["category"] for rs in master.values() for r in rs}
    darija = {h for h, rs in master.items() if any(r["lang"] == "darija" for r in rs)}
    loans = {h: {(r["lang"], r["latin_word"]) for r in rs if r["lang"] != "darija"} for h, rs in master.items()}
    return categories, darija, {h: v for h, v in loans.items() if v}


def is_article_form(word, words):
    """ال in front is the article unless the word itself begins with it (ألو/الو, إلكترونيك/الكترونيك)."""
    return (word.startswith(ARTICLE) and len(word) > len(ARTICLE)
            and "أ" + word[1:] not in words and "إ" + word[1:] not in words)


def check_loans(doc, master, errors):
    words = doc["words"]
    if not isinstance(words, dict) or not words:
        errors.append("loans.json: words must be a non-empty object")
        return {}
    categories, darija, master_loans = master_facts(master)
    good = {}
    for word, reading in words.items():
        problem = arabic_text_problem(word)
        if problem:
            errors.append(f"loans.json: {word!r}: {problem}")
            continue
        if not isinstance(reading, dict) or list(reading) != READING_KEYS:
            errors.append(f"loans.json: {word}: a reading holds exactly {', '.join(READING_KEYS)}, in that order")
            continue
        if reading["lang"] not in LOAN_LANGS:
            errors.append(f"loans.json: {word}: lang {reading['lang']!r} is not one of {', '.join(LOAN_LANGS)}")
        problem = latin_text_problem(reading["latin_word"])
        if problem:
            errors.append(f"loans.json: {word}: latin_word {reading['latin_word']!r}: {problem}")
        if reading["category"] not in categories:
            errors.append(f"loans.json: {word}: category {reading['category']!r} is not a master.json category")
        if word in darija:
            errors.append(f"loans.json: {word} is a darija headword of master.json")
        wanted = master_loans.get(word)
        if wanted and (reading["lang"], reading["latin_word"]) not in wanted \
                and word not in ACCEPTED_MASTER_DISAGREEMENTS:
            errors.append(f"loans.json: {word}: {reading['lang']}/{reading['latin_word']} is not among "
                          f"master.json's readings {sorted(wanted)}")
        good[word] = reading
    for word, reading in good.items():
        if is_article_form(word, good):
            bare = word[len(ARTICLE):]
            if bare not in good:
                errors.append(f"loans.json: {word} has no bare form {bare}")
            elif good[bare] != reading:
                errors.append(f"loans.json: {word} and {bare} differ: {reading} vs {good[bare]}")
    return good


def check_msa(doc, master, loans, errors):
    words = doc["words"]
    if not isinstance(words, list) or not words:
        errors.append("msa_words.json: words must be a non-empty list")
        return []
    if "note" in doc and (not isinstance(doc["note"], str) or not doc["note"]):
        errors.append("msa_words.json: note must be a non-empty string")
    _, darija, _ = master_facts(master)
    seen = set()
    for word in words:
        problem = arabic_text_problem(word)
        if problem:
            errors.append(f"msa_words.json: {word!r}: {problem}")
            continue
        if word in seen:
            errors.append(f"msa_words.json: {word} is listed twice")
        seen.add(word)
        if word in loans:
            errors.append(f"msa_words.json: {word} is also a loan")
        if word in darija and word not in ACCEPTED_DARIJA_HEADWORDS:
            errors.append(f"msa_words.json: {word} is a darija headword of master.json")
    return sorted(seen)


def print_counts(loans, msa, out):
    per = collections.Counter((r["category"], r["lang"]) for r in loans.values())
    langs = collections.Counter(r["lang"] for r in loans.values())
    print(f"{len(loans)} loan spellings: " + ", ".join(f"{lang} {langs[lang]}" for lang in LOAN_LANGS), file=out)
    print(f"{'category':28} {'all':>6} " + " ".join(f"{lang:>6}" for lang in LOAN_LANGS), file=out)
    for cat in sorted({c for c, _ in per}, key=lambda c: (-sum(per[(c, lang)] for lang in LOAN_LANGS), c)):
        row = [per[(cat, lang)] for lang in LOAN_LANGS]
        print(f"{cat:28} {sum(row):6} " + " ".join(f"{n:6}" for n in row), file=out)
    print(f"{len(msa)} Standard Arabic markers", file=out)


def read_word_counts(path):
    counts = collections.Counter()
    for number, line in enumerate(path.read_text("utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        word, sep, count = line.partition("\t")
        if not sep or not count.strip().isdigit():
            raise ValueError(f"{path}:{number}: expected word<TAB>count")
        counts[word] += int(count)
    return counts


def print_coverage(path, loans, msa, out):
    counts = read_word_counts(path)
    total = sum(counts.values())
    msa = set(msa)
    found_loans = sorted(((n, w) for w, n in counts.items() if w in loans), key=lambda t: (-t[0], t[1]))
    found_msa = sorted(((n, w) for w, n in counts.items() if w in msa), key=lambda t: (-t[0], t[1]))
    print(f"== {path}: {len(counts)} words, {total} tokens", file=out)
    for title, found in (("loans", found_loans), ("Standard Arabic markers", found_msa)):
        tokens = sum(n for n, _ in found)
        share = 100.0 * tokens / total if total else 0.0
        print(f"{title}: {len(found)} words, {tokens} tokens ({share:.2f}% of the tokens)", file=out)
        for n, word in found:
            extra = f"\t{loans[word]['lang']}\t{loans[word]['latin_word']}" if word in loans else ""
            print(f"  {n}\t{word}{extra}", file=out)


def run(data_dir, master_path, coverage_paths=(), out=sys.stdout):
    """Checks the documents and prints the figures; returns the list of errors."""
    errors = []
    try:
        master = json.loads(master_path.read_text("utf-8"))
    except (OSError, ValueError) as exc:
        return [f"{master_path}: cannot be read: {exc}"]
    loans_doc = load_document(data_dir / "loans.json", ("words",), errors)
    msa_doc = load_document(data_dir / "msa_words.json", ("note", "words"), errors)
    loans = check_loans(loans_doc, master, errors) if loans_doc else {}
    msa = check_msa(msa_doc, master, loans, errors) if msa_doc else []
    print_counts(loans, msa, out)
    for path in coverage_paths:
        try:
            print_coverage(path, loans, msa, out)
        except (OSError, UnicodeDecodeError, ValueError) as exc:
            errors.append(f"coverage: {exc}")
    return errors


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", type=pathlib.Path, default=ROOT / "data/chat", help="folder of the chat documents")
    parser.add_argument("--master", type=pathlib.Path, default=ROOT / "data/master.json")
    parser.add_argument("--coverage", type=pathlib.Path, action="append", default=[], metavar="WORD_COUNTS.tsv")
    args = parser.parse_args(argv)
    errors = run(args.data, args.master, args.coverage)
    for error in errors:
        print("ERROR:", error)
    print("OK" if not errors else f"{len(errors)} error(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
