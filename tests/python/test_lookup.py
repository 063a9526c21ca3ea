"""lookup against the shipped master lexicon: direct hits, clitic and final-letter variants, misses."""
import pytest

import lisanet

KEYS = ["token", "index", "char_offset", "entries", "stem", "semantic", "confidence"]
ENTRY_KEYS = ["lang", "latin_word", "prob", "category"]
STEM_KEYS = ["matched_stem", "stripped_prefix", "stripped_suffix", "normalized"]


def miss(word):
    return {"token": word, "index": 0, "char_offset": 0, "entries": [], "stem": None,
            "semantic": None, "confidence": 0.0}


def assert_shape(result):
    assert list(result) == KEYS
    assert type(result["index"]) is int and type(result["char_offset"]) is int
    assert type(result["confidence"]) is float
    for entry in result["entries"]:
        assert list(entry) == ENTRY_KEYS
        assert type(entry["prob"]) is float
    if result["stem"] is not None:
        assert list(result["stem"]) == STEM_KEYS
        assert type(result["stem"]["normalized"]) is bool


def test_direct_hit_reports_every_reading_in_lexicon_order(shipped_lexicon):
    result = lisanet.lookup("آش")
    assert_shape(result)
    assert result == {
        "token": "آش", "index": 0, "char_offset": 0,
        "entries": [
            {"lang": "darija", "latin_word": None, "prob": 50.0, "category": "slang_fillers"},
            {"lang": "darija", "latin_word": None, "prob": 50.0, "category": "functional_grammar"},
        ],
        "stem": None, "semantic": None, "confidence": 1.0,
    }


@pytest.mark.parametrize("word", ["بعد ما", "كي عرف", "واي فاي", "پور فابور", "آنـا", "كتاب", "دار", "طوموبيل",
                                  "ليه", "كار", "فلوس", "مطار", "مستشفى", "عيد", "حمام", "رقم", "مدرسة"])
def test_direct_hits(shipped_lexicon, word):
    result = lisanet.lookup(word)
    assert (result["confidence"], result["stem"]) == (1.0, None)
    assert result["entries"]


@pytest.mark.parametrize("word, confidence, stem", [
    # final ta marbuta read as ha, nothing stripped
    ("لية", 0.95, ("ليه", None, None, True)),
    # one affix; the longer prefix wins over its one-letter start (الدار with ب)
    ("بالطوموبيل", 0.85, ("طوموبيل", "بال", None, False)),
    ("بالدار", 0.85, ("دار", "بال", None, False)),
    ("دارها", 0.85, ("دار", None, "ها", False)),
    ("كارش", 0.85, ("كار", None, "ش", False)),
    # two operations, found only after every one-affix candidate failed
    ("وفلوسهم", 0.7, ("فلوس", "و", "هم", False)),
    ("ولية", 0.7, ("ليه", "و", None, False)),
    ("ليةها", 0.7, ("ليه", None, "ها", False)),
])
def test_variant_hits(shipped_lexicon, word, confidence, stem):
    result = lisanet.lookup(word)
    assert_shape(result)
    assert result["token"] == word
    assert result["confidence"] == confidence
    assert result["stem"] == dict(zip(STEM_KEYS, stem))
    # the readings are those of the matched headword
    direct = lisanet.lookup(stem[0])
    assert direct["confidence"] == 1.0
    assert result["entries"] == direct["entries"]


def test_stripped_hit_keeps_both_french_readings(shipped_lexicon):
    entries = lisanet.lookup("بالطوموبيل")["entries"]
    assert [e["lang"] for e in entries] == ["fr", "fr"]
    assert all(e["latin_word"] for e in entries)


@pytest.mark.parametrize("word", [
    "",
    "ة",  # its variant ه is no headword
    "ال",  # stripping leaves nothing
    "hello",
    "ولكتاب",  # كتاب is a headword, but two prefixes are never removed
    "دار ",  # no trimming
    "دـار",  # no tatweel removal
    "أش",  # no hamza normalization (آش is a headword)
])
def test_misses(shipped_lexicon, word):
    result = lisanet.lookup(word)
    assert_shape(result)
    assert result == miss(word)


def test_results_are_fresh_objects(shipped_lexicon):
    first = lisanet.lookup("آش")
    first["entries"][0]["prob"] = -1.0
    first["entries"].clear()
    assert lisanet.lookup("آش")["entries"][0]["prob"] == 50.0


def test_str_subclass_and_keyword(shipped_lexicon):
    class Word(str):
        pass

    result = lisanet.lookup(word=Word("دارها"))
    assert type(result["token"]) is str and result["token"] == "دارها"
    assert result["confidence"] == 0.85


@pytest.mark.parametrize("bad", [None, 5, b"\xd8\xa7"])
def test_non_str_is_refused_before_the_lexicon_is_needed(bad):
    with pytest.raises(TypeError, match="^argument 'word': '"):
        lisanet.lookup(bad)
