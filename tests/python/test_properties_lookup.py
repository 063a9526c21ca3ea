"""Property tests of lookup: any text is a word; a reported stem always explains the word."""
import pytest
from hypothesis import given, settings, strategies as st

import lisanet

PREFIXES = ["ال", "لل", "فال", "بال", "وال", "كال", "مال", "و", "ف", "ب", "ل", "م", "ك"]
SUFFIXES = ["هم", "ها", "ش", "ك", "ي"]
KEYS = ["token", "index", "char_offset", "entries", "stem", "semantic", "confidence"]
STEM_KEYS = ["matched_stem", "stripped_prefix", "stripped_suffix", "normalized"]
CORES = ["آش", "دار", "كار", "فلوس", "كتاب", "ليه", "لية", "طوموبيل", "بعد ما", "ة", "ه", "ا", ""]


@pytest.fixture(scope="module")
def shipped_lexicon():
    """Skips when the build has no master.json (it is added to data/ separately)."""
    try:
        lisanet.lookup("")
    except BaseException as error:  # FatalInternalError derives from BaseException
        if type(error).__name__ == "FatalInternalError" and "not embedded" in str(error):
            pytest.skip(f"this build has no master lexicon: {error}")
        raise


texts = st.text(st.characters(exclude_categories=["Cs"]), max_size=40)
arabic = st.text(st.sampled_from(list("ابتةثجحخدذرزسشصضطظعغفقكلمنهويىأآـ ")), max_size=12)
# Words built from clitics around known stems, so that every path of the lookup is reached.
composed = st.builds(lambda p, core, s: p + core + s,
                     st.sampled_from([""] + PREFIXES), st.sampled_from(CORES) | arabic,
                     st.sampled_from([""] + SUFFIXES))
words = st.one_of(texts, arabic, composed)


def ta_variants(stem):
    """The texts whose final ta marbuta reads as this stem (itself included)."""
    return {stem, stem[:-1] + "ة"} if stem.endswith("ه") else {stem}


@settings(max_examples=400)
@given(words)
def test_lookup_result_shape_and_token(shipped_lexicon, word):
    result = lisanet.lookup(word)
    assert list(result) == KEYS
    assert result["token"] == word and type(result["token"]) is str
    assert result["index"] == 0 and result["char_offset"] == 0 and result["semantic"] is None
    assert type(result["confidence"]) is float
    assert result["confidence"] in (1.0, 0.95, 0.85, 0.7, 0.0)
    assert (result["stem"] is None) == (result["confidence"] in (1.0, 0.0))
    if result["confidence"] == 0.0:
        assert result["entries"] == []


@settings(max_examples=400)
@given(words)
def test_reported_stem_explains_the_word(shipped_lexicon, word):
    result = lisanet.lookup(word)
    stem = result["stem"]
    if stem is None:
        return
    assert list(stem) == STEM_KEYS
    matched, prefix, suffix = stem["matched_stem"], stem["stripped_prefix"], stem["stripped_suffix"]
    assert prefix is None or prefix in PREFIXES
    assert suffix is None or suffix in SUFFIXES
    assert stem["normalized"] is (result["confidence"] == 0.95)
    affixes = {0.95: {0}, 0.85: {1}, 0.7: {1, 2}}[result["confidence"]]
    assert (prefix is not None) + (suffix is not None) in affixes
    cores = ta_variants(matched) if result["confidence"] != 0.85 else {matched}
    if result["confidence"] == 0.95:
        cores.discard(matched)  # the final letter was replaced
    assert word in {(prefix or "") + core + (suffix or "") for core in cores}
    direct = lisanet.lookup(matched)
    assert direct["confidence"] == 1.0 and direct["entries"] == result["entries"]
