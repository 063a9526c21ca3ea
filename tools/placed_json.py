"""JSON read into a tree that knows where each value ends, so that a message about any of them can
be placed at its line and column, worded as the knowledge documents' first reader worded it:

    syntax error while parsing object key - unexpected '}'; expected string literal at line 1 column 10

The standard library's json cannot place those messages: it reports no position for a value that
breaks a rule, words its syntax errors otherwise, stops near 1000 levels of nesting, and reads a
document only whole, where master.json's rules must be reported before a later syntax error. So a
small lexer reads the tokens (json decodes the strings; the lexer words only the faults), one loop
builds the tree, and read() weighs a rule broken on the tree against the first syntax fault.
Python standard library only.
"""

from __future__ import annotations

import json
import math
import re
from dataclasses import dataclass, field
from typing import Callable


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
        if c == 0x22 or c == 0x2D or 0x30 <= c <= 0x39:  # '"', '-' or a digit
            self.last_start = pos
            kind, read = ("string", self._string) if c == 0x22 else ("number", self._number)
            value, self.pos = read(pos)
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


def read(text: bytes, reader: Callable[[Node], object], whole_first: bool):
    """What reader makes of the document's tree, or the PlacedFault that comes first: the reader's
    Refusal or the first syntax fault. With whole_first, a syntax fault anywhere comes first;
    otherwise the reader walks the tree in document order, so its refusal comes first unless the
    tree was cut short before it (a number's refusal placed on the character after it is read
    before that character's token is)."""
    root, fault = parse(text)
    if fault is not None and whole_first:
        raise fault
    try:
        content = reader(root)
    except Refusal as refusal:
        raise (refusal if fault is None or refusal.end <= fault.end else fault) from None
    if fault is not None:
        raise fault
    return content
