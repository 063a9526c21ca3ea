"""analyze: the per-token modes, the field filter and the router's merging rules."""
import pytest

import lisanet

FULL_KEYS = ["token", "index", "char_offset", "entries", "stem", "semantic", "confidence"]


@pytest.mark.parametrize("kwargs", [{}, {"mode": "compact"}, {"fields": ["token"]}, {"mode": "full"}])
@pytest.mark.parametrize("phrase", ["", "   ", "\t\n"])
def test_empty_phrase_gives_empty_list(phrase, kwargs):
    assert lisanet.analyze(phrase, **kwargs) == []


def test_full_dict_layout_and_router_values():
    result = lisanet.analyze("واش, 20 درهم")
    assert [list(d) for d in result] == [FULL_KEYS] * 4
    wach, comma, number, dirham = result
    assert wach["entries"] and wach["confidence"] == 1.0 and wach["semantic"] is None
    # A comma is punctuation whatever the recognizers say; it is looked up and not found.
    assert comma == {"token": ",", "index": 1, "char_offset": 3, "entries": [], "stem": None,
                     "semantic": "PUNCT", "confidence": 0.0}
    # A labelled token the lexicon lacks gets 0.6; one found directly keeps its 1.0.
    assert (number["semantic"], number["confidence"], number["entries"]) == ("MONEY", 0.6, [])
    assert (dirham["semantic"], dirham["confidence"]) == ("MONEY", 1.0)
    assert [d["index"] for d in result] == [0, 1, 2, 3]
    assert type(number["confidence"]) is float and type(number["char_offset"]) is int


def test_full_mode_matches_lookup_per_token():
    for d in lisanet.analyze("بالطوموبيل دارها"):
        expected = lisanet.lookup(d["token"])
        assert d["entries"] == expected["entries"] and d["stem"] == expected["stem"]
        assert d["confidence"] == expected["confidence"]


def test_char_offset_counts_characters():
    result = lisanet.analyze("واش هنا")
    assert [d["char_offset"] for d in result] == [0, 4]
    assert [d["char_offset"] for d in lisanet.analyze("😀 é واش")] == [0, 2, 4]


def test_compact_mode():
    result = lisanet.analyze("تيليفون, واش", mode="compact")
    assert result == [{"token": "تيليفون", "index": 0, "lang": "fr"},
                      {"token": ",", "index": 1, "lang": None},
                      {"token": "واش", "index": 2, "lang": "darija"}]
    assert [list(d) for d in result] == [["token", "index", "lang"]] * 3
    # fields has no effect in compact mode
    assert lisanet.analyze("تيليفون, واش", mode="compact", fields=["semantic"]) == result


@pytest.mark.parametrize("fields, keys", [
    (["lang", "token"], ["lang", "token"]),
    (["token", "lang", "token"], ["token", "lang"]),
    (["latin", "bogus", "category", "confidence"], ["latin", "category", "confidence"]),
    (["bogus", "Token"], []),
    ([], []),
    (("index", "char_offset", "entries", "stem", "semantic"), ["index", "char_offset", "entries", "stem", "semantic"]),
])
def test_field_filter_keys_in_caller_order(fields, keys):
    result = lisanet.analyze("تيليفون واش", fields=fields)
    assert len(result) == 2
    assert all(list(d) == keys for d in result)


def test_field_values_come_from_the_first_entry():
    phone, wach = lisanet.analyze("تيليفون واش", fields=["lang", "latin", "category", "entries"])
    assert (phone["lang"], phone["latin"], phone["category"]) == ("fr", "téléphone", "technology_digital")
    assert (wach["lang"], wach["latin"]) == ("darija", None)
    assert phone["entries"] == lisanet.lookup("تيليفون")["entries"]
    unknown, = lisanet.analyze("hello", fields=["lang", "latin", "category", "stem", "semantic"])
    assert unknown == {"lang": None, "latin": None, "category": None, "stem": None, "semantic": None}


@pytest.mark.parametrize("mode", ["COMPACT", "Full", "bogus", "", "full"])
def test_unknown_modes_run_full_mode(mode):
    assert lisanet.analyze("واش هنا", mode=mode) == lisanet.analyze("واش هنا")


@pytest.mark.parametrize("mode", [None, "full", "compact", "codeswitch", "ner", "bogus"])
def test_fields_str_is_refused_in_every_mode(mode):
    with pytest.raises(TypeError, match=r"^argument 'fields': "):
        lisanet.analyze("واش", mode=mode, fields="token")


def test_keyword_call_matches_positional_call():
    assert lisanet.analyze(phrase="واش هنا", fields=None) == lisanet.analyze("واش هنا")
    assert lisanet.analyze("واش", None, ["token"]) == [{"token": "واش"}]


def test_codeswitch_mode_is_run_codeswitch():
    for phrase in ["wach nta mzyan", "واش نتا مزيان", "", "ana f la gare 3la 7 o nss"]:
        assert lisanet.analyze(phrase, mode="codeswitch") == lisanet.run_codeswitch(phrase)


def test_ner_mode_is_run_ner_without_filter():
    for phrase in ["سيدي محمد ف الدار البيضاء نهار 15 مارس", "", "wach nta mzyan"]:
        assert lisanet.analyze(phrase, mode="ner") == lisanet.run_ner(phrase)
    assert lisanet.analyze("سيدي محمد", mode="ner", fields=["token"]) == lisanet.run_ner("سيدي محمد")


@pytest.mark.parametrize("token, label", [
    ("https://www.instagram.com/@hespress", "URL"),
    ("http://a.ma/@x", "URL"),
    ("www.x@y.ma", "URL"),
    ("https://x", "URL"),
    ("contact@site.ma", "EMAIL"),
    ("http@www.ma", "EMAIL"),  # "http" without "://" is no scheme
])
def test_web_address_is_labelled_before_the_email_shape(token, label):
    [record] = lisanet.analyze(token)
    assert record["token"] == token and record["semantic"] == label
