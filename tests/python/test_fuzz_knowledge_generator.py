"""Fuzzing the knowledge generator's validation: whatever bytes a document holds, the generator
accepts it or refuses it with a placed message, and never fails with a traceback.

The default run is short. The long form:
    LISANET_FUZZ_EXAMPLES=200000 .venv/bin/python -m pytest -q tests/python/test_fuzz_knowledge_generator.py
"""
import json
import os
import pathlib
import re
import sys

from hypothesis import HealthCheck, given, settings, strategies as st

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import gen_knowledge as gen  # noqa: E402

FUZZ = settings(max_examples=int(os.environ.get("LISANET_FUZZ_EXAMPLES", "150")), deadline=None,
                suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large])

PLACED = re.compile(r"Failed to parse embedded [a-z_/]+\.json: .+ at line [1-9][0-9]* column [0-9]+", re.S)

# Text as documents hold it: any code point but the lone surrogates, which UTF-8 cannot carry.
TEXT = st.text(st.characters(blacklist_categories=("Cs",)), max_size=8)
SCALARS = st.none() | st.booleans() | st.integers(-(10**20), 10**20) | TEXT | st.floats(
    allow_nan=False, allow_infinity=False)
VALUES = st.recursive(SCALARS, lambda inner: st.lists(inner, max_size=5) | st.dictionaries(TEXT, inner, max_size=5),
                      max_leaves=30)
ENTRY = st.one_of(
    st.fixed_dictionaries({"lang": TEXT, "prob": st.floats(allow_nan=False, allow_infinity=False),
                           "category": TEXT}, optional={"latin_word": st.none() | TEXT, "x": VALUES}),
    st.tuples(TEXT, st.none() | TEXT, st.integers(-1000, 1000), TEXT).map(list),
)
# Chat documents: their header, then a body of the shape of one of them.
CHAT_WORD = st.sampled_from(["wach", "la", "de", "Fes", "tan-tan", "واش", "الدار البيضاء", "فـاس", ""]) | TEXT
CHAT_ENTRY = st.fixed_dictionaries(
    {"label": st.sampled_from(["LOC", "ORG", "PERSON", "X"]), "kind": st.sampled_from(["city", "club", "x"]),
     "arabic": st.lists(CHAT_WORD, max_size=3), "latin": st.lists(CHAT_WORD, max_size=3)},
    optional={"common_word": st.booleans() | VALUES})
CHAT_BODY = st.one_of(
    st.fixed_dictionaries({"entries": st.lists(CHAT_ENTRY, max_size=3)}),
    st.fixed_dictionaries({"lang": st.sampled_from(["fr", "en", "es"]), "words": st.lists(CHAT_WORD, max_size=4)},
                          optional={"apostrophe_parts": st.lists(CHAT_WORD, max_size=2)}),
    st.fixed_dictionaries({"forms": st.dictionaries(st.sampled_from(["fr", "en", "x"]), st.lists(CHAT_WORD, max_size=3),
                                                    max_size=3)}),
    st.fixed_dictionaries({"words": st.lists(st.fixed_dictionaries(
        {"word": CHAT_WORD, "darija": st.none() | CHAT_WORD,
         "other": st.dictionaries(st.sampled_from(["fr", "en", "es"]), st.none() | CHAT_WORD)}), max_size=3)}),
    st.fixed_dictionaries({"words": st.dictionaries(CHAT_WORD, CHAT_WORD | st.fixed_dictionaries(
        {"lang": st.sampled_from(["fr", "es", "de"]), "latin_word": CHAT_WORD, "category": CHAT_WORD}),
        max_size=3)}),
    st.fixed_dictionaries({"words": st.lists(st.tuples(CHAT_WORD, st.integers(0, 6) | VALUES).map(list),
                                             max_size=4)}),
)
CHAT_SHAPED = CHAT_BODY.map(lambda body: {"about": "a", "source": "s", "licence": "l", **body})

# Documents close to the real ones, so that mutations land in the interesting rules.
SHAPED = st.one_of(
    CHAT_SHAPED,
    st.dictionaries(TEXT, st.lists(ENTRY, max_size=3), max_size=4),
    st.dictionaries(TEXT, TEXT | VALUES, max_size=5),
    st.lists(TEXT, max_size=5),
    st.fixed_dictionaries({"nationalities": st.lists(TEXT, max_size=3), "languages": st.lists(TEXT, max_size=3),
                           "religions": st.lists(TEXT, max_size=3)}, optional={"x": VALUES}),
    st.fixed_dictionaries({"lists": st.dictionaries(st.sampled_from(["A_WORDS", "TITLE_WORDS", "x"]) | TEXT,
                                                    st.lists(TEXT, max_size=3), max_size=4)}),
    VALUES,
)


@st.composite
def documents(draw):
    text = json.dumps(draw(SHAPED), ensure_ascii=draw(st.booleans()),
                      indent=draw(st.sampled_from([None, 1, 4]))).encode()
    # A few byte edits: insert, delete or replace at random places.
    for _ in range(draw(st.integers(0, 3))):
        at = draw(st.integers(0, len(text)))
        op = draw(st.sampled_from(["insert", "delete", "replace"]))
        byte = bytes([draw(st.sampled_from(b'{}[],:"\\ \n0-.eEtfnu\xc3\xa9\xff\x00') | st.integers(0, 255))])
        if op == "insert":
            text = text[:at] + byte + text[at:]
        elif op == "delete":
            text = text[:at] + text[at + 1:]
        else:
            text = text[:at] + byte + text[at + 1:]
    return text


def check(name, text):
    try:
        gen.read_document(name, text)
    except gen.DocumentError as refused:
        assert PLACED.fullmatch(str(refused)), str(refused)


@FUZZ
@given(documents(), st.sampled_from([d.name for d in gen.DOCUMENTS]))
def test_any_document_is_accepted_or_refused_with_a_placed_message(text, name):
    check(name, text)


@FUZZ
@given(st.binary(max_size=64), st.sampled_from([d.name for d in gen.DOCUMENTS]))
def test_arbitrary_bytes_are_accepted_or_refused_with_a_placed_message(text, name):
    check(name, text)


@FUZZ
@given(st.dictionaries(TEXT, VALUES, max_size=6))
def test_arabizi_reading_agrees_with_the_standard_json_reader(words):
    text = json.dumps(words).encode()
    assert gen.read_document("arabizi.json", text) == {k: v for k, v in words.items() if isinstance(v, str)}


@FUZZ
@given(st.recursive(st.integers(0, 3), lambda inner: st.lists(inner, max_size=2), max_leaves=4), st.integers(1, 3000))
def test_deep_nesting_is_read_without_recursion(value, depth):
    text = ("[" * depth + json.dumps(value) + "]" * depth).encode()
    check("place_names.json", text)
    check("master.json", b'{"a": [{"x": ' + text + b', "lang": "l", "prob": 1, "category": "c"}]}')
