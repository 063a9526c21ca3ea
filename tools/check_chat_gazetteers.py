#!/usr/bin/env python3
"""Checks the named-entity gazetteers of the chat profile (data/chat/entities_*.json).

    python3 tools/check_chat_gazetteers.py [file ...]   # default: every data/chat/entities_*.json

Prints the faults found, the spellings listed under more than one label (an ambiguity the profile
has to settle from context, so it is shown but not a fault), and the counts by label, kind and
source. Exit status 1 when any fault is found.
"""
import collections
import json
import pathlib
import re
import sys
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parents[1]
HEADER = ("about", "source", "licence")
KINDS = {
    "LOC": ("country", "capital", "city", "town", "region", "place"),
    "ORG": ("club", "national_team", "media", "platform", "company", "bank", "operator",
            "institution", "party", "group"),
    "PERSON": ("first_name", "family_name", "public_figure"),
}
ENTRY_KEYS = {"label", "kind", "arabic", "latin", "common_word"}
TEAM_SOURCE = "written by the lisanet developers"
TEAM_LICENCE = "Apache-2.0 (written by the lisanet developers)"
# Licences whose knowledge may ship in an Apache-2.0 wheel, each source in its own file.
LICENCES = {TEAM_LICENCE, "CC BY 4.0", "CC BY-SA 4.0", "Unicode License v3"}

TATWEEL = "\u0640"
# Harakat, Quranic marks and the superscript alef: chat text rarely carries them and the profile
# looks words up without them, so a listed spelling that has one could never match.
HARAKAT = re.compile("[\u0610-\u061a\u064b-\u065f\u0670\u06d6-\u06ed]")
# Arabic letters Moroccans type, with ڭ, ڤ, پ, گ and ک for the sounds MSA lacks.
ARABIC_LETTER = re.compile("[\u0621-\u063a\u0641-\u064a\u067e\u0686\u06a4\u06a9\u06ad\u06af\u06cc]")
ARABIC_ALLOWED = re.compile("^[\u0621-\u063a\u0641-\u064a\u067e\u0686\u06a4\u06a9\u06ad\u06af\u06cc"
                            "0-9\u0660-\u0669 ]+$")
LATIN_EXTRA = set("0123456789 -'.&")

# The one-letter proclitics chat attaches to a name: and, so, in/with, to, like.
PROCLITICS = ("و", "ف", "ب", "ل", "ك")
# Names whose first letter only looks like a proclitic on another listed name, each beside the name
# it would be split into: Oujda and Jeddah, Lausanne and Ouazzane, Berrechid and Rachid, Kabul and
# Apple, Bennis and Nice, Karim and Rim, Lahcen and Hassan.
NOT_PROCLITIC = {"وجدة", "وجده", "لوزان", "برشيد", "كابل", "بنيس", "كريم", "لحسن"}


def _is_latin_letter(ch):
    return ch.isalpha() and "LATIN" in unicodedata.name(ch, "")


def spelling_faults(script, text):
    """What is wrong with one spelling of the arabic or latin list (an empty list when nothing)."""
    faults = []
    if not isinstance(text, str) or not text:
        return ["is not a non-empty string"]
    if unicodedata.normalize("NFC", text) != text:
        faults.append("is not NFC")
    if text != text.strip() or "  " in text:
        faults.append("has outer or double spaces")
    if script == "arabic":
        if TATWEEL in text:
            faults.append("has a tatweel")
        if HARAKAT.search(text):
            faults.append("has harakat")
        bare = HARAKAT.sub("", text).replace(TATWEEL, "")
        if not ARABIC_LETTER.search(bare) or not ARABIC_ALLOWED.match(bare):
            faults.append("has characters outside the Arabic letters, digits and space")
        if text.startswith("يا "):
            faults.append("starts with the vocative يا")
    else:
        if text != text.lower():
            faults.append("is not lower case")
        if any(not (_is_latin_letter(ch) or ch in LATIN_EXTRA) for ch in text):
            faults.append("has characters outside Latin letters, digits, space and - ' . &")
        elif not any(_is_latin_letter(ch) for ch in text):
            faults.append("has no Latin letter")
        if len(text) < 3:
            faults.append("is shorter than three characters")
    return faults


def proclitic_base(spelling, listed):
    """The listed spelling that `spelling` is, behind an attached proclitic (None when it is none).

    بالرباط is ب + الرباط, للرباط is ل + الرباط with the article's alef dropped, فالمغرب is ف + المغرب;
    a word whose rest is no listed name (فالنسيا, كاليفورنيا, بلجيكا) is a name of its own.
    """
    if spelling in NOT_PROCLITIC:
        return None
    if spelling.startswith("لل") and "ا" + spelling[1:] in listed:
        return "ا" + spelling[1:]
    for clitic in PROCLITICS:
        rest = spelling[len(clitic):]
        if spelling.startswith(clitic) and len(rest) > 1 and rest in listed:
            return rest
    return None


class Report:
    def __init__(self):
        self.faults = []

    def fault(self, where, message):
        self.faults.append(f"{where}: {message}")


def load(path, report):
    """The document at path, or None when it is not a JSON object with the header and entries."""
    name = path.name
    try:
        raw = path.read_text("utf-8")
        doc = json.loads(raw, object_pairs_hook=collections.OrderedDict)
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as error:
        report.fault(name, f"cannot be read as UTF-8 JSON: {error}")
        return None
    if not isinstance(doc, dict):
        report.fault(name, "is not a JSON object")
        return None
    keys = list(doc)
    if tuple(keys[:3]) != HEADER:
        report.fault(name, f"must start with the keys {', '.join(HEADER)} (has {', '.join(keys[:3])})")
    if set(keys) - set(HEADER) != {"entries"}:
        report.fault(name, f"must hold the header and 'entries' only (has {', '.join(keys)})")
    for key in HEADER:
        if not isinstance(doc.get(key), str) or not doc.get(key):
            report.fault(name, f"header '{key}' must be a non-empty string")
    licence = doc.get("licence")
    if isinstance(licence, str) and licence not in LICENCES:
        report.fault(name, f"licence '{licence}' is not one that ships ({', '.join(sorted(LICENCES))})")
    if (doc.get("source") == TEAM_SOURCE) != (licence == TEAM_LICENCE):
        report.fault(name, "a team-written source goes with the team licence and only with it")
    entries = doc.get("entries")
    if not isinstance(entries, list) or not entries:
        report.fault(name, "'entries' must be a non-empty list")
        return None
    # One entry per line keeps the diffs readable.
    if sum(1 for line in raw.splitlines() if '"label"' in line) != len(entries):
        report.fault(name, "entries must be written one per line")
    return doc


def check_entry(where, entry, report):
    """Checks one entry; returns [(script, spelling)] of its well-formed spellings."""
    if not isinstance(entry, dict):
        report.fault(where, "is not an object")
        return []
    for key in sorted(set(entry) - ENTRY_KEYS):
        report.fault(where, f"has the unknown key '{key}'")
    label, kind = entry.get("label"), entry.get("kind")
    if label not in KINDS:
        report.fault(where, f"label {label!r} is not one of {', '.join(KINDS)}")
    elif kind not in KINDS[label]:
        report.fault(where, f"kind {kind!r} is not a kind of {label} ({', '.join(KINDS[label])})")
    if "common_word" in entry and entry["common_word"] is not True:
        report.fault(where, "common_word is written only as true (leave it out otherwise)")
    spellings = []
    for script in ("arabic", "latin"):
        values = entry.get(script)
        if not isinstance(values, list):
            report.fault(where, f"'{script}' must be a list (empty when the name has no such spelling)")
            continue
        seen = set()
        for text in values:
            faults = spelling_faults(script, text)
            for message in faults:
                report.fault(where, f"{script} {text!r} {message}")
            if isinstance(text, str) and text in seen:
                report.fault(where, f"{script} {text!r} is listed twice")
            if not faults and text not in seen:
                spellings.append((script, text))
            seen.add(text)
    if not entry.get("arabic") and not entry.get("latin"):
        report.fault(where, "has no spelling")
    return spellings


def check(paths):
    """Checks the documents; returns (report, rows, labels_of) for printing."""
    report = Report()
    rows = []  # (file, source licence, label, kind, flagged, arabic count, latin count)
    owner = {}  # (label, spelling) -> where it was first listed
    labels_of = collections.defaultdict(set)
    arabic = {}  # Arabic spelling -> where it was first listed
    for path in paths:
        doc = load(path, report)
        if doc is None:
            continue
        runs = []
        for index, entry in enumerate(doc["entries"]):
            where = f"{path.name} entry {index + 1}"
            spellings = check_entry(where, entry, report)
            if not isinstance(entry, dict):
                continue
            label, kind = entry.get("label"), entry.get("kind")
            if not runs or runs[-1] != kind:
                runs.append(kind)
            for script, text in spellings:
                key = (label, text)
                if key in owner:
                    report.fault(where, f"{text!r} is already listed under {label} in {owner[key]}")
                else:
                    owner[key] = where
                labels_of[text].add(label)
                if script == "arabic":
                    arabic.setdefault(text, where)
            rows.append((path.name, doc.get("licence"), label, kind, entry.get("common_word") is True,
                         len(entry.get("arabic") or []), len(entry.get("latin") or [])))
        for kind, count in collections.Counter(runs).items():
            if count > 1:
                report.fault(path.name, f"the entries of kind {kind!r} are not kept together")
    for text in sorted(arabic):
        base = proclitic_base(text, arabic)
        if base is not None:
            report.fault(arabic[text], f"{text!r} is the listed {base!r} behind a proclitic: "
                                       "list the bare name only")
    return report, rows, labels_of


def print_counts(rows, labels_of, out=sys.stdout):
    def table(title, key):
        counts = collections.defaultdict(lambda: [0, 0, 0, 0])
        for row in rows:
            bucket = counts[key(row)]
            bucket[0] += 1
            bucket[1] += row[4]
            bucket[2] += row[5]
            bucket[3] += row[6]
        width = max(len(title), *(len(str(name)) for name in counts))
        print(f"\n{title:<{width}} {'entries':>8} {'flagged':>8} {'arabic':>8} {'latin':>8}", file=out)
        for name in sorted(counts, key=str):
            print(f"{name:<{width}} " + " ".join(f"{n:>8}" for n in counts[name]), file=out)
        total = [sum(c[i] for c in counts.values()) for i in range(4)]
        print(f"{'total':<{width}} " + " ".join(f"{n:>8}" for n in total), file=out)

    table("label", lambda row: row[2])
    table("label / kind", lambda row: f"{row[2]} / {row[3]}")
    table("source file (licence)", lambda row: f"{row[0]} ({row[1]})")
    table("licence", lambda row: str(row[1]))
    shared = sorted(text for text, labels in labels_of.items() if len(labels) > 1)
    print(f"\nspellings under more than one label: {len(shared)}", file=out)
    for text in shared:
        print(f"  {text}: {', '.join(sorted(labels_of[text]))}", file=out)


def main(argv):
    paths = [pathlib.Path(arg) for arg in argv] or sorted((ROOT / "data/chat").glob("entities_*.json"))
    if not paths:
        print("no gazetteer documents found", file=sys.stderr)
        return 1
    report, rows, labels_of = check(paths)
    print_counts(rows, labels_of)
    for fault in report.faults:
        print(f"FAULT {fault}")
    print(f"\n{len(report.faults)} fault(s) in {len(paths)} document(s)")
    return 1 if report.faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
