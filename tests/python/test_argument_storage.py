"""Reading arguments leaves the caller's objects as they were: no UTF-8 copy stays cached inside a
str, nothing is sized from an object's own claim of length, and a lone surrogate raises exactly the
interpreter's own error."""
import sys

import pytest

import lisanet

ARABIC = "سلام عليكم خويا، واش نتا مزيان؟"
LATIN1 = "café crème à la française"  # non-ASCII, one byte per character inside the str
ASTRAL = "𝔡𝔞𝔯𝔦𝔧𝔞 كتب 😀"  # four bytes per character inside the str


class MyStr(str):
    pass


# Every parameter that carries text, each called with `s` in that place.
TEXT_PLACES = {
    **{name: getattr(lisanet, name) for name in lisanet.__all__ if name != "__version__"},
    "analyze mode": lambda s: lisanet.analyze("salam", mode=s),
    "analyze fields item": lambda s: lisanet.analyze("salam", fields=["token", s]),
    "run_ner labels item": lambda s: lisanet.run_ner("salam", labels=[s]),
    "run_ner config key": lambda s: lisanet.run_ner("salam", config={s: True}),
}


@pytest.mark.parametrize("place", TEXT_PLACES.values(), ids=TEXT_PLACES.keys())
@pytest.mark.parametrize("text", [ARABIC, LATIN1, ASTRAL], ids=["arabic", "latin1", "astral"])
def test_a_non_ascii_argument_is_left_without_a_utf8_copy(place, text):
    # CPython counts a cached UTF-8 copy in sys.getsizeof, so a copy left behind shows as growth.
    s = text + str(id(place))  # built here, so no earlier call has touched it
    size = sys.getsizeof(s)
    place(s)
    assert sys.getsizeof(s) == size


@pytest.mark.parametrize("text", [
    "", "\0", "a\0b", "\x7f\x80", "é", "\xff", "\u07ff\u0800", "\ufffd\uffff", "\ue000",
    "\U00010000", "\U0010ffff", ARABIC, LATIN1, ASTRAL, "x" * 1000 + "ش" + "y" * 1000,
    MyStr(ARABIC), MyStr("ascii only"),
], ids=repr)
def test_text_reaches_the_core_as_its_exact_utf8(text):
    # normalize returns its input unchanged under "original": the bytes went there and back.
    original = lisanet.normalize(text)["original"]
    assert type(original) is str and original == str(text)


@pytest.mark.parametrize("text", ["\ud800", "ab\udfff", "سلام\ud800\udc00x", "é\ud834", "😀\udc00😀"],
                         ids=repr)
@pytest.mark.parametrize("place", [
    TEXT_PLACES["detect_script"], TEXT_PLACES["analyze mode"], TEXT_PLACES["analyze fields item"],
    TEXT_PLACES["run_ner config key"],
], ids=["text", "mode", "fields item", "config key"])
def test_a_lone_surrogate_raises_the_interpreters_own_error(text, place):
    with pytest.raises(UnicodeEncodeError) as expected:
        text.encode("utf-8")
    with pytest.raises(UnicodeEncodeError) as raised:
        place(text)
    assert type(raised.value) is UnicodeEncodeError
    assert raised.value.args == expected.value.args
    assert str(raised.value) == str(expected.value)


class ClaimsLength:
    """A sequence that claims `length` items and yields one."""

    def __init__(self, length, item):
        self.length, self.item = length, item

    def __len__(self):
        return self.length

    def __getitem__(self, i):
        if i == 0:
            return self.item
        raise IndexError(i)


PHRASE = "سيدي محمد ف الدار البيضاء"


@pytest.mark.parametrize("length", [0, 2**33, 2**40, 2**62, 2**63 - 1, 2**64, -1])
def test_a_claimed_length_is_not_trusted(length):
    assert (lisanet.run_ner(PHRASE, labels=ClaimsLength(length, "PERSON"))
            == lisanet.run_ner(PHRASE, labels=["PERSON"]))
    assert (lisanet.analyze(PHRASE, fields=ClaimsLength(length, "lang"))
            == lisanet.analyze(PHRASE, fields=["lang"]))


class CallsBack:
    """A sequence whose iteration calls lisanet itself, with other non-ASCII text."""

    def __init__(self, items):
        self.items = items

    def __len__(self):
        return len(self.items)

    def __getitem__(self, i):
        if i >= len(self.items):
            raise IndexError(i)
        assert lisanet.detect_script("ءءءء ءءء") == "arabic"
        return self.items[i]


def test_a_call_made_while_arguments_are_read_leaves_the_outer_texts_intact():
    assert (lisanet.run_ner(PHRASE, labels=CallsBack(["PERSON", "LOC"]))
            == lisanet.run_ner(PHRASE, labels=["PERSON", "LOC"]))
    assert (lisanet.analyze(PHRASE, mode="تحليل", fields=CallsBack(["token", "lang"]))
            == lisanet.analyze(PHRASE, mode="تحليل", fields=["token", "lang"]))
