"""run_ner: entities from semantic labels, trigger words and gazetteers; the label filter and the
switches; the shape of the result."""
import numpy as np
import pytest

import lisanet


def entities(phrase, **kwargs):
    """(entity_type, text) per entity, in order."""
    return [(e["entity_type"], e["text"]) for e in lisanet.run_ner(phrase, **kwargs)["entities"]]


def tags(phrase, **kwargs):
    return [t["ner_tag"] for t in lisanet.run_ner(phrase, **kwargs)["tokens"]]


# --- the result -------------------------------------------------------------------------------

def test_result_layout_and_types():
    result = lisanet.run_ner("شفت سيدي محمد ف الرباط .")
    assert list(result) == ["entities", "tokens"]
    assert result["entities"], result
    for e in result["entities"]:
        assert list(e) == ["text", "entity_type", "start", "end", "token_indices", "confidence"]
        assert [type(e[k]) for k in e] == [str, str, int, int, list, float]
        assert all(type(i) is int for i in e["token_indices"])
    for position, t in enumerate(result["tokens"]):
        assert list(t) == ["token", "index", "ner_tag"]
        assert t["index"] == position
        assert t["ner_tag"] is None or type(t["ner_tag"]) is str
    assert result["tokens"][-1] == {"token": ".", "index": 5, "ner_tag": None}


@pytest.mark.parametrize("phrase", ["", " ", "  \t\n "])
def test_empty_phrase(phrase):
    assert lisanet.run_ner(phrase) == {"entities": [], "tokens": []}


def test_entity_fields():
    result = lisanet.run_ner("قال سيدي محمد بن علي")
    [e] = result["entities"]
    assert e == {"text": "سيدي محمد بن علي", "entity_type": "PERSON", "start": 4, "end": 20,
                 "token_indices": [1, 2, 3, 4], "confidence": 0.9}
    assert [t["ner_tag"] for t in result["tokens"]] == [None] + ["PERSON"] * 4


def test_text_joins_with_one_space_while_offsets_come_from_the_phrase():
    [e] = lisanet.run_ner("قال:  محمد  أحمد")["entities"]
    assert e["text"] == "محمد أحمد"
    assert (e["start"], e["end"]) == (6, 16)
    assert e["end"] - e["start"] != len(e["text"])


def test_offsets_count_code_points():
    [e] = lisanet.run_ner("😀😀 فاس")["entities"]
    assert (e["start"], e["end"]) == (3, 6)


def test_punctuation_is_listed_but_never_an_entity():
    result = lisanet.run_ner("، . ؟ « »")
    assert result["entities"] == []
    assert [t["token"] for t in result["tokens"]] == ["،", ".", "؟", "«", "»"]


# --- seeding from semantic labels ---------------------------------------------------------------

@pytest.mark.parametrize("phrase, expected", [
    ("15 مارس", [("DATE", "15 مارس")]),                       # adjacent DATE tokens: one entity
    ("غدا 10:30", [("DATE", "غدا"), ("TIME", "10:30")]),       # DATE then TIME: two
    ("200 درهم", [("MONEY", "200 درهم")]),
    ("عيط ليا 0612345678", [("PHONE", "0612345678")]),
    ("ali@mail.test", [("EMAIL", "ali@mail.test")]),
    ("www.site.test", [("URL", "www.site.test")]),
    # A web address holding an "@" and dots is still a web address, not an e-mail.
    ("https://www.instagram.com/@hespress", [("URL", "https://www.instagram.com/@hespress")]),
    ("http://x.ma/@a.b", [("URL", "http://x.ma/@a.b")]),
    ("www.a@b.ma", [("URL", "www.a@b.ma")]),
    ("ali@www.ma", [("EMAIL", "ali@www.ma")]),  # "www." must begin the token
    ("50%", [("PERCENT", "50%")]),
    ("3.5 كيلو", [("MEASURE", "3.5 كيلو")]),
    ("2.5 مارس", [("DECIMAL", "2.5"), ("DATE", "مارس")]),
    ("التالت", [("ORDINAL", "التالت")]),
    ("ربع", [("FRACTION", "ربع")]),
    ("جوج", [("CARDINAL", "جوج")]),
])
def test_semantic_labels_become_entities(phrase, expected):
    assert entities(phrase) == expected


def test_seeded_entity_confidence():
    [e] = lisanet.run_ner("15 مارس")["entities"]
    assert e["confidence"] == 0.95 and e["token_indices"] == [0, 1]


# --- trigger stages -------------------------------------------------------------------------

@pytest.mark.parametrize("phrase, expected", [
    ("سيدي محمد", [("PERSON", "سيدي محمد")]),
    ("سيدي محمد بن عبد الله", [("PERSON", "سيدي محمد بن عبد الله")]),
    ("الأستاذ محمد بن", [("PERSON", "الأستاذ محمد")]),         # trailing connector given back
    ("سيدي", []),
    ("سيدي بن", []),
    ("سيدي في", []),
    ("الحاج 3", [("PERSON", "الحاج 3")]),                     # a CARDINAL is taken as a name
    ("الحاج 20 درهم", [("MONEY", "20 درهم")]),                # MONEY stops it
    ("زنقة 12", [("LOC", "زنقة 12")]),                        # no ADDRESS entity remains
    ("زنقة", []),                                             # not even its ADDRESS seed
    ("منطقة الصناعية", [("LOC", "منطقة الصناعية")]),
    ("شارع محمد", [("LOC", "شارع محمد")]),                    # street before first names
    ("شارع 3.5", [("LOC", "شارع 3.5")]),
    ("شارع التالت", [("ORDINAL", "التالت")]),                 # an ORDINAL stops the street
    ("وزارة", []),
    ("وزارة الصحة", [("ORG", "وزارة الصحة")]),
    ("بنك شركة التأمين", [("ORG", "شركة التأمين")]),
    ("المدرسة الوطنية", [("ORG", "المدرسة الوطنية")]),
    ("مسجد الحي", [("FACILITY", "مسجد الحي")]),
    ("فندق", []),
    ("في فندق", [("FACILITY", "فندق")]),
    ("عرس خويا", [("EVENT", "عرس خويا")]),
    ("عرس", []),
])
def test_trigger_stages(phrase, expected):
    assert entities(phrase) == expected


def test_trigger_confidences():
    result = lisanet.run_ner("زنقة 12 و المدرسة الوطنية")
    assert [(e["entity_type"], e["confidence"]) for e in result["entities"]] == [
        ("LOC", 0.85), ("ORG", 0.85)]


# --- gazetteer stages -----------------------------------------------------------------------

@pytest.mark.parametrize("phrase, expected", [
    ("محمد أحمد", [("PERSON", "محمد أحمد")]),
    ("محمد وأحمد", [("PERSON", "محمد"), ("PERSON", "وأحمد")]),
    ("محمد أحمد يوسف", [("PERSON", "محمد أحمد"), ("PERSON", "يوسف")]),
    ("الدار البيضاء", [("LOC", "الدار البيضاء")]),
    ("الفقيه بن صالح", [("LOC", "الفقيه بن صالح")]),
    ("فاس مكناس", [("LOC", "فاس"), ("LOC", "مكناس")]),        # matched one by one: two entities
    ("بفاس", [("LOC", "بفاس")]),
    ("للمغرب", [("LOC", "للمغرب")]),
    ("سيدي سليمان", [("PERSON", "سيدي سليمان")]),            # the title stage came first
    ("المغربي", [("MISC", "المغربي")]),
    ("مسلم", [("MISC", "مسلم")]),
    ("بالمغربي", [("MISC", "بالمغربي")]),
    ("العربية الفرنساوية", [("MISC", "العربية"), ("MISC", "الفرنساوية")]),
])
def test_gazetteer_stages(phrase, expected):
    assert entities(phrase) == expected


def test_gazetteer_confidences():
    result = lisanet.run_ner("محمد أحمد ف الدار البيضاء مسلم")
    assert [(e["entity_type"], e["confidence"]) for e in result["entities"]] == [
        ("PERSON", 0.7), ("LOC", 0.7), ("MISC", 0.8)]


def test_a_labelled_token_is_never_relabelled_by_a_gazetteer():
    # "الخميس" is a date word; nothing later takes it.
    assert entities("محمد الخميس") == [("PERSON", "محمد"), ("DATE", "الخميس")]


# --- the label filter ---------------------------------------------------------------------

PHRASE = "سيدي محمد ف فاس غدا"


@pytest.mark.parametrize("labels, expected, expected_tags", [
    (None, [("PERSON", "سيدي محمد"), ("LOC", "فاس"), ("DATE", "غدا")],
     ["PERSON", "PERSON", None, "LOC", "DATE"]),
    ([], [], [None] * 5),
    (["PERSON"], [("PERSON", "سيدي محمد")], ["PERSON", "PERSON", None, None, None]),
    (("DATE", "LOC", "DATE"), [("LOC", "فاس"), ("DATE", "غدا")], [None, None, None, "LOC", "DATE"]),
    (["person", "Loc", "date "], [], [None] * 5),              # exact, case-sensitive
    (["PUNCT", "NOT_A_LABEL", ""], [], [None] * 5),
])
def test_label_filter(labels, expected, expected_tags):
    assert entities(PHRASE, labels=labels) == expected
    assert tags(PHRASE, labels=labels) == expected_tags


def test_label_filter_keeps_entities_whole_and_unchanged():
    full = lisanet.run_ner(PHRASE)
    filtered = lisanet.run_ner(PHRASE, labels=["LOC", "PERSON"])
    assert filtered["entities"] == [e for e in full["entities"] if e["entity_type"] != "DATE"]
    assert [t["token"] for t in filtered["tokens"]] == [t["token"] for t in full["tokens"]]


# --- config --------------------------------------------------------------------------------

def test_disable_ner_triggers_leaves_only_seeds():
    phrase = "سيدي محمد ف زنقة 12 نهار 15 مارس"
    assert entities(phrase, config={"disable_ner_triggers": True}) == [
        ("ADDRESS", "زنقة"), ("CARDINAL", "12"), ("DATE", "15 مارس")]


def test_disable_semantic_and_triggers_gives_no_entities_but_every_token():
    result = lisanet.run_ner("سيدي محمد 15 مارس .",
                             config={"disable_semantic": True, "disable_ner_triggers": True})
    assert result["entities"] == []
    assert [t["token"] for t in result["tokens"]] == ["سيدي", "محمد", "15", "مارس", "."]


def test_disable_semantic_keeps_the_stages():
    assert entities("سيدي محمد 200 درهم", config={"disable_semantic": True}) == [
        ("PERSON", "سيدي محمد 200")]


def test_disable_temporal_drops_dates_and_times():
    assert entities("غدا 10:30 200 درهم", config={"disable_temporal": True}) == [
        ("MONEY", "200 درهم")]


def test_disable_lexicon_keeps_gazetteers_and_triggers():
    phrase = "سيدي محمد ف فاس و وزارة الصحة المغربي"
    assert entities(phrase, config={"disable_lexicon": True}) == entities(phrase)


def test_disable_lexicon_loses_only_the_stem_comparisons():
    # "للمطار" is a facility only through its stem "مطار".
    assert entities("للمطار") == [("FACILITY", "للمطار")]
    assert entities("للمطار", config={"disable_lexicon": True}) == []
    assert entities("للمطار", config={"disable_morphology": True}) == []


@pytest.mark.parametrize("config", [
    None, {}, {"unknown_key": False}, {"disable_lexicon": False, "something": False},
    {"disable_ner_triggers": np.False_}, {"disable_semantic": np.bool_(False)},
])
def test_configs_that_change_nothing(config):
    assert lisanet.run_ner(PHRASE, config=config) == lisanet.run_ner(PHRASE)


def test_numpy_true_switches_on():
    assert entities(PHRASE, config={"disable_ner_triggers": np.True_}) == [("DATE", "غدا")]


@pytest.mark.parametrize("config", [
    {"unknown_key": 1}, {"disable_ner_triggers": 1}, {"disable_lexicon": 0},
    {"disable_ner_triggers": True, "ignored": "yes"}, {"x": np.int64(1)}, {"x": None},
])
def test_non_bool_values_raise_naming_config(config):
    with pytest.raises(TypeError, match=r"^argument 'config': "):
        lisanet.run_ner(PHRASE, config=config)


@pytest.mark.parametrize("kwargs, prefix", [
    ({"phrase": 3}, "argument 'phrase': 'int' object"),
    ({"phrase": "x", "labels": "PERSON"}, "argument 'labels': "),
    ({"phrase": "x", "labels": ["PERSON", None]}, "argument 'labels': 'NoneType' object"),
    ({"phrase": "x", "labels": {"PERSON"}}, "argument 'labels': 'set' object"),
    ({"phrase": "x", "config": [("disable_lexicon", True)]}, "argument 'config': 'list' object"),
    ({"phrase": "x", "config": {b"disable_lexicon": True}}, "argument 'config': 'bytes' object"),
])
def test_argument_errors(kwargs, prefix):
    with pytest.raises(TypeError) as info:
        lisanet.run_ner(**kwargs)
    assert str(info.value).startswith(prefix)


def test_positional_arguments():
    assert lisanet.run_ner(PHRASE, ["LOC"], {"disable_temporal": True}) == lisanet.run_ner(
        phrase=PHRASE, labels=["LOC"], config={"disable_temporal": True})
