"""The readers of the chat profile's documents (data/chat/, formats in the README's knowledge
section): each checks the rules of its document on the placed tree (tools/placed_json.py) and
returns its content as plain Python values; tools/gen_knowledge.py declares the documents and lays
the content out as tables.

A rule broken is a Refusal placed at the value that breaks it, so a broken document stops the build
with a message such as

    Failed to parse embedded chat/loans.json: invalid language `de`, expected one of `fr`, `es`, `en` at line 7 column 40

The rules are those that keep a table sound: every field of the expected type, labels, kinds and
languages from their closed sets, each key once, and spellings written as the profile looks them up
(NFC, Latin in lower case, Arabic without tatweel or harakat, no outer or double spaces), since a
spelling written otherwise could never match. tools/check_chat_*.py check more (coverage, overlaps
between documents, licences) for the people who write the documents.
Python standard library only.
"""

from __future__ import annotations

import re
import unicodedata
from dataclasses import dataclass

from placed_json import Node, Refusal

HEADER = ("about", "source", "licence")
LANGUAGES = ("fr", "en", "es")  # the order of ForeignLanguage (common/knowledge.h)
LABELS = ("PERSON", "LOC", "ORG")  # the order of NameLabel
KINDS = {  # the order of NameKind
    "LOC": ("country", "capital", "city", "town", "region", "place"),
    "ORG": ("club", "national_team", "media", "platform", "company", "bank", "operator",
            "institution", "party", "group"),
    "PERSON": ("first_name", "family_name", "public_figure"),
}
ALL_KINDS = tuple(kind for label in ("LOC", "ORG", "PERSON") for kind in KINDS[label])
LOAN_LANGUAGES = ("fr", "es", "en")
BANDS = range(1, 6)

# The tokenizer's punctuation set: a token never holds one of these, so neither may a word that is
# looked up as one token.
PUNCT = frozenset("!\"'(),-./:;?[\\]`{}\u00ab\u00bb\u060c\u061b\u061f")
_TATWEEL = "\u0640"
_HARAKAT = re.compile("[\u064b-\u065f\u0670]")
_ARABIC_LETTER = re.compile("[\u0620-\u064a\u066e-\u06d3\u06fa-\u06ff\u0750-\u077f\u08a0-\u08c9]")
_ARABIZI_WORD = re.compile("[a-z0-9]+")


def _quoted(names) -> str:
    return ", ".join(f"`{name}`" for name in names)


def _type_error(node: Node, expected: str) -> Refusal:
    return Refusal(f"invalid type: {node.type}, expected {expected}", node.end)


def _object(node: Node, expected: str) -> dict[str, tuple[float, Node]]:
    """An object's members by key, each once: a key given twice is refused at its second place."""
    if node.type != "object":
        raise _type_error(node, expected)
    members: dict[str, tuple[float, Node]] = {}
    for key, key_end, value in node.items:
        if key in members:
            raise Refusal(f"duplicate field `{key}`", key_end)
        members[key] = (key_end, value)
    return members


def _field(members: dict[str, tuple[float, Node]], name: str, owner: Node) -> Node:
    if name not in members:
        raise Refusal(f"missing field `{name}`", owner.close)
    return members[name][1]


def _closed_fields(members: dict[str, tuple[float, Node]], known: tuple[str, ...]) -> None:
    """Entries are small and written by hand: a misspelt optional field would be lost silently."""
    for key, (key_end, _) in members.items():
        if key not in known:
            raise Refusal(f"unknown field `{key}`, expected one of {_quoted(known)}", key_end)


def _document(root: Node, body: tuple[str, ...]) -> dict[str, tuple[float, Node]]:
    """The top-level members: the header first (about, source, licence, in this order, each a
    non-empty string), then the body fields, which must be there; other members are skipped."""
    members = _object(root, "an object with the header fields `about`, `source` and `licence` first")
    for place, name in enumerate(HEADER):
        if place >= len(root.items):
            raise Refusal(f"missing field `{name}`", root.close)
        key, key_end, value = root.items[place]
        if key != name:
            raise Refusal(f"expected the header field `{name}` here, found `{key}`", key_end)
        if value.type != "string":
            raise _type_error(value, "a string")
        if not value.value.strip():
            raise Refusal(f"empty header field `{name}`", value.end)
    for name in body:
        _field(members, name, root)
    return members


def _string(node: Node) -> str:
    if node.type != "string":
        raise _type_error(node, "a string")
    if not node.value:
        raise Refusal("empty string", node.end)
    if unicodedata.normalize("NFC", node.value) != node.value:
        raise Refusal(f'"{node.value}" is not in NFC', node.end)
    if node.value != node.value.strip() or "  " in node.value:
        raise Refusal(f'"{node.value}" has outer or double spaces', node.end)
    return node.value


def arabic_text(node: Node) -> str:
    """Arabic-script text as the profile looks it up: at least one Arabic letter, no tatweel and no
    harakat (normalization removes them from the text looked up)."""
    text = _string(node)
    if _TATWEEL in text or _HARAKAT.search(text):
        raise Refusal(f'"{text}" has a tatweel or harakat', node.end)
    if not _ARABIC_LETTER.search(text):
        raise Refusal(f'"{text}" has no Arabic letter', node.end)
    return text


def latin_text(node: Node) -> str:
    text = _string(node)
    if text != text.lower():
        raise Refusal(f'"{text}" is not in lower case', node.end)
    return text


def latin_word(node: Node) -> str:
    """One token of Latin-script text, as a word list holds it."""
    text = latin_text(node)
    if any(c in PUNCT or c.isspace() for c in text):
        raise Refusal(f'"{text}" is not one word: the tokenizer cuts at its spaces or punctuation',
                      node.end)
    return text


def _strings(node: Node, read, what: str) -> list[str]:
    """An array of strings read by `read`, each once."""
    if node.type != "array":
        raise _type_error(node, f"an array of {what}")
    seen: set[str] = set()
    out = []
    for item in node.items:
        value = read(item)
        if value in seen:
            raise Refusal(f'duplicate {what[:-1]} "{value}"', item.end)
        seen.add(value)
        out.append(value)
    return out


# --------------------------------------------------------------------------------------------
# The documents.


@dataclass(frozen=True)
class Name:
    """One entry of a gazetteer."""

    label: str
    kind: str
    arabic: tuple[str, ...]
    latin: tuple[str, ...]
    common_word: bool


_ENTRY_FIELDS = ("label", "kind", "arabic", "latin", "common_word")


def _name(node: Node) -> Name:
    members = _object(node, "an object with the fields `label`, `kind`, `arabic` and `latin`")
    _closed_fields(members, _ENTRY_FIELDS)
    label_node = _field(members, "label", node)
    if label_node.type != "string" or label_node.value not in LABELS:
        raise Refusal(f"invalid label {_shown(label_node)}, expected one of {_quoted(LABELS)}",
                      label_node.end)
    label = label_node.value
    kind_node = _field(members, "kind", node)
    if kind_node.type != "string" or kind_node.value not in KINDS[label]:
        raise Refusal(f"invalid kind {_shown(kind_node)} for the label `{label}`, expected one of "
                      f"{_quoted(KINDS[label])}", kind_node.end)
    arabic = _strings(_field(members, "arabic", node), arabic_text, "spellings")
    latin_node = _field(members, "latin", node)
    latin = _strings(latin_node, latin_text, "spellings")
    for item, spelling in zip(latin_node.items, latin):
        if len(spelling) < 3:
            raise Refusal(f'Latin spelling "{spelling}" is shorter than three characters: too many '
                          "words look like it", item.end)
    if not arabic and not latin:
        raise Refusal("an entry without any spelling", node.close)
    common = False
    if "common_word" in members:
        flag = members["common_word"][1]
        if flag.type != "boolean":
            raise _type_error(flag, "a boolean")
        common = flag.value
    return Name(label, kind_node.value, tuple(arabic), tuple(latin), common)


def read_common_spellings(root: Node) -> list[str]:
    """The spellings of common_word_spellings.json: names that a gazetteer from an outside source
    lists and that chat also writes as ordinary words, each mapped to the word it also is."""
    spellings = _document(root, ("spellings",))["spellings"][1]
    members = _object(spellings, "an object mapping spellings to the ordinary word each also is")
    for spelling, (key_end, note) in members.items():
        _string(note)
        if (not spelling or unicodedata.normalize("NFC", spelling) != spelling
                or spelling != spelling.lower() or spelling != spelling.strip() or "  " in spelling):
            raise Refusal(f'"{spelling}" is not a spelling as a gazetteer writes one (NFC, lower '
                          "case, single inner spaces)", key_end)
    return list(members)


def _shown(node: Node) -> str:
    return f"`{node.value}`" if node.type == "string" else f"of type {node.type}"


def read_gazetteer(root: Node) -> list[Name]:
    entries = _document(root, ("entries",))["entries"][1]
    if entries.type != "array":
        raise _type_error(entries, "an array of entries")
    return [_name(entry) for entry in entries.items]


@dataclass(frozen=True)
class ForeignWords:
    """A language's frequency list (most frequent first) and the pieces an apostrophe cuts off."""

    lang: str
    words: tuple[str, ...]
    apostrophe_parts: tuple[str, ...]


def foreign_words_reader(lang: str):
    """The reader of words_<lang>.json, whose `lang` must name the language of its file."""
    def read_foreign_words(root: Node) -> ForeignWords:
        members = _document(root, ("lang", "words"))
        lang_node = members["lang"][1]
        if lang_node.type != "string" or lang_node.value != lang:
            raise Refusal(f"invalid language {_shown(lang_node)}, expected `{lang}` (the file's)",
                          lang_node.end)
        words = _strings(members["words"][1], latin_word, "words")
        if len(words) > 0xFFFF:
            raise Refusal(f"{len(words)} words: a rank must fit 16 bits", members["words"][1].close)
        parts = (_strings(members["apostrophe_parts"][1], latin_word, "words")
                 if "apostrophe_parts" in members else [])
        return ForeignWords(lang, tuple(words), tuple(parts))
    return read_foreign_words


def read_chat_forms(root: Node) -> dict[str, list[str]]:
    forms = _document(root, ("forms",))["forms"][1]
    members = _object(forms, "an object mapping languages to arrays of chat forms")
    _closed_fields(members, LANGUAGES)
    return {lang: _strings(value, latin_word, "forms") for lang, (_, value) in members.items()}


@dataclass(frozen=True)
class Ambiguous:
    """A Latin form Darija shares with other languages."""

    word: str
    darija: str | None
    other: tuple[str, ...]  # the languages that have it as a word


def _ambiguous(node: Node) -> Ambiguous:
    members = _object(node, "an object with the fields `word`, `darija` and `other`")
    _closed_fields(members, ("word", "darija", "other", "note"))
    word = latin_word(_field(members, "word", node))
    darija_node = _field(members, "darija", node)
    darija = None if darija_node.type == "null" else arabic_text(darija_node)
    other_node = _field(members, "other", node)
    other = _object(other_node, "an object mapping languages to the word or null")
    _closed_fields(other, LANGUAGES)
    languages = []
    for lang, (_, value) in other.items():
        if value.type != "null":
            latin_text(value)
            languages.append(lang)
    if "note" in members and members["note"][1].type != "string":
        raise _type_error(members["note"][1], "a string")
    return Ambiguous(word, darija, tuple(languages))


def read_ambiguous_latin(root: Node) -> list[Ambiguous]:
    words = _document(root, ("words",))["words"][1]
    if words.type != "array":
        raise _type_error(words, "an array of ambiguous forms")
    seen: set[str] = set()
    out = []
    for item in words.items:
        form = _ambiguous(item)
        if form.word in seen:
            raise Refusal(f'duplicate form "{form.word}"', item.close)
        seen.add(form.word)
        out.append(form)
    return out


def _keyed(node: Node, expected: str, read_key, read_value) -> dict:
    """An object whose keys are data: each key read by read_key(key, key_end), each value by
    read_value; a key given twice is refused."""
    members = _object(node, expected)
    return {read_key(key, key_end): read_value(value) for key, (key_end, value) in members.items()}


def _arabizi_key(key: str, key_end: float) -> str:
    if not _ARABIZI_WORD.fullmatch(key):
        raise Refusal(f'invalid Arabizi word "{key}", expected lower-case ASCII letters and digits',
                      key_end)
    return key


def read_chat_arabizi(root: Node) -> dict[str, str]:
    words = _document(root, ("words",))["words"][1]
    return _keyed(words, "an object mapping Arabizi words to spellings", _arabizi_key, arabic_text)


def read_darija_words(root: Node) -> list[tuple[str, int]]:
    words = _document(root, ("words",))["words"][1]
    if words.type != "array":
        raise _type_error(words, "an array of [word, band] pairs")
    seen: set[str] = set()
    out: list[tuple[str, int]] = []
    for pair in words.items:
        if pair.type != "array":
            raise _type_error(pair, "a [word, band] pair")
        if len(pair.items) != 2:
            raise Refusal(f"invalid length {len(pair.items)}, expected a [word, band] pair", pair.close)
        word_node, band_node = pair.items
        word = arabic_text(word_node)
        if " " in word:
            raise Refusal(f'"{word}" is not one word', word_node.end)
        if band_node.type != "number" or band_node.value not in BANDS:
            raise Refusal("invalid band, expected an integer from 1 to 5", band_node.end)
        band = int(band_node.value)
        if word in seen:
            raise Refusal(f'duplicate word "{word}"', word_node.end)
        if out and band < out[-1][1]:
            raise Refusal(f"band {band} after band {out[-1][1]}: the list is most frequent first",
                          band_node.end)
        seen.add(word)
        out.append((word, band))
    return out


@dataclass(frozen=True)
class Loan:
    lang: str
    latin_word: str
    category: str


def _loan(node: Node) -> Loan:
    members = _object(node, "an object with the fields `lang`, `latin_word` and `category`")
    _closed_fields(members, ("lang", "latin_word", "category"))
    lang_node = _field(members, "lang", node)
    if lang_node.type != "string" or lang_node.value not in LOAN_LANGUAGES:
        raise Refusal(f"invalid language {_shown(lang_node)}, expected one of "
                      f"{_quoted(LOAN_LANGUAGES)}", lang_node.end)
    return Loan(lang_node.value, _string(_field(members, "latin_word", node)),
                _string(_field(members, "category", node)))


def read_loans(root: Node) -> dict[str, Loan]:
    words = _document(root, ("words",))["words"][1]

    def spelling(key: str, key_end: float) -> str:
        return arabic_text(Node("string", key_end, key))

    return _keyed(words, "an object mapping Arabic-script spellings to loans", spelling, _loan)


def read_msa_words(root: Node) -> list[str]:
    return _strings(_document(root, ("words",))["words"][1], arabic_text, "words")


# The lists of context_words.json, in the order of their bits (ContextWord, common/knowledge.h).
CONTEXT_LISTS = ("PERSON_TITLES", "NAME_CONNECTORS", "NAME_ANDS", "TITLE_ARTICLES", "KUNYA_WORDS",
                 "KINSHIP_TERMS", "VOCATIVES", "GOD_NAMES", "GOD_ATTRIBUTES", "PLACE_HEADS",
                 "PLACE_NAME_HEADS", "MEDIA_HEADS", "CLUB_HEADS", "PLACE_PREPOSITIONS",
                 "REGNAL_ORDINALS", "INDEFINITE_NUMBERS")


def _context_word(node: Node) -> str:
    """One token, in Arabic script or in lower-case Latin script."""
    text = _string(node)
    word = arabic_text(node) if _ARABIC_LETTER.search(text) else latin_word(node)
    if " " in word or any(c in PUNCT for c in word):
        raise Refusal(f'"{word}" is not one word: the tokenizer cuts at its spaces or punctuation',
                      node.end)
    return word


def read_context_words(root: Node) -> dict[str, list[str]]:
    lists = _document(root, ("lists",))["lists"][1]
    members = _object(lists, "an object mapping list names to arrays of words")
    _closed_fields(members, CONTEXT_LISTS)
    return {name: _strings(_field(members, name, lists), _context_word, "words")
            for name in CONTEXT_LISTS}
