#!/usr/bin/env python3
"""Validates the documents of data/ and compiles them into C++ tables.

    python3 tools/gen_knowledge.py DATA_DIR OUT.cc          # the build runs this
    python3 tools/gen_knowledge.py --check DATA_DIR OUT.cc  # exit status 1 when OUT.cc is stale
    python3 tools/gen_knowledge.py --documents              # the documents, one per line (CMake)

With --chat first, each of these does the same for the chat profile's documents (data/chat/),
whose tables go into a .cc of their own: only the code that runs the chat profile links them.

The documents never change after the build, so the extension parses nothing at run time: this
script reads each document of DOCUMENTS, applies the rules of its shape, and writes one .cc of
constant tables (open-addressing hash tables laid out here, probed by the same FNV-1a hash in C++).
A broken document stops the build with a message placed at its line and column, for example

    Failed to parse embedded master.json: duplicate field `lang` at line 1 column 32

Lines and columns count from 1; columns count code points and point at the last character read.

The readers check the rules of each document on a tree that knows where each value ends
(tools/placed_json.py, which says why the standard library's json cannot place the messages).
Python standard library only.
"""

from __future__ import annotations

import hashlib
import os
import re
import sys
from dataclasses import dataclass, field
from typing import Callable

import chat_documents as chat
from placed_json import Node, PlacedFault, Refusal, position_text, read


class DocumentError(Exception):
    """A refused document; str(error) is the whole placed message."""


# --------------------------------------------------------------------------------------------
# The rules of each document, checked on its tree in document order.


@dataclass
class Entry:
    lang: str
    latin_word: str | None
    prob: float
    category: str


_FIELDS = ("lang", "latin_word", "prob", "category")
_FIELD_TYPES = {"lang": ({"string"}, "a string"), "latin_word": ({"string", "null"}, "a string or null"),
                "prob": ({"number"}, "a number"), "category": ({"string"}, "a string")}


def _check_field(name: str, node: Node) -> None:
    types, expected = _FIELD_TYPES[name]
    if node.type not in types:
        raise Refusal(f"invalid type for field `{name}`: {node.type}, expected {expected}", node.end)


def _read_entry(node: Node) -> Entry:
    values: dict[str, object] = {"latin_word": None}
    if node.type == "object":
        seen: set[str] = set()
        for name, key_end, value in node.items:
            if name in _FIELDS:  # other members are skipped, whatever their value
                if name in seen:
                    raise Refusal(f"duplicate field `{name}`", key_end)
                seen.add(name)
                _check_field(name, value)
                values[name] = value.value
        for name in ("lang", "prob", "category"):
            if name not in seen:
                raise Refusal(f"missing field `{name}`", node.close)
    else:
        for name, value in zip(_FIELDS, node.items):  # values past the fourth are skipped
            _check_field(name, value)
            values[name] = value.value
        if len(node.items) != 4:
            raise Refusal(f"invalid length {len(node.items)}, expected struct Entry with 4 elements",
                          node.close)
    return Entry(values["lang"], values["latin_word"], values["prob"], values["category"])


def read_lexicon(root: Node) -> dict[str, list[Entry]]:
    if root.type != "object":
        raise Refusal(f"invalid type: {root.type}, expected an object mapping headwords to readings",
                      root.end)
    lexicon: dict[str, list[Entry]] = {}
    for headword, _, readings in root.items:
        if readings.type != "array":
            raise Refusal(f"invalid type: {readings.type}, expected an array of readings for headword "
                          f'"{headword}"', readings.end)
        entries = []
        for reading in readings.items:
            if reading.type not in ("object", "array"):
                raise Refusal(f"invalid type: {reading.type}, expected struct Entry (an object or an "
                              "array of 4 values)", reading.end)
            entries.append(_read_entry(reading))
        lexicon.pop(headword, None)  # a repeated headword replaces the earlier one
        lexicon[headword] = entries
    return lexicon


def read_arabizi(root: Node) -> dict[str, str]:
    if root.type != "object":
        raise Refusal(f"invalid type: {root.type}, expected an object mapping Arabizi words to "
                      "spellings", root.end)
    # Members of other types are skipped; a word given twice keeps its last value.
    words = {word: value.value if value.type == "string" else None for word, _, value in root.items}
    return {word: spelling for word, spelling in words.items() if spelling is not None}


def _strings(node: Node) -> list[str]:
    if node.type != "array":
        raise Refusal(f"invalid type: {node.type}, expected an array of strings", node.end)
    for item in node.items:
        if item.type != "string":
            raise Refusal(f"invalid type: {item.type}, expected a string", item.end)
    return [item.value for item in node.items]


def read_names(root: Node) -> list[str]:
    return _strings(root)


_TERM_SETS = ("nationalities", "languages", "religions")


def read_terms(root: Node) -> dict[str, list[str]]:
    if root.type != "object":
        raise Refusal(f"invalid type: {root.type}, expected an object with the keys nationalities, "
                      "languages and religions", root.end)
    # A key given twice keeps its last value, so a bad value only counts if it is the last.
    found = {key: value for key, _, value in root.items if key in _TERM_SETS}
    for name in _TERM_SETS:
        if name not in found:
            raise Refusal(f"missing field `{name}`", root.close)
    return {name: _strings(found[name]) for name in _TERM_SETS}


_LIST_NAME = re.compile(r"[A-Z][A-Z0-9_]*")


def read_word_lists(root: Node, known: tuple[str, ...] | None = None) -> dict[str, list[str]]:
    """The lists of strings under "lists", by name. The names become C++ names, so they are
    UPPER_CASE; when the lists are `known`, each of them must be there and no other."""
    if root.type != "object":
        raise Refusal(f"invalid type: {root.type}, expected an object with the member `lists`",
                      root.end)
    members = {key: value for key, _, value in root.items}  # a key given twice keeps its last value
    if "lists" not in members:
        raise Refusal("missing field `lists`", root.close)
    node = members["lists"]
    if node.type != "object":
        raise Refusal(f"invalid type: {node.type}, expected an object mapping list names to arrays "
                      "of strings", node.end)
    lists: dict[str, list[str]] = {}
    for name, key_end, value in node.items:
        if known is not None and name not in known:
            expected = ", ".join(f"`{k}`" for k in known)
            raise Refusal(f"unknown field `{name}`, expected one of {expected}", key_end)
        if not _LIST_NAME.fullmatch(name):
            raise Refusal(f'invalid list name "{name}", expected UPPER_CASE letters, digits and '
                          "underscores", key_end)
        if name in lists:
            raise Refusal(f"duplicate field `{name}`", key_end)
        lists[name] = _strings(value)
    for name in known or ():
        if name not in lists:
            raise Refusal(f"missing field `{name}`", node.close)
    return lists


# --------------------------------------------------------------------------------------------
# The documents.


# The two parts of the knowledge, each compiled into a .cc of its own.
REFERENCE, CHAT = "reference", "chat"


@dataclass(frozen=True)
class Document:
    """One document of data/: its file, the reader that checks its rules and returns its content,
    and the emitter that puts the content into the tables."""

    name: str  # the path under data/
    read: Callable[[Node], object]
    emit: Callable[[object, "Output"], None]
    # A syntax error anywhere is reported before any rule of the document's shape. master.json
    # is checked as it is read instead: a rule broken before a syntax error is reported first.
    whole_first: bool = True
    part: str = REFERENCE  # the .cc its tables go into: REFERENCE or CHAT


def read_document(document: Document | str, text: bytes):
    """The content of one document, or DocumentError with the placed message."""
    if isinstance(document, str):
        document = next(d for d in DOCUMENTS if d.name == document)
    try:
        return read(text, document.read, document.whole_first)
    except PlacedFault as fault:
        raise DocumentError(f"Failed to parse embedded {document.name}: "
                            f"{fault.description}{position_text(text, fault.end)}") from None


# --------------------------------------------------------------------------------------------
# The tables.

EMPTY_SLOT = 0xFFFFFFFF
_FNV_OFFSET = 0xCBF29CE484222325
_FNV_PRIME = 0x100000001B3
_MASK64 = (1 << 64) - 1
_ARTICLE = "ال"


def fnv1a(data: bytes) -> int:
    h = _FNV_OFFSET
    for b in data:
        h = ((h ^ b) * _FNV_PRIME) & _MASK64
    return h


def filter_hash(key: bytes) -> int:
    """The filter bit of common/knowledge.h: the key's length and first eight bytes, mixed."""
    head = int.from_bytes(key[:8], "little")
    return ((head ^ ((len(key) * 0x9E3779B97F4A7C15) & _MASK64)) * 0xBF58476D1CE4E5B9) & _MASK64


def filter_words(keys: list[bytes]) -> list[int]:
    """One bit per key in at least 16 bits per key, so that few misses find a set bit."""
    words = 1
    while words * 64 < 16 * len(keys):
        words *= 2
    shift = 64 - (words * 64).bit_length() + 1
    filter_ = [0] * words
    for key in keys:
        bit = filter_hash(key) >> shift
        filter_[bit // 64] |= 1 << (bit % 64)
    return filter_


def hash_slots(keys: list[bytes]) -> list[int]:
    """Open addressing with linear probing, at most half full: a miss usually stops at once."""
    size = 1
    while size < 2 * len(keys):
        size *= 2
    slots = [EMPTY_SLOT] * size
    for index, key in enumerate(keys):
        s = fnv1a(key) & (size - 1)
        while slots[s] != EMPTY_SLOT:
            s = (s + 1) & (size - 1)
        slots[s] = index
    return slots


def cpp_string(text: str) -> str:
    """A string_view literal: UTF-8 as it is, quotes, backslashes and control bytes escaped."""
    out = []
    for b in text.encode():
        if b in (0x22, 0x5C) or b < 0x20 or b == 0x7F:
            out.append(f"\\{b:03o}")
        else:
            out.append(chr(b))
    return '"' + bytes("".join(out), "latin-1").decode("utf-8") + '"sv'


def cpp_double(value: float) -> str:
    text = repr(value)
    return text if any(c in text for c in ".en") else text + ".0"


class Output:
    """The C++ being written: constant arrays, and the members of the value they make (Knowledge for
    the reference part, ChatKnowledge for the chat part), in the order of the struct's declaration,
    which is the order of the part's documents."""

    def __init__(self, part: str = REFERENCE) -> None:
        self.part = part
        self.lines: list[str] = []
        self.members: dict[str, str | Callable[[], str]] = {}
        self.counts: list[str] = []
        self._gazetteers: GazetteerIndex | None = None
        self._chat_gazetteer: ChatGazetteerIndex | None = None
        self._latin_words: LatinWordIndex | None = None
        # Each key of the chat tables of Latin-script words: its index in latin_words,
        # ambiguous_latin and arabizi (None where absent), in the order first seen.
        self.latin_entries: dict[str, list[int | None]] = {}

    def add_latin_keys(self, keys: list[str], table: int) -> None:
        """Records that keys[i] is at index i of one of the three tables (0, 1 or 2)."""
        for i, key in enumerate(keys):
            self.latin_entries.setdefault(key, [None, None, None])[table] = i

    def latin_index_member(self) -> str:
        """The table that finds a Latin word's place in all three tables with one probe."""
        none = "LatinEntry::kNotListed"
        self.lines.append("// {word, ambiguous, spelling}: indices in the three tables above")
        self.table("kChatLatinIndex", list(self.latin_entries), "LatinEntry",
                   ["{" + ", ".join(none if i is None else str(i) for i in places) + "}"
                    for places in self.latin_entries.values()])
        self.counts.append(f"{len(self.latin_entries)} Latin words in the index of the three.")
        return "kChatLatinIndex"

    def table(self, name: str, keys: list[str], value_type: str, values: list[str]) -> None:
        """One StringTable: keys[i] maps to values[i]."""
        if not keys:
            self.lines += [f"constexpr StringTable<{value_type}> {name};", ""]
            return
        encoded = [k.encode() for k in keys]
        slots = hash_slots(encoded)
        self.lines += [f"constexpr std::string_view {name}Keys[] = {{"]
        self.lines += [f"    {cpp_string(k)}," for k in keys]
        self.lines += ["};", f"constexpr {value_type} {name}Values[] = {{"]
        self.lines += [f"    {v}," for v in values]
        self.lines += ["};", f"constexpr std::uint32_t {name}Slots[] = {{"]
        self.lines += ["    " + " ".join(f"0x{s:X}," for s in slots[i : i + 8])
                       for i in range(0, len(slots), 8)]
        self.lines += ["};", f"constexpr std::uint64_t {name}Filter[] = {{"]
        filter_ = filter_words(encoded)
        self.lines += ["    " + " ".join(f"0x{w:X}," for w in filter_[i : i + 4])
                       for i in range(0, len(filter_), 4)]
        self.lines += ["};", f"constexpr StringTable<{value_type}> {name}(",
                       f"    {name}Keys, {name}Values, {name}Slots, {name}Filter,",
                       f"    /*longest_key_bytes=*/{max(len(k) for k in encoded)});", ""]

    @property
    def gazetteers(self) -> GazetteerIndex:
        """The index the gazetteer documents add to; written after every document was read."""
        if self._gazetteers is None:
            self._gazetteers = GazetteerIndex()
            self.members["gazetteers"] = lambda: self._gazetteers.member(self)
        return self._gazetteers

    @property
    def chat_gazetteer(self) -> ChatGazetteerIndex:
        """The index the chat gazetteers add to; written after every document was read."""
        if self._chat_gazetteer is None:
            self._chat_gazetteer = ChatGazetteerIndex()
            self.members["gazetteer"] = lambda: self._chat_gazetteer.member(self)
        return self._chat_gazetteer

    @property
    def latin_words(self) -> LatinWordIndex:
        """The table the word lists and chat forms add to; written after every document was read."""
        if self._latin_words is None:
            self._latin_words = LatinWordIndex()
            self.members["latin_words"] = lambda: self._latin_words.member(self)
        return self._latin_words

    def text(self, documents: list[tuple[str, bytes]]) -> str:
        members = {name: member() if callable(member) else member
                   for name, member in self.members.items()}
        chat_part = self.part == CHAT
        if chat_part:
            members["latin_index"] = self.latin_index_member()
        source, tables = ("data/chat/", "chat_knowledge_tables.cc") if chat_part else (
            "data/", "knowledge_tables.cc")
        value = (["constexpr ChatKnowledge kShippedChat{",
                  *(f"    .{name} = {value}," for name, value in members.items()), "};"]
                 if chat_part else
                 ["constexpr Knowledge kShipped{",
                  *(f"    .{name} = {value}," for name, value in members.items()), "};"])
        accessor = [
            "const Knowledge& shipped_chat_knowledge() {",
            "  // The reference tables are another unit's constants, so this value is made on the first",
            "  // call: a copy of the reference knowledge's views, with the chat tables beside them.",
            "  static const Knowledge knowledge = [] {",
            "    Knowledge k = shipped_knowledge();",
            "    k.chat = &kShippedChat;",
            "    return k;",
            "  }();",
            "  return knowledge;",
            "}",
        ] if chat_part else ["const Knowledge& shipped_knowledge() { return kShipped; }"]
        out = [
            f"// GENERATED by tools/gen_knowledge.py from the documents of {source}; DO NOT EDIT.",
            f"// Regenerate: python3 tools/gen_knowledge.py {'--chat ' if chat_part else ''}data "
            f"<build>/{tables} (the build",
            "// does this whenever a document or the generator changes; ctest checks it is current).",
            "// Documents (SHA-256):",
            *(f"//   {name} {hashlib.sha256(text).hexdigest()[:16]}" for name, text in documents),
            *(f"// {count}" for count in self.counts),
            "#include <cstdint>",
            "#include <iterator>",
            "#include <optional>",
            "#include <span>",
            "#include <string_view>",
            "",
            '#include "common/knowledge.h"',
            "",
            "namespace lisanet {",
            "namespace {",
            "",
            "using namespace std::string_view_literals;",
            "",
            *self.lines,
            *value,
            "",
            "}  // namespace",
            "",
            *accessor,
            "",
            "}  // namespace lisanet",
            "",
        ]
        return "\n".join(out)


def lexicon_member(lexicon: dict[str, list[Entry]], out: Output, prefix: str = "k",
                   what: str = "headwords") -> str:
    """Writes a lexicon's tables (names starting with prefix); the MasterLexicon value that views
    them."""
    entries: list[str] = []
    ranges: list[str] = []
    for readings in lexicon.values():
        ranges.append(f"{{{len(entries)}, {len(readings)}}}")
        for e in readings:
            latin = "std::nullopt" if e.latin_word is None else cpp_string(e.latin_word)
            entries.append(f"{{{cpp_string(e.lang)}, {latin}, {cpp_double(e.prob)}, "
                           f"{cpp_string(e.category)}}}")
    if entries:  # each headword's readings are a run of them
        out.lines += ["// {lang, latin_word, prob, category}", f"constexpr Entry {prefix}Entries[] = {{",
                      *(f"    {e}," for e in entries), "};", ""]
    out.lines.append(f"// Each headword's readings: {{first, count}} of {prefix}Entries.")
    out.table(f"{prefix}Headword", list(lexicon), "EntryRange", ranges)
    out.counts.append(f"{len(lexicon)} {what} with {len(entries)} readings.")
    return f"MasterLexicon({prefix}Headword, {prefix + 'Entries' if entries else '{}'})"


def emit_lexicon(lexicon: dict[str, list[Entry]], out: Output) -> None:
    out.members["lexicon"] = lexicon_member(lexicon, out)


def emit_arabizi(words: dict[str, str], out: Output) -> None:
    out.table("kArabizi", list(words), "std::string_view", [cpp_string(s) for s in words.values()])
    out.members["arabizi"] = "ArabiziDictionary(kArabizi)"
    out.counts.append(f"{len(words)} Arabizi words.")


# The bits of the gazetteer index, named as Gazetteers::Bit names them.
PERSON, PLACE, PLACE_AFTER_ARTICLE, PLACE_HEAD, NATIONALITY, LANGUAGE, RELIGION = (
    1, 2, 4, 8, 16, 32, 64)
_GAZETTEER_BITS = {PERSON: "kPerson", PLACE: "kPlace", PLACE_AFTER_ARTICLE: "kPlaceAfterArticle",
                   PLACE_HEAD: "kPlaceHead", NATIONALITY: "kNationality", LANGUAGE: "kLanguage",
                   RELIGION: "kReligion"}
# The Gazetteers field that counts the distinct entries of each set.
_GAZETTEER_COUNTS = {PERSON: "person_count", PLACE: "place_count",
                     NATIONALITY: "nationality_count", LANGUAGE: "language_count",
                     RELIGION: "religion_count"}


@dataclass
class GazetteerIndex:
    """Every string of the gazetteers with the bits of the sets that hold it, and in which form."""

    bits: dict[str, int] = field(default_factory=dict)
    counts: dict[int, int] = field(default_factory=dict)
    longest_place_bytes: int = 0

    def add(self, word: str, bit: int) -> None:
        self.bits[word] = self.bits.get(word, 0) | bit

    def add_set(self, words: list[str], bit: int) -> None:
        """The entries of one set; its count is of the distinct entries."""
        self.counts[bit] = sum(1 for w in dict.fromkeys(words) if not self.bits.get(w, 0) & bit)
        for w in words:
            self.add(w, bit)

    def member(self, out: Output) -> str:
        """Writes the index; the Gazetteers value that views it."""
        words = list(self.bits)
        out.table("kGazetteer", words, "std::uint8_t",
                  [" | ".join(f"Gazetteers::{name}" for bit, name in _GAZETTEER_BITS.items()
                              if self.bits[w] & bit) for w in words])
        c = self.counts
        out.counts.append(f"{len(words)} gazetteer strings ({c.get(PERSON, 0)} first names, "
                          f"{c.get(PLACE, 0)} places, {c.get(NATIONALITY, 0)} nationalities, "
                          f"{c.get(LANGUAGE, 0)} languages, {c.get(RELIGION, 0)} religions).")
        fields = [f".{name} = {c.get(bit, 0)}" for bit, name in _GAZETTEER_COUNTS.items()]
        return "{\n        .index = kGazetteer,\n" + "".join(f"        {f},\n" for f in fields) + (
            f"        .longest_place_bytes = {self.longest_place_bytes},\n    }}")


def add_persons(names: list[str], out: Output) -> None:
    out.gazetteers.add_set(names, PERSON)


def add_places(names: list[str], out: Output) -> None:
    g = out.gazetteers
    g.add_set(names, PLACE)
    for name in names:
        if name.startswith(_ARTICLE):
            g.add(name[len(_ARTICLE) :], PLACE_AFTER_ARTICLE)
        if " " in name:
            g.add(name[: name.index(" ")], PLACE_HEAD)
            g.longest_place_bytes = max(g.longest_place_bytes, len(name.encode()))


def add_terms(terms: dict[str, list[str]], out: Output) -> None:
    for name, bit in zip(_TERM_SETS, (NATIONALITY, LANGUAGE, RELIGION)):
        out.gazetteers.add_set(terms[name], bit)


def _word_arrays(namespace: str, lists: dict[str, list[str]], out: Output) -> None:
    """Each list as written, named as the document names it, and the NamedWordList of each."""
    out.lines.append(f"namespace {namespace} {{")
    for name, words in lists.items():
        out.lines += [f"constexpr std::string_view {name}[] = {{", *(f"    {cpp_string(w)}," for w in words),
                      "};"] if words else [f"constexpr std::span<const std::string_view> {name};"]
    out.lines += ["constexpr NamedWordList kLists[] = {",
                  *(f'    {{"{name}"sv, {name}}},' for name in lists), "};", f"}}  // namespace {namespace}", ""]


def _camel(list_name: str) -> str:
    """The C++ name of a list's bit: CURRENCY_WORDS is kCurrencyWords."""
    return "k" + "".join(part.capitalize() for part in list_name.split("_"))


def emit_semantic_words(lists: dict[str, list[str]], out: Output) -> None:
    """Each list's bit is its place in the document; knowledge.h names the bits after the lists, and
    the generated asserts hold the two together."""
    _word_arrays("semantic_lists", lists, out)
    out.lines += [f"static_assert({_camel(name)} == 1u << {i});" for i, name in enumerate(lists)]
    out.lines += ["static_assert(std::size(semantic_lists::kLists) == kWordListCount);", ""]
    masks: dict[str, dict[str, None]] = {}  # each word's lists, in order, once each
    for name, words in lists.items():
        for w in words:
            masks.setdefault(w, {})[_camel(name)] = None
    out.table("kSemanticWord", list(masks), "std::uint32_t", [" | ".join(m) for m in masks.values()])
    out.members["semantic_words"] = "WordLists(kSemanticWord, semantic_lists::kLists)"
    out.counts.append(f"{len(masks)} semantic list words in {len(lists)} lists.")


_AND = "و"


def _tolerant(tolerant: str, exact: str = ""):
    """The forms that tolerant-match a word, with their flags: the word itself (also `exact`),
    "ال" or "و" + the word, and the word without its article (one prefix at most)."""
    def forms(word: str):
        yield word, (tolerant, exact) if exact else (tolerant,)
        yield _ARTICLE + word, (tolerant,)
        yield _AND + word, (tolerant,)
        if word.startswith(_ARTICLE):
            yield word[len(_ARTICLE) :], (tolerant,)
    return forms


def _exact(flag: str):
    return lambda word: [(word, (flag,))]


def _qualifier_forms(word: str):
    """A qualifier, and its forms with the article added or dropped."""
    yield word, ("kQualifier", "kQualifierForm")
    yield _ARTICLE + word, ("kQualifierForm",)
    if word.startswith(_ARTICLE):
        yield word[len(_ARTICLE) :], ("kQualifierForm",)


# The lists of data/trigger_words.json and the forms and flags (WordFlag, common/knowledge.h) that
# each word puts into the flag table.
TRIGGER_LISTS = {
    "BOUNDARY_WORDS": _exact("kBoundaryWord"),
    "CONJUNCTIONS": _exact("kBoundaryWord"),
    "TITLE_WORDS": _tolerant("kTitleTolerant", "kTitleExact"),
    "NAME_CONNECTORS": _exact("kConnector"),
    "STREET_WORDS": _tolerant("kStreetTolerant", "kStreetExact"),
    "BUILDING_WORDS": _tolerant("kBuildingTolerant"),  # compared with the token text only
    "ORG_WORDS": _tolerant("kOrgTolerant", "kOrgExact"),
    "INSTITUTION_WORDS": _tolerant("kInstitutionTolerant", "kInstitutionExact"),
    "FACILITY_WORDS": _tolerant("kFacilityTolerant", "kFacilityExact"),
    "EVENT_WORDS": _tolerant("kEventTolerant", "kEventExact"),
    "QUALIFIER_WORDS": _qualifier_forms,
    "FACILITY_PREPOSITIONS": _exact("kFacilityPreposition"),
}


def read_trigger_words(root: Node) -> dict[str, list[str]]:
    return read_word_lists(root, known=tuple(TRIGGER_LISTS))


def emit_trigger_words(lists: dict[str, list[str]], out: Output) -> None:
    """The lists as written, and every form any of them matches with its flags: one probe per word
    answers every trigger test."""
    _word_arrays("trigger_lists", lists, out)
    flags: dict[str, dict[str, None]] = {}
    for name, words in lists.items():
        for word in words:
            for form, names in TRIGGER_LISTS[name](word):
                flags.setdefault(form, {}).update(dict.fromkeys(names))
    out.table("kTriggerWord", list(flags), "std::uint32_t", [" | ".join(f) for f in flags.values()])
    out.members["trigger_words"] = "WordLists(kTriggerWord, trigger_lists::kLists)"
    out.counts.append(f"{len(flags)} trigger forms of {sum(map(len, lists.values()))} words in "
                      f"{len(lists)} lists.")



# --------------------------------------------------------------------------------------------
# The chat part's tables (common/knowledge.h, ChatKnowledge).


def token_key(spelling: str) -> str:
    """A spelling as the chat tokenizer cuts it, its tokens joined by single spaces: punctuation is
    a token of its own ("tan-tan" is "tan - tan"), except a "." or ":" between two digits, which
    the tokenizer keeps inside a number or a clock time."""
    tokens: list[str] = []
    word = ""
    for i, c in enumerate(spelling):
        inside_number = (c in ".:" and 0 < i < len(spelling) - 1 and spelling[i - 1].isdigit()
                         and spelling[i + 1].isdigit())
        if c.isspace() or (c in chat.PUNCT and not inside_number):
            if word:
                tokens.append(word)
            word = ""
            if not c.isspace():
                tokens.append(c)
        else:
            word += c
    if word:
        tokens.append(word)
    return " ".join(tokens)


# The bits of ChatGazetteer::Bit.
NAME_BIT, HEAD_BIT, AFTER_ARTICLE_BIT, HEAD_AFTER_ARTICLE_BIT = 1, 2, 4, 8


@dataclass
class ChatGazetteerIndex:
    """Every key of the chat gazetteers: its names (label, kind, common-word flag, each once) and
    its bits."""

    names: dict[str, dict[tuple[str, str, bool], None]] = field(default_factory=dict)
    bits: dict[str, int] = field(default_factory=dict)
    entries: dict[str, int] = field(default_factory=dict)  # entries per label
    common_entries: int = 0
    longest_tokens: int = 0
    # Keys that are common words whatever the entry listing them says (common_word_spellings.json).
    common_keys: set[str] = field(default_factory=set)

    def add(self, names: list[chat.Name]) -> None:
        for name in names:
            self.entries[name.label] = self.entries.get(name.label, 0) + 1
            self.common_entries += name.common_word
            for spelling in name.arabic + name.latin:
                key = token_key(spelling)
                common = name.common_word or key in self.common_keys
                self.names.setdefault(key, {})[(name.label, name.kind, common)] = None
                self._mark(key, NAME_BIT, HEAD_BIT)
                if key.startswith(_ARTICLE) and len(key) > len(_ARTICLE):
                    self._mark(key[len(_ARTICLE) :], AFTER_ARTICLE_BIT, HEAD_AFTER_ARTICLE_BIT)

    def _mark(self, key: str, bit: int, head_bit: int) -> None:
        self.bits[key] = self.bits.get(key, 0) | bit
        tokens = key.split(" ")
        self.longest_tokens = max(self.longest_tokens, len(tokens))
        if len(tokens) > 1:
            self.bits[tokens[0]] = self.bits.get(tokens[0], 0) | head_bit

    def member(self, out: Output) -> str:
        keys = list(self.bits)
        flat: list[tuple[str, str, bool]] = []
        values = []
        for key in keys:
            names = list(self.names.get(key, ()))
            values.append(f"{{{len(flat) if names else 0}, {len(names)}, {self.bits[key]}}}")
            flat += names
        out.lines += [
            "static_assert(ChatGazetteer::kName == 1 && ChatGazetteer::kHead == 2 &&",
            "              ChatGazetteer::kAfterArticle == 4 && ChatGazetteer::kHeadAfterArticle == 8);",
            "// {label, kind, common_word}",
            "constexpr ChatName kChatNames[] = {",
            *(f"    {{NameLabel::k{_camel_word(label)}, NameKind::k{_camel_word(kind)}, "
              f"{'true' if common else 'false'}}}," for label, kind, common in flat),
            "};",
            "// Each key's names: {first, count} of kChatNames, and its ChatGazetteer bits.",
        ]
        out.table("kChatGazetteer", keys, "ChatSpelling", values)
        counts = ", ".join(f"{self.entries.get(label, 0)} {label}" for label in chat.LABELS)
        out.counts.append(f"{len(keys)} gazetteer keys ({len(self.names)} spellings) of "
                          f"{sum(self.entries.values())} names ({counts}; {self.common_entries} "
                          "common words).")
        return (f"ChatGazetteer(kChatGazetteer, {'kChatNames' if flat else '{}'}, "
                f"/*longest_tokens=*/{self.longest_tokens})")


def _camel_word(name: str) -> str:
    """The C++ enumerator of a label or kind: LOC is Loc, national_team is NationalTeam."""
    return "".join(part.capitalize() for part in name.lower().split("_"))


def add_chat_names(names: list[chat.Name], out: Output) -> None:
    out.chat_gazetteer.add(names)


def set_common_spellings(spellings: list[str], out: Output) -> None:
    out.chat_gazetteer.common_keys = {token_key(s) for s in spellings}


@dataclass
class LatinWordIndex:
    """Every word of the foreign word lists and chat forms: its rank per language and its bits."""

    ranks: dict[str, list[int]] = field(default_factory=dict)
    chat_forms: dict[str, int] = field(default_factory=dict)
    apostrophe_parts: dict[str, int] = field(default_factory=dict)
    counts: dict[str, str] = field(default_factory=dict)

    def _word(self, word: str) -> None:
        self.ranks.setdefault(word, [0] * len(chat.LANGUAGES))

    def add_words(self, words: chat.ForeignWords) -> None:
        index = chat.LANGUAGES.index(words.lang)
        for rank, word in enumerate(words.words, 1):
            self._word(word)
            self.ranks[word][index] = rank
        for part in words.apostrophe_parts:
            self._word(part)
            self.apostrophe_parts[part] = self.apostrophe_parts.get(part, 0) | 1 << index
        self.counts[words.lang] = f"{len(words.words)} {words.lang}"

    def add_chat_forms(self, forms: dict[str, list[str]]) -> None:
        for lang, words in forms.items():
            bit = 1 << chat.LANGUAGES.index(lang)
            for word in words:
                self._word(word)
                self.chat_forms[word] = self.chat_forms.get(word, 0) | bit
        self.counts["forms"] = f"{sum(map(len, forms.values()))} chat forms"

    def member(self, out: Output) -> str:
        words = list(self.ranks)
        out.add_latin_keys(words, 0)
        out.lines.append("// {{rank in fr, en, es}, chat_forms, apostrophe_parts}")
        out.table("kChatLatinWord", words, "LatinWord",
                  [f"{{{{{', '.join(map(str, self.ranks[w]))}}}, {self.chat_forms.get(w, 0)}, "
                   f"{self.apostrophe_parts.get(w, 0)}}}" for w in words])
        out.counts.append(f"{len(words)} Latin words ({', '.join(self.counts.values())}).")
        return "kChatLatinWord"


def add_foreign_words(words: chat.ForeignWords, out: Output) -> None:
    out.latin_words.add_words(words)


def add_chat_forms(forms: dict[str, list[str]], out: Output) -> None:
    out.latin_words.add_chat_forms(forms)


def emit_ambiguous_latin(forms: list[chat.Ambiguous], out: Output) -> None:
    values = []
    for form in forms:
        darija = "std::nullopt" if form.darija is None else cpp_string(form.darija)
        bits = sum(1 << chat.LANGUAGES.index(lang) for lang in form.other)
        values.append(f"{{{darija}, {bits}}}")
    out.lines.append("// {darija, other}")
    out.table("kChatAmbiguous", [f.word for f in forms], "AmbiguousLatin", values)
    out.add_latin_keys([f.word for f in forms], 1)
    out.members["ambiguous_latin"] = "kChatAmbiguous"
    out.counts.append(f"{len(forms)} ambiguous Latin forms.")


def emit_chat_arabizi(words: dict[str, str], out: Output) -> None:
    out.table("kChatArabizi", list(words), "std::string_view", [cpp_string(s) for s in words.values()])
    out.add_latin_keys(list(words), 2)
    out.members["arabizi"] = "ArabiziDictionary(kChatArabizi)"
    out.counts.append(f"{len(words)} chat Arabizi words.")


def emit_darija_words(words: list[tuple[str, int]], out: Output) -> None:
    out.lines.append("// {rank, band}")
    out.table("kChatDarijaWord", [w for w, _ in words], "DarijaWord",
              [f"{{{rank}, {band}}}" for rank, (_, band) in enumerate(words, 1)])
    out.members["darija_words"] = "kChatDarijaWord"
    out.counts.append(f"{len(words)} ranked Darija words.")


def emit_loans(loans: dict[str, chat.Loan], out: Output) -> None:
    lexicon = {spelling: [Entry(loan.lang, loan.latin_word, 100.0, loan.category)]
               for spelling, loan in loans.items()}
    out.members["loans"] = lexicon_member(lexicon, out, prefix="kChatLoan", what="loan spellings")


def emit_msa_words(words: list[str], out: Output) -> None:
    out.table("kChatMsaWord", words, "std::uint8_t", ["0"] * len(words))
    out.members["msa_words"] = "WordSet(kChatMsaWord)"
    out.counts.append(f"{len(words)} Standard Arabic markers.")


def emit_context_words(lists: dict[str, list[str]], out: Output) -> None:
    """Each list's bit is its place in the document (ContextWord, common/knowledge.h)."""
    _word_arrays("context_lists", lists, out)
    out.lines += [f"static_assert({_camel(name)} == 1u << {i});" for i, name in enumerate(lists)]
    masks: dict[str, dict[str, None]] = {}
    for name, words in lists.items():
        for w in words:
            masks.setdefault(w, {})[_camel(name)] = None
    out.table("kChatContextWord", list(masks), "std::uint32_t", [" | ".join(m) for m in masks.values()])
    out.members["context_words"] = "WordLists(kChatContextWord, context_lists::kLists)"
    out.counts.append(f"{len(masks)} context words in {len(lists)} lists.")


# Every document, once. Adding one means a line here, its reader and its emitter: the build takes
# the list from --documents (and --chat --documents), and the member its emitter writes is declared
# in common/knowledge.h (Knowledge or ChatKnowledge, in this order).
DOCUMENTS = (
    Document("master.json", read_lexicon, emit_lexicon, whole_first=False),
    Document("arabizi.json", read_arabizi, emit_arabizi),
    Document("person_names.json", read_names, add_persons),
    Document("place_names.json", read_names, add_places),
    Document("nationalities.json", read_terms, add_terms),
    Document("semantic_words.json", read_word_lists, emit_semantic_words),
    Document("trigger_words.json", read_trigger_words, emit_trigger_words),
    # The chat profile's documents; the common-word spellings before the gazetteers they mark.
    Document("chat/common_word_spellings.json", chat.read_common_spellings, set_common_spellings,
             part=CHAT),
    Document("chat/entities_countries_cldr.json", chat.read_gazetteer, add_chat_names, part=CHAT),
    Document("chat/entities_countries.json", chat.read_gazetteer, add_chat_names, part=CHAT),
    Document("chat/entities_capitals_geonames.json", chat.read_gazetteer, add_chat_names, part=CHAT),
    Document("chat/entities_places_geonames.json", chat.read_gazetteer, add_chat_names, part=CHAT),
    Document("chat/entities_places.json", chat.read_gazetteer, add_chat_names, part=CHAT),
    Document("chat/entities_organizations.json", chat.read_gazetteer, add_chat_names, part=CHAT),
    Document("chat/entities_persons.json", chat.read_gazetteer, add_chat_names, part=CHAT),
    *(Document(f"chat/words_{lang}.json", chat.foreign_words_reader(lang), add_foreign_words, part=CHAT)
      for lang in chat.LANGUAGES),
    Document("chat/chat_forms.json", chat.read_chat_forms, add_chat_forms, part=CHAT),
    Document("chat/ambiguous_latin.json", chat.read_ambiguous_latin, emit_ambiguous_latin, part=CHAT),
    Document("chat/arabizi.json", chat.read_chat_arabizi, emit_chat_arabizi, part=CHAT),
    Document("chat/darija_words.json", chat.read_darija_words, emit_darija_words, part=CHAT),
    Document("chat/loans.json", chat.read_loans, emit_loans, part=CHAT),
    Document("chat/msa_words.json", chat.read_msa_words, emit_msa_words, part=CHAT),
    Document("chat/context_words.json", chat.read_context_words, emit_context_words, part=CHAT),
)


def documents_of(part: str) -> list[Document]:
    return [d for d in DOCUMENTS if d.part == part]


def generate(data_dir: str, part: str = REFERENCE) -> str:
    out = Output(part)
    texts = []
    for document in documents_of(part):
        try:
            with open(os.path.join(data_dir, document.name), "rb") as f:
                text = f.read()
        except OSError as e:
            raise DocumentError(f"Failed to load embedded {document.name}: {e.strerror}") from None
        document.emit(read_document(document, text), out)
        texts.append((document.name, text))
    return out.text(texts)


def main(argv: list[str]) -> int:
    args = argv[1:]
    part = CHAT if args[:1] == ["--chat"] else REFERENCE
    args = args[part == CHAT :]
    if args == ["--documents"]:
        print("\n".join(d.name for d in documents_of(part)))
        return 0
    check = args[:1] == ["--check"]
    if len(args) != 2 + check:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    data_dir, path = args[check:]
    try:
        text = generate(data_dir, part)
    except DocumentError as e:
        print(e, file=sys.stderr)
        return 1
    try:
        with open(path, encoding="utf-8") as f:
            current = f.read() == text
    except OSError:
        current = False
    if check:
        if not current:
            print(f"{path} is not what {data_dir} makes: rebuild", file=sys.stderr)
        return 0 if current else 1
    # Written only when it changed, so that an unchanged table does not recompile.
    if not current:
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
