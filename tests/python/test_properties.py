"""Property tests: any text is valid input; nothing crashes and results keep their shape."""
from hypothesis import given, settings, strategies as st

import lisanet

# Any Python str, lone surrogates excepted (they are refused at conversion).
texts = st.text(st.characters(exclude_categories=["Cs"]), max_size=200)
darija_like = st.text(st.sampled_from(list("abc3790 .,:@/-?!سلامواشة١٢٣«»؟،\t\n😀")), max_size=200)


@settings(max_examples=300)
@given(st.one_of(texts, darija_like))
def test_detect_script_never_fails(text):
    assert lisanet.detect_script(text) in ("arabic", "latin", "mixed", "unknown")


def reference_script(text):
    arabic = sum(1 for c in text if any(lo <= ord(c) <= hi for lo, hi in
                 [(0x600, 0x6FF), (0x750, 0x77F), (0x8A0, 0x8FF), (0xFB50, 0xFDFF), (0xFE70, 0xFEFF)]))
    latin = sum(1 for c in text if c.isascii() and c.isalpha())
    if arabic == 0 and latin == 0:
        return "unknown"
    if latin == 0:
        return "arabic"
    if arabic == 0:
        return "latin"
    ratio = latin / (arabic + latin)
    return "arabic" if ratio < 0.15 else "latin" if ratio > 0.85 else "mixed"


# Code points on both sides of every block edge, in one, two, three and four UTF-8 bytes.
EDGES = [chr(c) for c in (0x41, 0x7A, 0x7F, 0xE9, 0x5FF, 0x600, 0x6FF, 0x700, 0x74F, 0x750, 0x77F,
                          0x780, 0x89F, 0x8A0, 0x8FF, 0x900, 0xFB4F, 0xFB50, 0xFDFF, 0xFE00, 0xFE6F,
                          0xFE70, 0xFEFF, 0xFF00, 0x1F600)]


@settings(max_examples=400)
@given(st.one_of(texts, st.text(st.sampled_from(EDGES), max_size=60)))
def test_detect_script_matches_its_definition(text):
    assert lisanet.detect_script(text) == reference_script(text)
