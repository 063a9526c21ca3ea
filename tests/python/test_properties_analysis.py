"""Property tests for run_codeswitch and analyze on arbitrary text: no crash, exact shapes."""
from hypothesis import given, settings, strategies as st

import lisanet

texts = st.text(st.characters(exclude_categories=["Cs"]), max_size=120)
chat = st.lists(st.sampled_from(
    ["wach", "3la", "7ta", "bzaf", "khoya", "واش", "بالطوموبيل", "تيليفون", "20", "درهم", "10:30",
     "2024", "ساعة", ",", "?", "؟", "www.site.ma", "06 12 34 56 78", "é", "😀", "  ", "\t", "hello"]),
    max_size=15).map(" ".join)
phrases = st.one_of(texts, chat)

STATS_KEYS = ["darija", "fr", "en", "es", "num", "punct", "other", "unknown"]
FULL_KEYS = ["token", "index", "char_offset", "entries", "stem", "semantic", "confidence"]


@settings(max_examples=200, deadline=None)
@given(phrases)
def test_codeswitch_shape(phrase):
    r = lisanet.run_codeswitch(phrase)
    tokens = r["tokens"]
    assert [t["index"] for t in tokens] == list(range(len(tokens)))
    # Spans cover every token once, in order, without two neighbours of one language.
    assert " ".join(s["text"] for s in r["spans"]) == " ".join(t["token"] for t in tokens)
    assert all(a["lang"] != b["lang"] for a, b in zip(r["spans"], r["spans"][1:]))
    assert all(s["start"] < s["end"] for s in r["spans"])
    assert list(r["stats"]) == STATS_KEYS
    total = sum(r["stats"].values())
    assert (total == 0.0) if not tokens else abs(total - 100.0) <= 0.05
    for t in tokens:
        assert type(t["confidence"]) is float and 0.0 <= t["confidence"] <= 1.0
        assert t["latin"] is None or type(t["latin"]) is str


@settings(max_examples=200, deadline=None)
@given(phrases)
def test_analyze_modes_agree_with_tokenize(phrase):
    tokens = lisanet.tokenize(phrase)
    full = lisanet.analyze(phrase)
    assert [list(d) for d in full] == [FULL_KEYS] * len(tokens)
    assert [d["index"] for d in full] == list(range(len(tokens)))
    assert [(d["token"], d["char_offset"]) for d in full] == [(t["text"], t["char_offset"]) for t in tokens]
    for d in full:
        assert type(d["confidence"]) is float and type(d["char_offset"]) is int
        assert d["semantic"] is None or type(d["semantic"]) is str
        if tokens[d["index"]]["is_punct"]:
            assert d["semantic"] == "PUNCT"
    compact = lisanet.analyze(phrase, mode="compact")
    assert [(d["token"], d["index"]) for d in compact] == [(d["token"], d["index"]) for d in full]
    assert [d["lang"] for d in compact] == [d["entries"][0]["lang"] if d["entries"] else None for d in full]
    filtered = lisanet.analyze(phrase, fields=["confidence", "token"])
    assert filtered == [{"confidence": d["confidence"], "token": d["token"]} for d in full]
