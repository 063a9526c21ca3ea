"""Entities in the chat profile: a name only where a name is meant, spelled as chat spells it, with
titles, heads and proclitics outside the span; numbers only where a number is meant.

Each row is a sentence and every entity run_ner should find in it, as (text, label) in order; the
entity's offsets must cut its text out of the sentence.
"""
import lisanet
import pytest

import lisanet_tools


def entities(text):
    result = lisanet_tools.run_ner(text)
    for e in result["entities"]:
        assert text[e["start"]:e["end"]] == e["text"], e
    return [(e["text"], e["entity_type"]) for e in result["entities"] if e["entity_type"] != "MISC"]


@pytest.mark.parametrize("text, expected", [
    # Words that only look like names.
    ("الله يسامح عليها", []),                       # على + pronoun
    ("الله كريم والصبر مفتاح الفرج", []),           # God's attribute, not Karim
    ("بالله العلي العظيم", []),
    ("يا لطيف شنو هادشي", []),                       # calling on God, not on Latif
    ("هاد الدار جميلة بزاف", []),                   # an adjective after a noun
    ("عمري ما نساك", []),                           # "my life", not Omar
    ("بغيت شي حاجة خرى", []),                      # "a thing", not the title
    # A first name that is also a common word, with the evidence that makes it a name.
    ("يا سعيد فينك", [("سعيد", "PERSON")]),        # vocative
    ("ياسعيد فينك", [("سعيد", "PERSON")]),         # vocative written against it
    ("فينك يا علي", [("علي", "PERSON")]),
    ("السي كريم جا عندنا", [("كريم", "PERSON")]),  # title, outside the span
    ("لالة فاطمة والحاج محمد", [("فاطمة", "PERSON"), ("محمد", "PERSON")]),
    ("الملك محمد السادس", [("محمد السادس", "PERSON")]),
    ("merci bzaf a khoya Karim", [("Karim", "PERSON")]),
    ("karim bzaf", []),                              # "generous", no capital, no title
    ("salam Amine, labas?", [("Amine", "PERSON")]),   # a greeting is no first name before it
    # A first name and what follows it.
    ("يا عمر و رجاء ديرو فيديو", [("عمر", "PERSON"), ("رجاء", "PERSON")]),  # "and" a name
    ("le roi hassan 2 lah yrahmo", [("hassan 2", "PERSON")]),
    ("الله يرحم الحسن التاني", [("الحسن التاني", "PERSON")]),  # a ruler's ordinal vouches
    ("الخليفة أبو بكر", [("أبو بكر", "PERSON")]),   # a kunya is part of the name
    ("شكرا بزاف رشيد بنحمو", [("رشيد بنحمو", "PERSON")]),  # an unknown family name ends the clause
    ("محمد تقبل الله منا", [("محمد", "PERSON")]),   # an unknown word before more words: a verb
])
def test_persons_only_where_a_name_is_meant(text, expected):
    assert entities(text) == expected


@pytest.mark.parametrize("text, expected", [
    # Arabic-script names through their proclitics, which stay outside.
    ("مشيت بالرباط مع صحابي", [("الرباط", "LOC")]),
    ("مشيت للرباط ورجعت", [("لرباط", "LOC")]),       # ل takes the article's alef: ل stays out
    ("جيت للدار البيضاء", [("لدار البيضاء", "LOC")]),
    ("خصني نمشي للمغرب", [("لمغرب", "LOC")]),
    ("الله يرحمك رياااااان", [("رياااااان", "PERSON")]),  # stretched letters read once
    ("الترامواي بين الرباط وسلا", [("الرباط", "LOC"), ("سلا", "LOC")]),
    ("غادي نرحل لكازا", [("كازا", "LOC")]),
    ("ياك كاين فالمغرب", [("المغرب", "LOC")]),
    # Several words, the longest first; the article kept where the name has it.
    ("ريال مدريد ربح الماتش", [("ريال مدريد", "ORG")]),
    ("شفتها فاليوتيوب", [("اليوتيوب", "ORG")]),
    # A generic head before a name stays outside.
    ("ولاد مدينة الجديدة", [("الجديدة", "LOC")]),
    # Latin script: case-insensitive, a capital as a hint, a glued preposition outside.
    ("ghadi nmchi l Agadir m3a Amine nhar mardi", [("Agadir", "LOC"), ("Amine", "PERSON")]),
    ("salam mn MARRAKECH", [("MARRAKECH", "LOC")]),
    ("tahiyati lcasa", [("casa", "LOC")]),
    ("mi casa es tu casa", []),                      # Spanish "house"
    ("ساكن ف آيت بوكماز", [("آيت بوكماز", "LOC")]),  # Aït begins a place's name
    ("lwydad rbe7 lyoum", [("lwydad", "ORG")]),
    ("سمعتها ف هیت رادیو", [("هیت رادیو", "ORG")]),  # Persian yeh and kaf read as Arabic ones
    ("مشيت لمراکش", [("مراکش", "LOC")]),
    ("دبى نمشي", []),                                # "now": a place list's spelling marked common
    ("مشيت لدبى", [("دبى", "LOC")]),                 # ... still Dubai after a preposition
])
def test_gazetteer_names_in_both_scripts(text, expected):
    assert entities(text) == expected


@pytest.mark.parametrize("text, expected", [
    ("وزارة الصحة قالت بلي", [("وزارة الصحة", "ORG")]),
    ("شركة هادشي خلي", []),                          # no named head
    ("منظمة تدين القرار", []),                       # a verb ends the span before it begins
    ("مشيت للمستشفى بوحدي", []),
    ("المدرسة سدات", []),
    ("مطار محمد الخامس", [("مطار محمد الخامس", "FACILITY")]),
    ("محطة القاهرة", [("القاهرة", "LOC")]),          # a place names where it is, not what
    ("شفتو ف قناة الأولى", [("الأولى", "ORG")]),
    ("سمعتها ف هيت راديو حمقاتني", [("هيت راديو", "ORG")]),  # the head ends a listed name
])
def test_spans_stop_at_what_is_no_name(text, expected):
    assert entities(text) == expected


@pytest.mark.parametrize("text, expected", [
    ("شفت واحد الفيديو زوين", []),
    ("كل واحد وشغلو", []),
    ("عندي خمس سنين هنا", []),  # "five years", not a fifth
    ("تمن الحوت غالي", []),                          # "price", not an eighth
    ("النص ديال الدرس", []),                         # "text", not a half
    ("هاد الدرجة ديال الحماق", []),
    ("الحرارة وصلات 40 درجة", [("40 درجة", "MEASURE")]),
    ("جبت 3 واحد", [("3 واحد", "CARDINAL")]),
    ("جات مجموعة واحدة", [("واحدة", "CARDINAL")]),  # "one" agreeing with its noun
])
def test_numbers_only_in_a_numeric_context(text, expected):
    assert entities(text) == expected


@pytest.mark.parametrize("text", [
    "الله كريم يا سعيد، مشيت بالرباط مع السي كريم",
    "ghadi nmchi l Agadir m3a Amine nhar mardi",
    "شفت واحد الفيديو ديال وزارة الصحة على خمس سنين",
])
def test_the_reference_profile_keeps_the_reference_rules(text):
    assert lisanet_tools.run_ner(text, profile="reference") == lisanet.run_ner(text)
