#!/usr/bin/env python3
"""Validates the documents of data/ and compiles them into C++ tables.

Run by the build:  python3 tools/gen_knowledge.py DATA_DIR OUT.cc

The documents never change after the build, so the extension parses nothing at run time: this
script reads master.json, arabizi.json, person_names.json, place_names.json and nationalities.json,
applies the rules the library has always applied to them, and writes one .cc of constant tables
(open-addressing hash tables laid out here, probed by the same FNV-1a hash in C++). A broken
document stops the build with a message placed at its line and column, for example

    Failed to parse embedded master.json: duplicate field `lang` at line 1 column 32

Lines and columns count from 1; columns count code points and point at the last character read.
Python standard library only.
"""

from __future__ import annotations

import math
import os
import sys
from dataclasses import dataclass, field
from typing import Iterator

DOCUMENTS = (
    "master.json",
    "arabizi.json",
    "person_names.json",
    "place_names.json",
    "nationalities.json",
)


class DocumentError(Exception):
    """A refused document; str(error) is the whole placed message."""


# --------------------------------------------------------------------------------------------
# A JSON reader that yields events with the byte position where each ends. It is iterative, so
# any nesting depth is read without recursion, and it stops at the first error it reaches, after
# every event before it has been seen: errors come out in document order.


@dataclass
class Event:
    kind: str  # "open", "close", "key" or "value"
    end: int  # byte offset just past the event's last byte
    type: str = ""  # "object", "array", "string", "number", "boolean" or "null"
    value: object = None


class SyntaxFault(Exception):
    def __init__(self, description: str, end: int):
        super().__init__(description)
        self.description = description
        self.end = end


_ESCAPES = {
    ord('"'): '"',
    ord("\\"): "\\",
    ord("/"): "/",
    ord("b"): "\b",
    ord("f"): "\f",
    ord("n"): "\n",
    ord("r"): "\r",
    ord("t"): "\t",
}
_WHITESPACE = b" \t\r\n"
_DIGITS = b"0123456789"


def _utf8_length(lead: int) -> int:
    return 1 if lead < 0x80 else (1 if lead < 0xC0 else 2) if lead < 0xE0 else 3 if lead < 0xF0 else 4


class Reader:
    def __init__(self, text: bytes):
        self.text = text
        self.pos = 0
        # A UTF-8 byte order mark at the start is skipped, as JSON readers commonly do.
        if text.startswith(b"\xef\xbb\xbf"):
            self.pos = 3

    def _skip_whitespace(self) -> None:
        text, pos = self.text, self.pos
        while pos < len(text) and text[pos] in _WHITESPACE:
            pos += 1
        self.pos = pos

    def _fault(self, description: str, end: int | None = None) -> SyntaxFault:
        return SyntaxFault(description, self.pos if end is None else end)

    def _read_string(self) -> str:
        """Reads a string whose opening quote is at self.pos."""
        text = self.text
        pos = self.pos + 1
        out: list[str] = []
        start = pos
        while True:
            if pos >= len(text):
                raise self._fault("invalid string: missing closing quote", len(text))
            c = text[pos]
            if c == 0x22:
                out.append(text[start:pos].decode("utf-8"))
                self.pos = pos + 1
                return "".join(out)
            if c == 0x5C:
                out.append(text[start:pos].decode("utf-8"))
                if pos + 1 >= len(text):
                    raise self._fault("invalid string: missing closing quote", len(text))
                e = text[pos + 1]
                if e in _ESCAPES:
                    out.append(_ESCAPES[e])
                    pos += 2
                elif e == ord("u"):
                    unit, pos = self._read_hex4(pos + 2)
                    if 0xD800 <= unit <= 0xDBFF:
                        if text[pos : pos + 2] != b"\\u":
                            raise self._fault(
                                "invalid string: surrogate U+D800..U+DBFF must be followed by "
                                "U+DC00..U+DFFF",
                                min(pos + 1, len(text)),
                            )
                        low, pos = self._read_hex4(pos + 2)
                        if not 0xDC00 <= low <= 0xDFFF:
                            raise self._fault(
                                "invalid string: surrogate U+D800..U+DBFF must be followed by "
                                "U+DC00..U+DFFF",
                                pos,
                            )
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)
                    elif 0xDC00 <= unit <= 0xDFFF:
                        raise self._fault(
                            "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF",
                            pos,
                        )
                    out.append(chr(unit))
                else:
                    raise self._fault("invalid string: forbidden character after backslash", pos + 2)
                start = pos
                continue
            if c < 0x20:
                raise self._fault(
                    f"invalid string: control character U+{c:04X} must be escaped", pos + 1
                )
            if c < 0x80:
                pos += 1
                continue
            length = _utf8_length(c)
            if length == 1:
                raise self._fault("invalid string: ill-formed UTF-8 byte", pos + 1)
            try:
                text[pos : pos + length].decode("utf-8")
            except UnicodeDecodeError:
                # Placed at the first byte that breaks the sequence.
                bad = pos + 1
                while bad < pos + length and bad < len(text) and 0x80 <= text[bad] <= 0xBF:
                    bad += 1
                raise self._fault("invalid string: ill-formed UTF-8 byte", min(bad + 1, len(text)))
            pos += length

    def _read_hex4(self, pos: int) -> tuple[int, int]:
        digits = self.text[pos : pos + 4]
        for k, d in enumerate(digits):
            if d not in b"0123456789abcdefABCDEF":
                raise self._fault(
                    "invalid string: '\\u' must be followed by 4 hex digits", pos + k + 1
                )
        if len(digits) < 4:
            raise self._fault("invalid string: '\\u' must be followed by 4 hex digits", len(self.text))
        return int(digits, 16), pos + 4

    def _read_number(self) -> float:
        text, start = self.text, self.pos
        pos = start

        def expect_digit(after: str) -> None:
            if pos >= len(text) or text[pos] not in _DIGITS:
                end = min(pos + 1, len(text))
                raise self._fault(f"invalid number; expected digit after '{after}'", end)

        is_integer = True
        if text[pos] == 0x2D:  # -
            pos += 1
            expect_digit("-")
        if text[pos] == 0x30:
            pos += 1
        else:
            while pos < len(text) and text[pos] in _DIGITS:
                pos += 1
        if pos < len(text) and text[pos] == 0x2E:  # .
            pos += 1
            is_integer = False
            expect_digit(".")
            while pos < len(text) and text[pos] in _DIGITS:
                pos += 1
        if pos < len(text) and text[pos] in b"eE":
            pos += 1
            is_integer = False
            if pos < len(text) and text[pos] in b"+-":
                pos += 1
                expect_digit("exponent sign")
            else:
                expect_digit("exponent")
            while pos < len(text) and text[pos] in _DIGITS:
                pos += 1
        token = text[start:pos].decode("ascii")
        self.pos = pos
        if is_integer:
            # Integers that fit 64 bits are read exactly and then converted; larger ones are read
            # as floating point. Both round to the nearest double.
            try:
                value = float(int(token))
            except OverflowError:
                value = math.inf
        else:
            value = float(token)
        if not math.isfinite(value):
            raise self._fault(f"number overflow parsing '{token}'", pos)
        return value

    def _read_token(self, expected: str) -> tuple[str, object, int]:
        """The next token: (type, value, end). Punctuation has its own character as type."""
        self._skip_whitespace()
        text, pos = self.text, self.pos
        if pos >= len(text):
            raise self._fault(
                f"syntax error while parsing {expected} - unexpected end of input", len(text)
            )
        c = text[pos]
        if c in b"{}[],:":
            self.pos = pos + 1
            return chr(c), None, pos + 1
        if c == 0x22:
            value = self._read_string()
            return "string", value, self.pos
        if c == 0x2D or c in _DIGITS:
            value = self._read_number()
            return "number", value, self.pos
        for word, kind, value in ((b"true", "boolean", True), (b"false", "boolean", False),
                                  (b"null", "null", None)):
            if c == word[0]:
                for k in range(len(word)):
                    if pos + k >= len(text) or text[pos + k] != word[k]:
                        raise self._fault(
                            f"syntax error while parsing {expected} - invalid literal",
                            min(pos + k + 1, len(text)),
                        )
                self.pos = pos + len(word)
                return kind, value, self.pos
        raise self._fault(
            f"syntax error while parsing {expected} - invalid literal",
            pos + _utf8_length(c) if c >= 0x80 else pos + 1,
        )

    def events(self) -> Iterator[Event]:
        """The events of one value; self.pos stands just past it afterwards."""
        stack: list[str] = []  # "object" or "array" per open container
        # What the next token may be: "value", "first_value" (after "["), "key", "first_key"
        # (after "{"), "colon", "after_value".
        want = "value"
        while True:
            if want in ("value", "first_value"):
                kind, value, end = self._read_token("value")
                if kind == "]" and want == "first_value":
                    stack.pop()
                    yield Event("close", end, "array")
                    want = "after_value"
                elif kind == "{":
                    stack.append("object")
                    yield Event("open", end, "object")
                    want = "first_key"
                    continue
                elif kind == "[":
                    stack.append("array")
                    yield Event("open", end, "array")
                    want = "first_value"
                    continue
                elif kind in ("string", "number", "boolean", "null"):
                    yield Event("value", end, kind, value)
                    want = "after_value"
                else:
                    raise self._fault(
                        f"syntax error while parsing value - unexpected '{kind}'; expected value",
                        end,
                    )
            elif want in ("key", "first_key"):
                kind, value, end = self._read_token("object key")
                if kind == "}" and want == "first_key":
                    stack.pop()
                    yield Event("close", end, "object")
                    want = "after_value"
                elif kind == "string":
                    yield Event("key", end, "string", value)
                    want = "colon"
                    continue
                else:
                    raise self._fault(
                        "syntax error while parsing object key - unexpected "
                        f"{_token_name(kind)}; expected string literal",
                        end,
                    )
            elif want == "colon":
                kind, _, end = self._read_token("object separator")
                if kind != ":":
                    raise self._fault(
                        "syntax error while parsing object separator - unexpected "
                        f"{_token_name(kind)}; expected ':'",
                        end,
                    )
                want = "value"
                continue
            if want == "after_value":
                if not stack:
                    return
                kind, _, end = self._read_token(stack[-1])
                closer = "}" if stack[-1] == "object" else "]"
                if kind == ",":
                    want = "key" if stack[-1] == "object" else "value"
                elif kind == closer:
                    yield Event("close", end, stack.pop())
                    want = "after_value"
                else:
                    raise self._fault(
                        f"syntax error while parsing {stack[-1]} - unexpected "
                        f"{_token_name(kind)}; expected ',' or '{closer}'",
                        end,
                    )

    def check_trailing(self) -> None:
        self._skip_whitespace()
        if self.pos < len(self.text):
            raise self._fault("trailing characters", self.pos + _utf8_length(self.text[self.pos]))


def _token_name(kind: str) -> str:
    if kind in ("string", "number"):
        return f"{kind} literal"
    if kind in ("boolean", "null"):
        return "literal"
    return f"'{kind}'"


def position_text(text: bytes, end: int) -> str:
    """ at line L column C for the character that ends at byte `end`."""
    end = min(end, len(text))
    last = end - 1 if end > 0 else 0
    line_start = text.rfind(b"\n", 0, last) + 1
    line = text.count(b"\n", 0, last) + 1
    column = sum(1 for b in text[line_start:end] if b & 0xC0 != 0x80)
    return f" at line {line} column {column}"


# --------------------------------------------------------------------------------------------
# The rules of each document, checked event by event in document order.


class Refusal(Exception):
    def __init__(self, description: str, end: int):
        super().__init__(description)
        self.description = description
        self.end = end


def _skip(events: Iterator[Event], first: Event) -> None:
    """Consumes the rest of a value whose first event was `first`."""
    if first.kind != "open":
        return
    depth = 1
    for e in events:
        if e.kind == "open":
            depth += 1
        elif e.kind == "close":
            depth -= 1
            if depth == 0:
                return


def _type_of(event: Event) -> str:
    return event.type


@dataclass
class Entry:
    lang: str
    latin_word: str | None
    prob: float
    category: str


_FIELDS = ("lang", "latin_word", "prob", "category")


def _check_field(name: str, event: Event) -> None:
    if name == "prob":
        ok, expected = event.type == "number", "a number"
    elif name == "latin_word":
        ok, expected = event.type in ("string", "null"), "a string or null"
    else:
        ok, expected = event.type == "string", "a string"
    if not ok or event.kind == "open":
        raise Refusal(
            f"invalid type for field `{name}`: {event.type}, expected {expected}", event.end
        )


def _read_entry(events: Iterator[Event], first: Event) -> Entry:
    values: dict[str, object] = {"latin_word": None}
    if first.type == "object":
        for e in events:
            if e.kind == "close":
                for name in ("lang", "prob", "category"):
                    if name not in values:
                        raise Refusal(f"missing field `{name}`", e.end)
                break
            name = e.value
            value = next(events)
            if name not in _FIELDS:
                _skip(events, value)
                continue
            if name in values and (name != "latin_word" or "latin_seen" in values):
                raise Refusal(f"duplicate field `{name}`", e.end)
            if name == "latin_word":
                values["latin_seen"] = True
            _check_field(name, value)
            values[name] = value.value
    else:
        count = 0
        for e in events:
            if e.kind == "close":
                if count != 4:
                    raise Refusal(
                        f"invalid length {count}, expected struct Entry with 4 elements", e.end
                    )
                break
            if count < 4:
                _check_field(_FIELDS[count], e)
                values[_FIELDS[count]] = e.value
            else:
                _skip(events, e)
            count += 1
    return Entry(values["lang"], values["latin_word"], values["prob"], values["category"])


def read_lexicon(events: Iterator[Event]) -> dict[str, list[Entry]]:
    top = next(events)
    if top.type != "object":
        raise Refusal(
            f"invalid type: {top.type}, expected an object mapping headwords to readings", top.end
        )
    lexicon: dict[str, list[Entry]] = {}
    for key in events:
        if key.kind == "close":
            break
        value = next(events)
        if value.type != "array":
            raise Refusal(
                f"invalid type: {value.type}, expected an array of readings for headword "
                f'"{key.value}"',
                value.end,
            )
        readings = []
        for e in events:
            if e.kind == "close":
                break
            if e.kind != "open":
                raise Refusal(
                    f"invalid type: {e.type}, expected struct Entry (an object or an array of 4 "
                    "values)",
                    e.end,
                )
            readings.append(_read_entry(events, e))
        lexicon.pop(key.value, None)  # a repeated headword replaces the earlier one
        lexicon[key.value] = readings
    return lexicon


def read_arabizi(events: Iterator[Event]) -> dict[str, str]:
    top = next(events)
    if top.type != "object":
        raise Refusal(
            f"invalid type: {top.type}, expected an object mapping Arabizi words to spellings",
            top.end,
        )
    # Members of other types are skipped; a word given twice keeps its last value.
    words: dict[str, str | None] = {}
    for key in events:
        if key.kind == "close":
            break
        value = next(events)
        _skip(events, value)
        words[key.value] = value.value if value.type == "string" else None
    return {w: s for w, s in words.items() if s is not None}


def _read_strings(events: Iterator[Event], first: Event) -> list[str] | Refusal:
    """The strings of an array of strings, or the refusal of a value that is not one."""
    if first.type != "array" or first.kind != "open":
        _skip(events, first)
        return Refusal(f"invalid type: {first.type}, expected an array of strings", first.end)
    strings: list[str] = []
    refusal = None
    for e in events:
        if e.kind == "close":
            break
        if refusal is None and e.type != "string":
            refusal = Refusal(f"invalid type: {e.type}, expected a string", e.end)
        _skip(events, e)
        strings.append(e.value)
    return refusal if refusal is not None else strings


def read_names(events: Iterator[Event]) -> list[str]:
    strings = _read_strings(events, next(events))
    if isinstance(strings, Refusal):
        raise strings
    return strings


_TERM_SETS = ("nationalities", "languages", "religions")


def read_terms(events: Iterator[Event]) -> dict[str, list[str]]:
    top = next(events)
    if top.type != "object" or top.kind != "open":
        raise Refusal(
            f"invalid type: {top.type}, expected an object with the keys nationalities, "
            "languages and religions",
            top.end,
        )
    # A key given twice keeps its last value, so a bad value only counts if it is the last.
    found: dict[str, list[str] | Refusal] = {}
    for key in events:
        if key.kind == "close":
            for name in _TERM_SETS:
                if name not in found:
                    raise Refusal(f"missing field `{name}`", key.end)
            for name in _TERM_SETS:
                if isinstance(found[name], Refusal):
                    raise found[name]
            break
        value = next(events)
        if key.value in _TERM_SETS:
            found[key.value] = _read_strings(events, value)
        else:
            _skip(events, value)
    return {name: found[name] for name in _TERM_SETS}


READERS = {
    "master.json": read_lexicon,
    "arabizi.json": read_arabizi,
    "person_names.json": read_names,
    "place_names.json": read_names,
    "nationalities.json": read_terms,
}


def read_document(name: str, text: bytes):
    """The content of one document, or DocumentError with the placed message."""
    reader = Reader(text)
    try:
        content = READERS[name](reader.events())
        reader.check_trailing()
    except (SyntaxFault, Refusal) as e:
        raise DocumentError(
            f"Failed to parse embedded {name}: {e.description}{position_text(text, e.end)}"
        ) from None
    except StopIteration:  # the events of one value always close what they open
        raise AssertionError("the reader ended inside a value") from None
    return content


# --------------------------------------------------------------------------------------------
# The tables.

EMPTY_SLOT = 0xFFFFFFFF
_FNV_OFFSET = 0xCBF29CE484222325
_FNV_PRIME = 0x100000001B3
_MASK64 = (1 << 64) - 1


def fnv1a(data: bytes) -> int:
    h = _FNV_OFFSET
    for b in data:
        h = ((h ^ b) * _FNV_PRIME) & _MASK64
    return h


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


def cpp_string(data: bytes) -> str:
    """A string_view literal: UTF-8 as it is, quotes, backslashes and control bytes escaped."""
    out = []
    for b in data:
        if b in (0x22, 0x5C) or b < 0x20 or b == 0x7F:
            out.append(f"\\{b:03o}")
        else:
            out.append(chr(b))
    return '"' + bytes("".join(out), "latin-1").decode("utf-8") + '"sv'


def cpp_double(value: float) -> str:
    text = repr(value)
    return text if any(c in text for c in ".en") else text + ".0"


# The bits of the gazetteer index; the same values as Gazetteers::Bit.
PERSON, PLACE, PLACE_AFTER_ARTICLE, PLACE_HEAD, NATIONALITY, LANGUAGE, RELIGION = (
    1, 2, 4, 8, 16, 32, 64)
_ARTICLE = "ال".encode()


@dataclass
class GazetteerIndex:
    bits: dict[bytes, int] = field(default_factory=dict)
    counts: dict[str, int] = field(default_factory=dict)
    longest_place_bytes: int = 0

    def add(self, word: bytes, bit: int) -> None:
        self.bits[word] = self.bits.get(word, 0) | bit

    def add_all(self, words: list[str], bit: int) -> int:
        distinct = 0
        for w in words:
            b = w.encode()
            if not self.bits.get(b, 0) & bit:
                distinct += 1
            self.add(b, bit)
        return distinct


def build_gazetteers(persons: list[str], places: list[str], terms: dict[str, list[str]]):
    g = GazetteerIndex()
    g.counts["person"] = g.add_all(persons, PERSON)
    g.counts["place"] = g.add_all(places, PLACE)
    for name in places:
        b = name.encode()
        if b.startswith(_ARTICLE):
            g.add(b[len(_ARTICLE) :], PLACE_AFTER_ARTICLE)
        space = b.find(b" ")
        if space >= 0:
            g.add(b[:space], PLACE_HEAD)
            g.longest_place_bytes = max(g.longest_place_bytes, len(b))
    g.counts["nationality"] = g.add_all(terms["nationalities"], NATIONALITY)
    g.counts["language"] = g.add_all(terms["languages"], LANGUAGE)
    g.counts["religion"] = g.add_all(terms["religions"], RELIGION)
    return g


def _table(name: str, keys: list[bytes], value_type: str, values: list[str]) -> list[str]:
    """The arrays of one StringTable and its constructor expression."""
    lines = [f"constexpr std::string_view {name}Keys[] = {{"]
    lines += [f"    {cpp_string(k)}," for k in keys] or ['    ""sv,']
    lines.append("};")
    lines.append(f"constexpr {value_type} {name}Values[] = {{")
    lines += [f"    {v}," for v in values] or ["    {},"]
    lines.append("};")
    slots = hash_slots(keys)
    lines.append(f"constexpr std::uint32_t {name}Slots[] = {{")
    for i in range(0, len(slots), 12):
        lines.append("    " + " ".join(f"0x{s:X}," for s in slots[i : i + 12]))
    lines.append("};")
    longest = max((len(k) for k in keys), default=0)
    lines.append(
        f"constexpr StringTable<{value_type}> {name}{{std::span({name}Keys, {len(keys)}), "
        f"std::span({name}Values, {len(keys)}), {name}Slots, {longest}}};"
    )
    return lines


def generate(data_dir: str) -> str:
    contents = {}
    for name in DOCUMENTS:
        path = os.path.join(data_dir, name)
        try:
            with open(path, "rb") as f:
                text = f.read()
        except OSError as e:
            raise DocumentError(f"Failed to load embedded {name}: {e.strerror}") from None
        contents[name] = read_document(name, text)

    lexicon = contents["master.json"]
    arabizi = contents["arabizi.json"]
    gazetteers = build_gazetteers(contents["person_names.json"], contents["place_names.json"],
                                  contents["nationalities.json"])
    headwords = [h.encode() for h in lexicon]
    entries: list[str] = []
    ranges: list[str] = []
    for readings in lexicon.values():
        ranges.append(f"{{{len(entries)}, {len(readings)}}}")
        for e in readings:
            latin = "std::nullopt" if e.latin_word is None else cpp_string(e.latin_word.encode())
            entries.append(f"{{{cpp_string(e.lang.encode())}, {latin}, {cpp_double(e.prob)}, "
                           f"{cpp_string(e.category.encode())}}}")
    words = [w.encode() for w in arabizi]
    gazetteer_words = list(gazetteers.bits)
    c = gazetteers.counts

    out = [
        "// GENERATED by tools/gen_knowledge.py from data/"
        + ", data/".join(DOCUMENTS) + "; DO NOT EDIT",
        "// Regenerate: python3 tools/gen_knowledge.py data <build>/knowledge_tables.cc (the build",
        "// does this whenever a document or the script changes).",
        f"// {len(headwords)} headwords with {len(entries)} readings, {len(words)} Arabizi words, "
        f"{len(gazetteer_words)} gazetteer strings",
        f"// ({c['person']} first names, {c['place']} places, {c['nationality']} nationalities, "
        f"{c['language']} languages, {c['religion']} religions).",
        '#include <cstdint>',
        '#include <optional>',
        '#include <span>',
        '#include <string_view>',
        "",
        '#include "common/knowledge.h"',
        "",
        "namespace lisanet {",
        "namespace {",
        "",
        "using namespace std::string_view_literals;",
        "",
        "constexpr Entry kEntries[] = {",
    ]
    out += [f"    {e}," for e in entries] or ['    {""sv, std::nullopt, 0.0, ""sv},']
    out.append("};")
    out += _table("kHeadword", headwords, "EntryRange", ranges)
    out += _table("kArabizi", words, "std::string_view",
                  [cpp_string(arabizi[w.decode()].encode()) for w in words])
    out += _table("kGazetteer", gazetteer_words, "std::uint8_t",
                  [str(gazetteers.bits[w]) for w in gazetteer_words])
    out += [
        "",
        "constexpr Knowledge kShipped{",
        f"    MasterLexicon(kHeadword, std::span(kEntries, {len(entries)})),",
        "    ArabiziDictionary(kArabizi),",
        f"    Gazetteers{{kGazetteer, {c['person']}, {c['place']}, {c['nationality']}, "
        f"{c['language']}, {c['religion']}, {gazetteers.longest_place_bytes}}},",
        "};",
        "",
        "}  // namespace",
        "",
        "const Knowledge& shipped_knowledge() { return kShipped; }",
        "",
        "}  // namespace lisanet",
        "",
    ]
    return "\n".join(out)


def main(argv: list[str]) -> int:
    if len(argv) != 3:
        print("usage: gen_knowledge.py DATA_DIR OUT.cc", file=sys.stderr)
        return 2
    try:
        text = generate(argv[1])
    except DocumentError as e:
        print(e, file=sys.stderr)
        return 1
    # Written only when it changed, so that an unchanged table does not recompile.
    try:
        with open(argv[2], encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    with open(argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
