#!/usr/bin/env python3
"""Checks the Latin-script word documents of the chat profile (data/chat/): their layout, their
spelling rules, that ambiguous_latin.json agrees with the word lists, and which foreign words are also
Arabizi Darija forms.

    python3 tools/check_chat_words.py [--dir data/chat] [--arabizi FILE ...]

Prints the counts per language and every foreign word or chat form that is also a key of the Arabizi
dictionaries (data/arabizi.json, plus data/chat/arabizi.json when it exists, plus any --arabizi FILE).
An overlap that ambiguous_latin.json does not explain is a Darija form that slipped into a foreign
list. Exit status 1 on any failure or unexplained overlap. Standard library only.
"""
import argparse
import json
import pathlib
import sys
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parents[1]
LANGS = ("fr", "en", "es")
HEADER = ("about", "source", "licence")
TEAM_LICENCE = "Apache-2.0 (written by the lisanet developers)"
# The tokenizer cuts at these characters, so no word the profile sees contains one.
PUNCT = set("!\"'(),-./:;?[\\]`{}«»،؛؟")
TATWEEL = "\u0640"
HARAKAT = {chr(c) for c in range(0x064B, 0x0653)} | {"\u0670"}


def is_arabic_letter(ch):
    return "\u0600" <= ch <= "\u06FF" or "\u0750" <= ch <= "\u077F" or "\u08A0" <= ch <= "\u08FF"


class Report:
    def __init__(self):
        self.errors = []

    def fail(self, where, message):
        self.errors.append(f"{where}: {message}")


def load(path, report):
    try:
        text = path.read_text("utf-8")
    except OSError as exc:
        report.fail(path.name, f"cannot read: {exc}")
        return None
    try:
        return json.loads(text, object_pairs_hook=_no_duplicate_keys)
    except ValueError as exc:
        report.fail(path.name, f"not valid JSON: {exc}")
        return None


def _no_duplicate_keys(pairs):
    keys = [k for k, _ in pairs]
    duplicated = sorted({k for k in keys if keys.count(k) > 1})
    if duplicated:
        raise ValueError(f"duplicate keys {duplicated}")
    return dict(pairs)


def check_header(name, doc, report, licence=None):
    if not isinstance(doc, dict):
        report.fail(name, "the top level is not an object")
        return False
    if tuple(doc)[:3] != HEADER:
        report.fail(name, f"the first keys must be {list(HEADER)}, found {list(doc)[:3]}")
    for key in HEADER:
        if not isinstance(doc.get(key), str) or not doc.get(key).strip():
            report.fail(name, f"header key {key!r} must be a non-empty string")
    if licence is not None and doc.get("licence") != licence:
        report.fail(name, f"licence must be {licence!r}, found {doc.get('licence')!r}")
    return True


def latin_problem(word, digits_allowed=False):
    """Why `word` is no Latin-script token of the documents, or None."""
    if not isinstance(word, str) or not word:
        return "not a non-empty string"
    if unicodedata.normalize("NFC", word) != word:
        return "not NFC"
    if word != word.lower():
        return "not lower case"
    for ch in word:
        if ch.isspace():
            return "contains white space"
        if ch in PUNCT:
            return f"contains {ch!r}, where the tokenizer cuts"
        if ch.isdigit():
            if not digits_allowed:
                return "contains a digit"
        elif not (ch.isalpha() and "LATIN" in unicodedata.name(ch, "")):
            return f"contains {ch!r}, not a Latin letter"
    return None


def check_word_list(where, words, report, digits_allowed=False):
    if not isinstance(words, list) or not words:
        report.fail(where, "must be a non-empty list")
        return []
    seen = set()
    for word in words:
        problem = latin_problem(word, digits_allowed)
        if problem:
            report.fail(where, f"{word!r}: {problem}")
            continue
        if word in seen:
            report.fail(where, f"{word!r} is listed twice")
        seen.add(word)
    return [w for w in words if isinstance(w, str)]


def check_words_doc(lang, doc, report):
    name = f"words_{lang}.json"
    if not check_header(name, doc, report):
        return set(), set()
    if doc.get("lang") != lang:
        report.fail(name, f"'lang' must be {lang!r}, found {doc.get('lang')!r}")
    words = check_word_list(f"{name} words", doc.get("words"), report)
    parts = doc.get("apostrophe_parts", [])
    if parts:
        parts = check_word_list(f"{name} apostrophe_parts", parts, report)
    if set(parts) & set(words):
        report.fail(name, f"apostrophe parts also in words: {sorted(set(parts) & set(words))}")
    return set(words), set(parts)


def check_forms_doc(doc, report):
    name = "chat_forms.json"
    if not check_header(name, doc, report, TEAM_LICENCE):
        return {lang: set() for lang in LANGS}
    forms = doc.get("forms")
    if not isinstance(forms, dict) or set(forms) != set(LANGS):
        report.fail(name, f"'forms' must hold exactly {list(LANGS)}")
        return {lang: set() for lang in LANGS}
    result = {}
    for lang in LANGS:
        listed = check_word_list(f"{name} forms.{lang}", forms[lang], report, digits_allowed=True)
        if listed != sorted(listed):
            report.fail(name, f"forms.{lang} is not in alphabetical order")
        result[lang] = set(listed)
    return result


def check_ambiguous_doc(doc, words, forms, parts, report):
    name = "ambiguous_latin.json"
    if not check_header(name, doc, report, TEAM_LICENCE):
        return {}
    entries = doc.get("words")
    if not isinstance(entries, list) or not entries:
        report.fail(name, "'words' must be a non-empty list")
        return {}
    table = {}
    for entry in entries:
        if not isinstance(entry, dict) or set(entry) != {"word", "darija", "other", "note"}:
            report.fail(name, f"entry {entry!r} must have exactly word, darija, other and note")
            continue
        word, darija, other = entry["word"], entry["darija"], entry["other"]
        where = f"{name} {word!r}"
        problem = latin_problem(word)
        if problem:
            report.fail(where, problem)
            continue
        if word in table:
            report.fail(where, "listed twice")
        table[word] = entry
        if darija is not None:
            if not isinstance(darija, str) or not darija.strip():
                report.fail(where, "darija must be null or Arabic-script text")
            elif unicodedata.normalize("NFC", darija) != darija:
                report.fail(where, "darija reading is not NFC")
            elif TATWEEL in darija or HARAKAT & set(darija):
                report.fail(where, "darija reading has tatweel or harakat")
            elif not all(is_arabic_letter(ch) or ch == " " for ch in darija):
                report.fail(where, f"darija reading {darija!r} is not Arabic letters")
        if not isinstance(entry["note"], str) or not entry["note"].strip():
            report.fail(where, "note must be a non-empty string")
        if not isinstance(other, dict) or set(other) != set(LANGS):
            report.fail(where, f"'other' must hold exactly {list(LANGS)}")
            continue
        for lang in LANGS:
            value = other[lang]
            known = words[lang] | forms[lang] | parts[lang]
            if value is None:
                # The document says this is no word of `lang`: the list must not hold it either.
                if word in words[lang]:
                    report.fail(where, f"other.{lang} is null but words_{lang}.json lists it")
            elif value != word:
                report.fail(where, f"other.{lang} must be null or the word itself, found {value!r}")
            elif word not in known:
                report.fail(where, f"other.{lang} claims a {lang} word that neither words_{lang}.json "
                                   f"nor chat_forms.json lists")
        if darija is None and all(other[lang] is None for lang in LANGS):
            report.fail(where, "neither a Darija reading nor another language: nothing is ambiguous")
    listed = [e["word"] for e in entries if isinstance(e, dict) and isinstance(e.get("word"), str)]
    if listed != sorted(listed):
        report.fail(name, "entries are not in alphabetical order of word")
    return table


def arabizi_keys(paths, report):
    keys = {}
    for path in paths:
        doc = load(path, report)
        if doc is None:
            continue
        # data/arabizi.json is a flat object; the chat profile's dictionary keeps its entries under "words".
        table = doc.get("words", doc) if isinstance(doc, dict) else {}
        if not isinstance(table, dict):
            report.fail(path.name, "no object of Arabizi keys")
            continue
        for key, value in table.items():
            if key not in HEADER and isinstance(value, str):
                keys.setdefault(key, value)
    return keys


def overlap_report(words, forms, ambiguous, keys, out):
    """Prints the foreign words and chat forms that are Arabizi keys; returns the unexplained ones."""
    unexplained = []
    for lang in LANGS:
        hits = sorted((words[lang] | forms[lang]) & set(keys))
        explained = [w for w in hits if w in ambiguous and ambiguous[w]["other"][lang] == w]
        slipped = [w for w in hits if w not in explained]
        out.write(f"  {lang}: {len(hits)} Arabizi keys among its words and chat forms, "
                  f"{len(explained)} explained by ambiguous_latin.json\n")
        for w in slipped:
            out.write(f"    UNEXPLAINED {w!r} (Arabizi {keys[w]})\n")
        unexplained += [(lang, w) for w in slipped]
    return unexplained


def main(argv=None, out=sys.stdout):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", type=pathlib.Path, default=ROOT / "data" / "chat")
    parser.add_argument("--arabizi", type=pathlib.Path, action="append", default=[],
                        help="another Arabizi dictionary whose keys to compare with")
    args = parser.parse_args(argv)
    report = Report()

    words, parts = {}, {}
    for lang in LANGS:
        doc = load(args.dir / f"words_{lang}.json", report)
        words[lang], parts[lang] = check_words_doc(lang, doc, report) if doc is not None else (set(), set())
    forms_doc = load(args.dir / "chat_forms.json", report)
    forms = check_forms_doc(forms_doc, report) if forms_doc is not None else {lang: set() for lang in LANGS}
    ambiguous_doc = load(args.dir / "ambiguous_latin.json", report)
    ambiguous = check_ambiguous_doc(ambiguous_doc, words, forms, parts, report) if ambiguous_doc else {}

    out.write("words, chat forms and apostrophe parts per language:\n")
    for lang in LANGS:
        out.write(f"  {lang}: {len(words[lang])} words, {len(forms[lang])} chat forms, "
                  f"{len(parts[lang])} apostrophe parts\n")
    two_sided = sum(1 for e in ambiguous.values() if e["darija"] is not None)
    out.write(f"ambiguous_latin.json: {len(ambiguous)} forms, {two_sided} with a Darija reading; "
              + ", ".join(f"{sum(1 for e in ambiguous.values() if e['other'][lang])} {lang}" for lang in LANGS)
              + "\n")

    paths = [ROOT / "data" / "arabizi.json"]
    if (args.dir / "arabizi.json").exists():
        paths.append(args.dir / "arabizi.json")
    paths += args.arabizi
    keys = arabizi_keys(paths, report)
    out.write(f"overlap with {len(keys)} Arabizi keys ({', '.join(p.name for p in paths)}):\n")
    unexplained = overlap_report(words, forms, ambiguous, keys, out)

    for error in report.errors:
        out.write(f"FAIL {error}\n")
    failed = bool(report.errors or unexplained)
    out.write("FAILED\n" if failed else "OK\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
