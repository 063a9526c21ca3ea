"""Property tests for tokenize and normalize_arabic on arbitrary text.

Besides the invariants that hold for any text, the tokenizer is compared with a direct, slow
reading of its rules (`naive_tokenize` below): the C++ scanners avoid rescanning the text, and this
is what shows they still find exactly the same tokens.
"""
import unicodedata

from hypothesis import given, settings, strategies as st

import lisanet

P = set("!\"'(),-./:;?[\\]`{}«»،؛؟")
WHITE_SPACE = set("\t\n\x0b\x0c\r \x85\xa0\u1680\u2028\u2029\u202f\u205f\u3000") | {
    chr(c) for c in range(0x2000, 0x200B)}
URL_TAIL = set("!,.:;?،؛؟")

texts = st.text(st.characters(exclude_categories=["Cs"]), max_size=200)
# Dense in the characters the rules look at, so addresses, phones, times and decimals do occur.
RULE_ALPHABET = list("abcwhtpsmx@.:/0123456789+()- \t\n,;?!'«»،؛؟") + [
    "\u00a0", "\u2003", "é", "ب", "ة", "\u0663", "\u06f1", "😀", "#", "_", "%", "\u066b"]
rule_texts = st.text(st.sampled_from(RULE_ALPHABET), max_size=120)
# Whole words that steer the scanners into their interesting paths.
PIECES = ["http://", "https://", "www.", "www.a", "ali@mail.test", "a@b", "@", ".test", "06", "07",
          "05", "+212", "0", " ", "-", "(", ")", "12", "10:30", "3.5", ".", ":", "x", "é", "ب"]
piece_texts = st.lists(st.sampled_from(PIECES), max_size=30).map("".join)


def is_letter(c):
    # Agrees with the Alphabetic property on RULE_ALPHABET and PIECES, which hold no marks.
    return ("a" <= c.lower() <= "z" and c.isascii()) or (ord(c) >= 0xAA and c.isalpha())


def is_alnum(c):
    return is_letter(c) or "0" <= c <= "9" or (ord(c) >= 0xB2 and unicodedata.category(c) in ("Nd", "Nl", "No"))


def is_digit(c):
    return "0" <= c <= "9" or "\u0660" <= c <= "\u0669"


def naive_tokenize(text):
    """The tokenizer's rules read literally, rescanning as often as they say."""
    n = len(text)

    def email(i):
        at = i
        while at < n and text[at] != "@":
            if text[at] in WHITE_SPACE or text[at] in P:
                return 0
            at += 1
        if at == n or at == i or at == n - 1:
            return 0
        dot = at + 1
        while dot < n and text[dot] != ".":
            if text[dot] in WHITE_SPACE or text[dot] in P:
                return 0
            dot += 1
        if dot + 1 >= n or not is_letter(text[dot + 1]):
            return 0
        p = dot + 1
        while p < n:
            c = text[p]
            if c.isascii():
                if c.isalnum():
                    p += 1
                elif c == "." and p + 1 < n and is_letter(text[p + 1]):
                    p += 2
                else:
                    break
            elif is_alnum(c):
                p += 1
            else:
                break
        span = text[i:p]
        if any(c in WHITE_SPACE for c in span) or span.count("@") != 1:
            return 0
        return p - i

    def extent(i):
        e = i
        while e < n and text[e] not in WHITE_SPACE:
            e += 1
        while e > i + 1 and text[e - 1] in URL_TAIL:
            e -= 1
        return e - i

    def www(i):
        if text[i:i + 4] != "www." or extent(i) <= 4 or i + 4 >= n:
            return 0
        for k in range(i + 4, n):
            if text[k] == ".":
                return extent(i)
            if text[k] in WHITE_SPACE or text[k] in P:
                return 0
        return 0

    def phone(i):
        if not (text[i] == "0" or (text[i] == "+" and i + 1 < n and "0" <= text[i + 1] <= "9")):
            return 0
        e = i + 1
        while e < n and (text[e] in "0123456789 ()-"):
            e += 1
        while e > i + 1 and text[e - 1] in " -":
            e -= 1
        digits = "".join(c for c in text[i:e] if "0" <= c <= "9")
        if 9 <= len(digits) <= 13 and digits.startswith(("06", "07", "05", "212")):
            return e - i
        return 0

    def clock(i):
        a = i - 1
        while a >= 0 and is_digit(text[a]):
            a -= 1
        b = i + 1
        while b < n and is_digit(text[b]):
            b += 1
        if not (1 <= i - 1 - a <= 2 and 1 <= b - i - 1 <= 2):
            return False
        return not (a >= 0 and is_alnum(text[a])) and not (b < n and is_alnum(text[b]))

    tokens, word, start, i = [], "", 0, 0

    def flush():
        nonlocal word
        if word:
            tokens.append((word, start, False))
            word = ""

    while i < n:
        if not word:
            length = (email(i) or (text.startswith("http://", i) and extent(i))
                      or (text.startswith("https://", i) and extent(i)) or www(i) or phone(i))
            if length:
                tokens.append((text[i:i + length], i, False))
                i += length
                continue
        c = text[i]
        if c in "\t\n\r ":
            flush()
        elif c == "." and 0 < i < n - 1 and is_digit(text[i - 1]) and is_digit(text[i + 1]):
            start, word = (i if not word else start), word + c
        elif c == ":" and 0 < i < n - 1 and is_digit(text[i - 1]) and is_digit(text[i + 1]) and clock(i):
            start, word = (i if not word else start), word + c
        elif c in P:
            flush()
            tokens.append((c, i, True))
        else:
            start, word = (i if not word else start), word + c
        i += 1
    flush()
    return tokens


def as_tuples(tokens):
    return [(t["text"], t["char_offset"], t["is_punct"]) for t in tokens]


@settings(max_examples=400)
@given(st.one_of(texts, rule_texts, piece_texts))
def test_tokens_are_slices_of_the_text_in_order(text):
    tokens = lisanet.tokenize(text)
    end = 0
    for t in tokens:
        assert list(t) == ["text", "is_punct", "char_offset"]
        assert t["text"] and t["char_offset"] >= end
        assert text[t["char_offset"]:t["char_offset"] + len(t["text"])] == t["text"]
        if t["is_punct"]:
            assert len(t["text"]) == 1 and t["text"] in P
        end = t["char_offset"] + len(t["text"])


@settings(max_examples=600)
@given(st.one_of(rule_texts, piece_texts))
def test_tokenize_follows_the_rules_read_literally(text):
    assert as_tuples(lisanet.tokenize(text)) == naive_tokenize(text)


MAPPED_OR_REMOVED = set("\u0622\u0623\u0625\u06cc\u0640\u0670") | {chr(c) for c in range(0x064B, 0x0660)}
arabic_texts = st.text(st.sampled_from(list("سلامهيةىءآأإیـًٌٍَُِّْٰ٠١۱؟،!a  \t\n\u00a0\u3000")), max_size=80)


def is_collapsible(c):
    o = ord(c)
    arabic = 0x600 <= o <= 0x6FF or 0x750 <= o <= 0x77F or 0x8A0 <= o <= 0x8FF or 0xFB50 <= o <= 0xFDFF or 0xFE70 <= o <= 0xFEFF
    return arabic and not (0x64B <= o <= 0x65F or o in (0x640, 0x670) or 0x660 <= o <= 0x669)


@settings(max_examples=400)
@given(st.one_of(texts, arabic_texts))
def test_normalize_arabic_leaves_no_variant_run_or_outer_space(text):
    out = lisanet.normalize_arabic(text)
    assert not MAPPED_OR_REMOVED & set(out)
    assert "  " not in out
    assert all(not (a == b and is_collapsible(a)) for a, b in zip(out, out[1:]))
    assert out == out.strip("".join(WHITE_SPACE))
    assert lisanet.normalize_arabic(out) == out
