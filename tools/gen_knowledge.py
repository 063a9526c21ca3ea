#!/usr/bin/env python3
"""Validates the documents of data/ and compiles them into C++ tables.

    python3 tools/gen_knowledge.py DATA_DIR OUT.cc          # the build runs this
    python3 tools/gen_knowledge.py --check DATA_DIR OUT.cc  # exit status 1 when OUT.cc is stale
    python3 tools/gen_knowledge.py --documents              # the documents, one per line (CMake)

The documents never change after the build, so the extension parses nothing at run time: this
script reads each document of DOCUMENTS, applies the rules of its shape, and writes one .cc of
constant tables (open-addressing hash tables laid out here, probed by the same FNV-1a hash in C++).
A broken document stops the build with a message placed at its line and column, for example

    Failed to parse embedded master.json: duplicate field `lang` at line 1 column 32

Lines and columns count from 1; columns count code points and point at the last character read.

The standard library's json cannot place those messages: it reports no position for a value that
breaks a rule, words its syntax errors otherwise, stops near 1000 levels of nesting, and reads
master.json only whole, where a rule broken before a syntax error must be reported first. So a
small lexer reads the tokens (json decodes the strings), a loop builds a tree that knows where
each value ends, and the readers check their rules on that tree.
Python standard library only.
"""

from __future__ import annotations

import hashlib
import json
import math
import os
import re
import sys
from dataclasses import dataclass, field
from typing import Callable


class DocumentError(Exception):
    """A refused document; str(error) is the whole placed message."""


class PlacedFault(Exception):
    """A fault of a document; end is the byte offset just past the last byte read."""

    def __init__(self, description: str, end: float):
        super().__init__(description)
        self.description = description
        self.end = end


class SyntaxFault(PlacedFault):
    """Text that is not JSON, worded as the document's reader words it."""


class Refusal(PlacedFault):
    """JSON that breaks a rule of its document."""


class LexError(PlacedFault):
    """A byte no token can hold; the lexer words it for its place in the grammar."""


# --------------------------------------------------------------------------------------------
# Tokens.

_WHITESPACE = re.compile(rb"[ \t\r\n]*")
_DIGITS = re.compile(rb"[0-9]*")
# A string without a fault: json decodes it. Anything else goes to _string_fault for its message.
_STRING = re.compile(rb'"(?:[^"\\\x00-\x1f]|\\["\\/bfnrt]|\\u[0-9a-fA-F]{4})*"')
_SURROGATE = re.compile("[\\ud800-\\udfff]")
_HEX = b"0123456789abcdefABCDEF"
_LITERALS = ((b"true", True), (b"false", False), (b"null", None))
_SCALAR_TYPES = {"string": "string", "number": "number", "true": "boolean", "false": "boolean",
                 "null": "null"}
_TOKEN_NAMES = {"string": "string literal", "number": "number literal", "true": "true literal",
                "false": "false literal", "null": "null literal", "end": "end of input",
                "{": "'{'", "}": "'}'", "[": "'['", "]": "']'", ",": "','", ":": "':'"}
# What each place of the grammar expects, as the messages name it.
_EXPECTED = {"value": "'[', '{', or a literal", "object key": "string literal",
             "object separator": "':'", "object": "'}'", "array": "']'"}
_CLOSERS = {"object": "}", "array": "]"}
_HIGH_SURROGATE = "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF"
_LOW_SURROGATE = "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF"
_CONTROL_NAMES = ("NUL SOH STX ETX EOT ENQ ACK BEL BS HT LF VT FF CR SO SI DLE DC1 DC2 DC3 DC4 NAK "
                  "SYN ETB CAN EM SUB ESC FS GS RS US").split()
_SHORT_ESCAPES = {0x08: "b", 0x09: "t", 0x0A: "n", 0x0C: "f", 0x0D: "r"}


def _utf8_length(lead: int) -> int:
    return 1 if lead < 0xC0 else 2 if lead < 0xE0 else 3 if lead < 0xF0 else 4


def _control_message(c: int) -> str:
    escapes = f"\\u{c:04X}" + (f" or \\{_SHORT_ESCAPES[c]}" if c in _SHORT_ESCAPES else "")
    return (f"invalid string: control character U+{c:04X} ({_CONTROL_NAMES[c]}) must be escaped to "
            f"{escapes}")


class Lexer:
    """The tokens of a document: (kind, value, end). Punctuation has its own character as kind;
    the end of the text is "end"."""

    def __init__(self, text: bytes):
        self.text = text
        self.pos = 0
        self.last_start = 0  # where the last string or number began: a message's "last read"

    def token(self, context: str) -> tuple[str, object, int]:
        """The next token, or the syntax fault of a byte no token can hold, worded for the place of
        the grammar where it stands."""
        try:
            return self._token()
        except LexError as e:
            read = self.text[self.last_start : e.end]
            shown = "".join(f"<U+{b:04X}>" if b < 0x20 else chr(b) for b in read)
            shown = shown.encode("latin-1").decode("utf-8", errors="replace")
            expected = "" if context == "value" else f"; expected {_EXPECTED[context]}"
            raise SyntaxFault(f"syntax error while parsing {context} - {e.description}; "
                              f"last read: '{shown}'{expected}", e.end) from None

    def unexpected(self, context: str, kind: str, end: int) -> SyntaxFault:
        return SyntaxFault(f"syntax error while parsing {context} - unexpected {_TOKEN_NAMES[kind]}; "
                           f"expected {_EXPECTED[context]}", end)

    def check_trailing(self) -> None:
        pos = _WHITESPACE.match(self.text, self.pos).end()
        if pos < len(self.text):
            raise SyntaxFault("trailing characters", pos + _utf8_length(self.text[pos]))

    def _token(self) -> tuple[str, object, int]:
        text = self.text
        if self.pos == 0 and text.startswith(b"\xef"):  # a byte order mark, at the very start only
            if not text.startswith(b"\xef\xbb\xbf"):
                raise LexError("invalid BOM; must be 0xEF 0xBB 0xBF if given",
                               2 if text[1:2] != b"\xbb" else 3)
            self.pos = 3
        pos = self.pos = _WHITESPACE.match(text, self.pos).end()
        if pos == len(text):
            return "end", None, pos + 1
        c = text[pos]
        if c in b"{}[],:":
            self.pos = pos + 1
            return chr(c), None, self.pos
        if c == 0x22 or c == 0x2D or 0x30 <= c <= 0x39:
            self.last_start = pos
            kind, value, self.pos = ("string", *self._string(pos)) if c == 0x22 else (
                "number", *self._number(pos))
            return kind, value, self.pos
        for word, value in _LITERALS:
            if c == word[0]:
                same = next((k for k in range(len(word)) if text[pos + k : pos + k + 1] != word[k : k + 1]),
                            len(word))
                if same < len(word):
                    raise LexError("invalid literal", pos + same + 1)
                self.pos = pos + len(word)
                return word.decode(), value, self.pos
        raise LexError("invalid literal", pos + 1)

    def _string(self, start: int) -> tuple[str, int]:
        m = _STRING.match(self.text, start)
        if m:
            try:
                value = json.loads(m[0].decode("utf-8"))
                if not _SURROGATE.search(value):
                    return value, m.end()
            except UnicodeDecodeError:
                pass
        raise self._string_fault(start)

    def _string_fault(self, start: int) -> LexError:
        """The first fault of the string at start, as a reading byte by byte meets it."""
        text, pos = self.text, start + 1
        while pos < len(text) and text[pos] != 0x22:
            c = text[pos]
            if c == 0x5C:
                escape = text[pos + 1 : pos + 2]
                if escape == b"u":
                    unit, pos = self._hex4(pos + 2)
                    if 0xD800 <= unit <= 0xDBFF:
                        if text[pos : pos + 1] != b"\\":
                            return LexError(_HIGH_SURROGATE, pos + 1)
                        if text[pos + 1 : pos + 2] != b"u":
                            return LexError(_HIGH_SURROGATE, pos + 2)
                        low, pos = self._hex4(pos + 2)
                        if not 0xDC00 <= low <= 0xDFFF:
                            return LexError(_HIGH_SURROGATE, pos)
                    elif 0xDC00 <= unit <= 0xDFFF:
                        return LexError(_LOW_SURROGATE, pos)
                elif escape and escape in b'"\\/bfnrt':
                    pos += 2
                else:
                    return LexError("invalid string: forbidden character after backslash", pos + 2)
            elif c < 0x20:
                return LexError(_control_message(c), pos + 1)
            elif c < 0x80:
                pos += 1
            else:
                # Python's decoder stops where well-formed UTF-8 does: at a byte that cannot start a
                # sequence, or at the first one that cannot continue it (no overlong forms, no
                # surrogates, nothing above U+10FFFF).
                length = _utf8_length(c)
                try:
                    text[pos : pos + length].decode("utf-8")
                except UnicodeDecodeError as e:
                    return LexError("invalid string: ill-formed UTF-8 byte",
                                    pos + e.end + (e.reason != "invalid start byte"))
                pos += length
        if pos >= len(text):
            return LexError("invalid string: missing closing quote", len(text) + 1)
        raise AssertionError(f"the string at byte {start} has no fault")

    def _hex4(self, pos: int) -> tuple[int, int]:
        for k in range(4):
            if pos + k >= len(self.text) or self.text[pos + k] not in _HEX:
                raise LexError("invalid string: '\\u' must be followed by 4 hex digits", pos + k + 1)
        return int(self.text[pos : pos + 4], 16), pos + 4

    def _number(self, start: int) -> tuple[float, int]:
        text = self.text

        def digits(pos: int, after: str) -> int:
            end = _DIGITS.match(text, pos).end()
            if end == pos:
                raise LexError(f"invalid number; expected {after}", pos + 1)
            return end

        pos = start + (text[start] == 0x2D)  # -
        pos = pos + 1 if text[pos : pos + 1] == b"0" else digits(pos, "digit after '-'")
        integer = True
        if text[pos : pos + 1] == b".":
            pos, integer = digits(pos + 1, "digit after '.'"), False
        if text[pos : pos + 1] in (b"e", b"E"):
            integer = False
            if text[pos + 1 : pos + 2] in (b"+", b"-"):
                pos = digits(pos + 2, "digit after exponent sign")
            else:
                pos = digits(pos + 1, "'+', '-', or digit after exponent")
        token = text[start:pos].decode("ascii")
        value = float(token)  # rounds to the nearest double, as reading an integer exactly would
        if integer and value == 0:
            value = 0.0  # the integer -0 is 0
        if not math.isfinite(value):
            raise SyntaxFault(f"number overflow parsing '{token}'", pos)
        return value, pos


# --------------------------------------------------------------------------------------------
# The tree.


@dataclass
class Node:
    """A JSON value and the byte offsets its messages are placed at."""

    type: str  # "object", "array", "string", "number", "boolean", "null"; "cut" (see parse)
    end: float  # just past a scalar, or past the opening bracket of a container
    value: object = None  # of a scalar
    items: list = field(default_factory=list)  # an array's Nodes; an object's (key, key_end, Node)
    close: float = math.inf  # just past the closing bracket


def parse(text: bytes) -> tuple[Node, SyntaxFault | None]:
    """The tree of a document as far as it is JSON, and its first syntax fault.

    A container still open at the fault keeps close=inf, and a value that the fault kept from being
    read is a Node of type "cut" at inf: a rule that finds something missing there is placed after
    the fault, and read_document reports the fault instead. Iterative: any depth of nesting."""
    lexer = Lexer(text)
    root = Node("cut", math.inf)
    stack: list[Node] = []
    want = "value"  # or "first_value" (after "["), "key", "first_key" (after "{"), "colon", "after"

    def put(node: Node) -> None:
        nonlocal root
        if not stack:
            root = node
        elif stack[-1].type == "array":
            stack[-1].items.append(node)
        else:
            key, key_end, _ = stack[-1].items[-1]
            stack[-1].items[-1] = (key, key_end, node)

    try:
        while True:
            if want in ("value", "first_value"):
                kind, value, end = lexer.token("value")
                if kind == "]" and want == "first_value":
                    stack.pop().close = end
                    want = "after"
                elif kind in ("{", "["):
                    node = Node("object" if kind == "{" else "array", end)
                    put(node)
                    stack.append(node)
                    want = "first_key" if kind == "{" else "first_value"
                elif kind in _SCALAR_TYPES:
                    if kind == "number" and text[end : end + 1] and text[end] in b"0123456789+-.eE":
                        # A number's end is known once the character after it is read; a message
                        # about it counts that character too when it could belong to a number.
                        end += 1
                    put(Node(_SCALAR_TYPES[kind], end, value))
                    want = "after"
                else:
                    raise lexer.unexpected("value", kind, end)
            elif want in ("key", "first_key"):
                kind, value, end = lexer.token("object key")
                if kind == "}" and want == "first_key":
                    stack.pop().close = end
                    want = "after"
                elif kind == "string":
                    stack[-1].items.append((value, end, Node("cut", math.inf)))
                    want = "colon"
                else:
                    raise lexer.unexpected("object key", kind, end)
            elif want == "colon":
                kind, _, end = lexer.token("object separator")
                if kind != ":":
                    raise lexer.unexpected("object separator", kind, end)
                want = "value"
            elif not stack:
                lexer.check_trailing()
                return root, None
            else:
                context = stack[-1].type
                kind, _, end = lexer.token(context)
                if kind == ",":
                    want = "key" if context == "object" else "value"
                elif kind == _CLOSERS[context]:
                    stack.pop().close = end
                else:
                    raise lexer.unexpected(context, kind, end)
    except SyntaxFault as fault:
        return root, fault


def position_text(text: bytes, end: float) -> str:
    """ at line L column C for the character that ends at byte `end`."""
    end = min(end, len(text))
    last = end - 1 if end > 0 else 0
    line_start = text.rfind(b"\n", 0, last) + 1
    line = text.count(b"\n", 0, last) + 1
    column = sum(1 for b in text[line_start:end] if b & 0xC0 != 0x80)
    return f" at line {line} column {column}"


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


def read_document(document: Document | str, text: bytes):
    """The content of one document, or DocumentError with the placed message."""
    if isinstance(document, str):
        document = next(d for d in DOCUMENTS if d.name == document)
    root, fault = parse(text)
    try:
        if fault is not None and document.whole_first:
            raise fault
        content = document.read(root)
        if fault is not None:
            raise fault
    except Refusal as refusal:
        # The reader walks the tree in document order, so its refusal comes first unless the
        # tree was cut short before it.
        fault = refusal if fault is None or refusal.end <= fault.end else fault
    except SyntaxFault:
        pass
    else:
        return content
    raise DocumentError(f"Failed to parse embedded {document.name}: "
                        f"{fault.description}{position_text(text, fault.end)}")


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
    """The C++ being written: constant arrays, and the members of the Knowledge value they make
    (in the order of the struct's declaration, which is the order of DOCUMENTS)."""

    def __init__(self) -> None:
        self.lines: list[str] = []
        self.members: dict[str, str | Callable[[], str]] = {}
        self.counts: list[str] = []
        self._gazetteers: GazetteerIndex | None = None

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

    def text(self, documents: list[tuple[str, bytes]]) -> str:
        members = {name: member() if callable(member) else member
                   for name, member in self.members.items()}
        out = [
            f"// GENERATED by tools/gen_knowledge.py from the documents of data/; DO NOT EDIT.",
            "// Regenerate: python3 tools/gen_knowledge.py data <build>/knowledge_tables.cc (the build",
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
            "constexpr Knowledge kShipped{",
            *(f"    .{name} = {value}," for name, value in members.items()),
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


def emit_lexicon(lexicon: dict[str, list[Entry]], out: Output) -> None:
    entries: list[str] = []
    ranges: list[str] = []
    for readings in lexicon.values():
        ranges.append(f"{{{len(entries)}, {len(readings)}}}")
        for e in readings:
            latin = "std::nullopt" if e.latin_word is None else cpp_string(e.latin_word)
            entries.append(f"{{{cpp_string(e.lang)}, {latin}, {cpp_double(e.prob)}, "
                           f"{cpp_string(e.category)}}}")
    if entries:  # each headword's readings are a run of them
        out.lines += ["// {lang, latin_word, prob, category}", "constexpr Entry kEntries[] = {",
                      *(f"    {e}," for e in entries), "};", ""]
    out.lines.append("// Each headword's readings: {first, count} of kEntries.")
    out.table("kHeadword", list(lexicon), "EntryRange", ranges)
    out.members["lexicon"] = f"MasterLexicon(kHeadword, {'kEntries' if entries else '{}'})"
    out.counts.append(f"{len(lexicon)} headwords with {len(entries)} readings.")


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


# Every document, once. Adding one means a line here, its reader and its emitter: the build takes
# the list from --documents, and the Knowledge member its emitter writes is declared in
# common/knowledge.h (in this order).
DOCUMENTS = (
    Document("master.json", read_lexicon, emit_lexicon, whole_first=False),
    Document("arabizi.json", read_arabizi, emit_arabizi),
    Document("person_names.json", read_names, add_persons),
    Document("place_names.json", read_names, add_places),
    Document("nationalities.json", read_terms, add_terms),
    Document("semantic_words.json", read_word_lists, emit_semantic_words),
    Document("trigger_words.json", read_trigger_words, emit_trigger_words),
)


def generate(data_dir: str) -> str:
    out = Output()
    texts = []
    for document in DOCUMENTS:
        try:
            with open(os.path.join(data_dir, document.name), "rb") as f:
                text = f.read()
        except OSError as e:
            raise DocumentError(f"Failed to load embedded {document.name}: {e.strerror}") from None
        document.emit(read_document(document, text), out)
        texts.append((document.name, text))
    return out.text(texts)


def main(argv: list[str]) -> int:
    if argv[1:] == ["--documents"]:
        print("\n".join(d.name for d in DOCUMENTS))
        return 0
    check = argv[1:2] == ["--check"]
    if len(argv) != 3 + check:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    data_dir, path = argv[1 + check :]
    try:
        text = generate(data_dir)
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
