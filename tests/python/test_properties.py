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
