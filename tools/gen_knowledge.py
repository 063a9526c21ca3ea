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


class PlacedFault(Exception):
    """A fault of a document; end is the byte offset just past the last byte read."""

    def __init__(self, description: str, end: int):
        super().__init__(description)
        self.description = description
        self.end = end


class SyntaxFault(PlacedFault):
    """Text that is not JSON, worded as the document's reader words it."""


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
_HEX = b"0123456789abcdefABCDEF"

# The names of the control characters, for the message that asks to escape one.
_CONTROL_NAMES = ("NUL SOH STX ETX EOT ENQ ACK BEL BS HT LF VT FF CR SO SI DLE DC1 DC2 DC3 DC4 NAK "
                  "SYN ETB CAN EM SUB ESC FS GS RS US").split()
_SHORT_ESCAPES = {0x08: "b", 0x09: "t", 0x0A: "n", 0x0C: "f", 0x0D: "r"}

# The byte ranges that may follow each UTF-8 lead byte (well-formed UTF-8 only: no overlong forms,
# no surrogates, nothing above U+10FFFF).
_TAIL = (0x80, 0xBF)
_UTF8_FOLLOWERS = {}
for _lead in range(0xC2, 0xE0):
    _UTF8_FOLLOWERS[_lead] = (_TAIL,)
_UTF8_FOLLOWERS[0xE0] = ((0xA0, 0xBF), _TAIL)
for _lead in list(range(0xE1, 0xED)) + [0xEE, 0xEF]:
    _UTF8_FOLLOWERS[_lead] = (_TAIL, _TAIL)
_UTF8_FOLLOWERS[0xED] = ((0x80, 0x9F), _TAIL)
_UTF8_FOLLOWERS[0xF0] = ((0x90, 0xBF), _TAIL, _TAIL)
for _lead in range(0xF1, 0xF4):
    _UTF8_FOLLOWERS[_lead] = (_TAIL, _TAIL, _TAIL)
_UTF8_FOLLOWERS[0xF4] = ((0x80, 0x8F), _TAIL, _TAIL)


def _utf8_length(lead: int) -> int:
    return 1 if lead < 0xC0 else 2 if lead < 0xE0 else 3 if lead < 0xF0 else 4


def _control_message(c: int) -> str:
    escapes = f"\\u{c:04X}" + (f" or \\{_SHORT_ESCAPES[c]}" if c in _SHORT_ESCAPES else "")
    return (f"invalid string: control character U+{c:04X} ({_CONTROL_NAMES[c]}) must be escaped to "
            f"{escapes}")


class LexError(PlacedFault):
    """A character no token can hold; the reader words it for its place in the grammar."""


# What each place of the grammar expects, as the messages name it.
_EXPECTED = {
    "value": "'[', '{', or a literal",
    "object key": "string literal",
    "object separator": "':'",
    "object": "'}'",
    "array": "']'",
}


class Reader:
    def __init__(self, text: bytes):
        self.text = text
        self.pos = 0
        # The bytes read since the last string or number began: the "last read" of a message.
        self.token_start = 0
        self.started = False

    def _skip_bom(self) -> None:
        """A UTF-8 byte order mark at the very start is skipped; a broken one is an error."""
        text = self.text
        if not text or text[0] != 0xEF:
            return
        for k, expected in ((1, 0xBB), (2, 0xBF)):
            if k >= len(text) or text[k] != expected:
                raise LexError("invalid BOM; must be 0xEF 0xBB 0xBF if given", k + 1)
        self.pos = 3

    def _skip_whitespace(self) -> None:
        text, pos = self.text, self.pos
        while pos < len(text) and text[pos] in _WHITESPACE:
            pos += 1
        self.pos = pos

    def _read_string(self) -> str:
        """Reads a string whose opening quote is at self.pos."""
        text = self.text
        pos = self.pos + 1
        out: list[str] = []
        start = pos
        while True:
            if pos >= len(text):
                raise LexError("invalid string: missing closing quote", len(text) + 1)
            c = text[pos]
            if c == 0x22:
                out.append(text[start:pos].decode("utf-8"))
                self.pos = pos + 1
                return "".join(out)
            if c == 0x5C:
                out.append(text[start:pos].decode("utf-8"))
                e = text[pos + 1] if pos + 1 < len(text) else -1
                if e in _ESCAPES:
                    out.append(_ESCAPES[e])
                    pos += 2
                elif e == ord("u"):
                    unit, pos = self._read_hex4(pos + 2)
                    if 0xD800 <= unit <= 0xDBFF:
                        if pos >= len(text) or text[pos] != 0x5C:
                            raise LexError(_HIGH_SURROGATE, pos + 1)
                        if pos + 1 >= len(text) or text[pos + 1] != ord("u"):
                            raise LexError(_HIGH_SURROGATE, pos + 2)
                        low, pos = self._read_hex4(pos + 2)
                        if not 0xDC00 <= low <= 0xDFFF:
                            raise LexError(_HIGH_SURROGATE, pos)
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)
                    elif 0xDC00 <= unit <= 0xDFFF:
                        raise LexError(
                            "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF", pos)
                    out.append(chr(unit))
                else:
                    raise LexError("invalid string: forbidden character after backslash", pos + 2)
                start = pos
                continue
            if c < 0x20:
                raise LexError(_control_message(c), pos + 1)
            if c < 0x80:
                pos += 1
                continue
            followers = _UTF8_FOLLOWERS.get(c)
            if followers is None:
                raise LexError("invalid string: ill-formed UTF-8 byte", pos + 1)
            for k, (lo, hi) in enumerate(followers):
                at = pos + 1 + k
                if at >= len(text) or not lo <= text[at] <= hi:
                    raise LexError("invalid string: ill-formed UTF-8 byte", at + 1)
            pos += 1 + len(followers)

    def _read_hex4(self, pos: int) -> tuple[int, int]:
        for k in range(4):
            if pos + k >= len(self.text) or self.text[pos + k] not in _HEX:
                raise LexError("invalid string: '\\u' must be followed by 4 hex digits", pos + k + 1)
        return int(self.text[pos : pos + 4], 16), pos + 4

    def _read_number(self) -> float:
        text, start = self.text, self.pos
        pos = start

        def expect_digit(message: str) -> None:
            if pos >= len(text) or text[pos] not in _DIGITS:
                raise LexError(f"invalid number; expected {message}", pos + 1)

        is_integer = True
        if text[pos] == 0x2D:  # -
            pos += 1
            expect_digit("digit after '-'")
        if text[pos] == 0x30:
            pos += 1
        else:
            while pos < len(text) and text[pos] in _DIGITS:
                pos += 1
        if pos < len(text) and text[pos] == 0x2E:  # .
            pos += 1
            is_integer = False
            expect_digit("digit after '.'")
            while pos < len(text) and text[pos] in _DIGITS:
                pos += 1
        if pos < len(text) and text[pos] in b"eE":
            pos += 1
            is_integer = False
            if pos < len(text) and text[pos] in b"+-":
                pos += 1
                expect_digit("digit after exponent sign")
            else:
                expect_digit("'+', '-', or digit after exponent")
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
            raise SyntaxFault(f"number overflow parsing '{token}'", pos)
        return value

    def _read_token(self) -> tuple[str, object, int]:
        """The next token: (kind, value, end). Punctuation has its own character as kind, the end
        of the text is "end"."""
        if not self.started:
            self.started = True
            self._skip_bom()
        self._skip_whitespace()
        text, pos = self.text, self.pos
        if pos >= len(text):
            return "end", None, len(text) + 1
        c = text[pos]
        if c in b"{}[],:":
            self.pos = pos + 1
            return chr(c), None, pos + 1
        if c == 0x22:
            self.token_start = pos
            value = self._read_string()
            return "string", value, self.pos
        if c == 0x2D or c in _DIGITS:
            self.token_start = pos
            value = self._read_number()
            return "number", value, self.pos
        for word, value in ((b"true", True), (b"false", False), (b"null", None)):
            if c == word[0]:
                for k in range(len(word)):
                    if pos + k >= len(text) or text[pos + k] != word[k]:
                        raise LexError("invalid literal", pos + k + 1)
                self.pos = pos + len(word)
                return word.decode(), value, self.pos
        raise LexError("invalid literal", pos + 1)

    def _next(self, context: str) -> tuple[str, object, int]:
        """The next token, or the syntax error of a character no token can hold, worded for the
        place of the grammar where it stands."""
        try:
            return self._read_token()
        except LexError as e:
            read = self.text[self.token_start : min(e.end, len(self.text))]
            shown = "".join(f"<U+{b:04X}>" if b < 0x20 else chr(b) for b in read)
            shown = shown.encode("latin-1").decode("utf-8", errors="replace")
            expected = "" if context == "value" else f"; expected {_EXPECTED[context]}"
            raise SyntaxFault(
                f"syntax error while parsing {context} - {e.description}; last read: '{shown}'{expected}",
                e.end) from None

    def _unexpected(self, context: str, kind: str, end: int) -> SyntaxFault:
        return SyntaxFault(f"syntax error while parsing {context} - unexpected {_TOKEN_NAMES[kind]}; "
                           f"expected {_EXPECTED[context]}", end)

    def events(self) -> Iterator[Event]:
        """The events of one value; self.pos stands just past it afterwards."""
        stack: list[str] = []  # "object" or "array" per open container
        # What the next token may be: "value", "first_value" (after "["), "key", "first_key"
        # (after "{"), "colon", "after_value".
        want = "value"
        while True:
            if want in ("value", "first_value"):
                kind, value, end = self._next("value")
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
                elif kind in _SCALAR_TYPES:
                    if kind == "number" and end < len(self.text) and self.text[end] in b"0123456789+-.eE":
                        # A number's end is known once the character after it is read; a message
                        # about it counts that character too when it could belong to a number.
                        end += 1
                    yield Event("value", end, _SCALAR_TYPES[kind], value)
                    want = "after_value"
                else:
                    raise self._unexpected("value", kind, end)
            elif want in ("key", "first_key"):
                kind, value, end = self._next("object key")
                if kind == "}" and want == "first_key":
                    stack.pop()
                    yield Event("close", end, "object")
                    want = "after_value"
                elif kind == "string":
                    yield Event("key", end, "string", value)
                    want = "colon"
                    continue
                else:
                    raise self._unexpected("object key", kind, end)
            elif want == "colon":
                kind, _, end = self._next("object separator")
                if kind != ":":
                    raise self._unexpected("object separator", kind, end)
                want = "value"
                continue
            if want == "after_value":
                if not stack:
                    return
                context = stack[-1]
                kind, _, end = self._next(context)
                if kind == ",":
                    want = "key" if context == "object" else "value"
                elif kind == ("}" if context == "object" else "]"):
                    stack.pop()
                    yield Event("close", end, context)
                    want = "after_value"
                else:
                    raise self._unexpected(context, kind, end)

    def check_trailing(self) -> None:
        self._skip_whitespace()
        if self.pos < len(self.text):
            raise SyntaxFault("trailing characters", self.pos + _utf8_length(self.text[self.pos]))


_HIGH_SURROGATE = "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF"
_SCALAR_TYPES = {"string": "string", "number": "number", "true": "boolean", "false": "boolean",
                 "null": "null"}
_TOKEN_NAMES = {"string": "string literal", "number": "number literal", "true": "true literal",
                "false": "false literal", "null": "null literal", "end": "end of input",
                "{": "'{'", "}": "'}'", "[": "'['", "]": "']'", ",": "','", ":": "':'"}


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


class Refusal(PlacedFault):
    """JSON that breaks a rule of its document."""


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
        seen: set[str] = set()
        for key in events:
            if key.kind == "close":
                for name in ("lang", "prob", "category"):
                    if name not in seen:
                        raise Refusal(f"missing field `{name}`", key.end)
                break
            name = key.value
            if name in _FIELDS:
                # Checked on the key, before its value is read.
                if name in seen:
                    raise Refusal(f"duplicate field `{name}`", key.end)
                seen.add(name)
            value = next(events)
            if name not in _FIELDS:
                _skip(events, value)
                continue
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


# These documents were read whole before their shape was looked at, so a syntax error anywhere in
# them comes before any rule of their shape. master.json is checked as it is read.
_READ_WHOLE_FIRST = ("arabizi.json", "person_names.json", "place_names.json", "nationalities.json")


def read_document(name: str, text: bytes):
    """The content of one document, or DocumentError with the placed message."""
    reader = Reader(text)
    try:
        if name in _READ_WHOLE_FIRST:
            syntax = Reader(text)
            for _ in syntax.events():
                pass
            syntax.check_trailing()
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
    for i in range(0, len(slots), 8):
        lines.append("    " + " ".join(f"0x{s:X}," for s in slots[i : i + 8]))
    lines.append("};")
    longest = max((len(k) for k in keys), default=0)
    lines.append(f"constexpr StringTable<{value_type}> {name}{{")
    lines.append(f"    std::span({name}Keys, {len(keys)}), std::span({name}Values, {len(keys)}),")
    lines.append(f"    {name}Slots, {longest}}};")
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
        "// GENERATED by tools/gen_knowledge.py from the five documents of data/; DO NOT EDIT",
        "// (" + ", ".join(DOCUMENTS) + ")",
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
