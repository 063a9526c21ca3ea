"""The chat profile's reading of Latin-script lines: each word on its own, Darija spelled as
Moroccans write it, French, English and Spanish kept in Latin letters, offsets of the line itself."""
import re

import pytest

import lisanet
import lisanet_tools as tools

LATIN_LETTER = re.compile(r"[A-Za-z\u00C0-\u024F]")
ARABIC_LETTER = re.compile(r"[\u0600-\u06FF]")


def chat(function, text):
    return getattr(tools, function)(text, profile="chat")


def langs(text):
    return [(t["token"], t["lang"]) for t in chat("run_codeswitch", text)["tokens"]]


@pytest.mark.parametrize("text, expected", [
    # the chat dictionary: formulas keep الله whole
    ("wallah", "والله"),
    ("hamdollah", "الحمد لله"),
    ("tbarkallah", "تبارك الله"),
    ("inchallah", "إن شاء الله"),
    # l + consonant is the article; a final -a of a noun is ة
    ("lmdina", "المدينة"),
    ("lbnat", "البنات"),
    ("khdma", "خدمة"),
    ("sbah lkhir", "صباح الخير"),
    # short vowels are not written
    ("ramadan", "رمضان"),
    ("mabrouk", "مبروك"),
    # the digits' letters
    ("3la", "على"),
    ("7ta", "حتى"),
    ("wach nta mzyan?", "واش نتا مزيان؟"),
    # a chat stress is read as the word
    ("bzaaaaaf", "بزاف"),
    # emoji glued to a word stay around its spelling
    ("khoya😂", "خويا😂"),
    # numbers, clock times, phone numbers and percentages are not letters
    ("10:30 f dar", "10:30 ف دار"),
    ("06 12 34 56 78", "06 12 34 56 78"),
    ("50% safi", "50% صافي"),
])
def test_darija_words_are_spelled_as_moroccans_write_them(text, expected):
    assert chat("arabizi_to_arabic", text) == expected


@pytest.mark.parametrize("text, expected", [
    ("bonjour les amis", "bonjour les amis"),
    ("merci bzaf", "merci بزاف"),
    ("thank you bro", "thank you bro"),
    ("c est la vie", "c est la vie"),
    ("je suis la", "je suis la"),
    ("la la ma3ndich", "لا لا ماعنديش"),
    ("the best ya khoya", "the best يا خويا"),
    # punctuation follows the script of the word before it
    ("ça va? labas, hamdolah", "ça va? لاباس، الحمد لله"),
])
def test_foreign_words_stay_in_latin_letters_and_shared_forms_follow_their_neighbours(text, expected):
    assert chat("arabizi_to_arabic", text) == expected
    assert chat("normalize", text)["normalized"] == expected


@pytest.mark.parametrize("text", ["Paris", "lprof f paris", "pizza w coca", "ana f lcarte"])
def test_a_word_is_either_all_latin_or_all_arabic(text):
    # A Latin p or v is never left inside an Arabic-script word (the reference's pاريس).
    for word in chat("arabizi_to_arabic", text).split():
        assert not (LATIN_LETTER.search(word) and ARABIC_LETTER.search(word)), word


@pytest.mark.parametrize("text, expected", [
    ("merci bzaf", [("merci", "fr"), ("بزاف", "darija")]),
    ("bonjour les amis", [("bonjour", "fr"), ("les", "fr"), ("amis", "fr")]),
    ("thank you bro", [("thank", "en"), ("you", "en"), ("bro", "en")]),
    ("wallah la", [("والله", "darija"), ("لا", "darija")]),
    ("je suis la", [("je", "fr"), ("suis", "fr"), ("la", "fr")]),
    ("hhhh wach", [("hhhh", "unknown"), ("واش", "darija")]),
    ("ناري هههههه", [("ناري", "darija"), ("هههههه", "unknown")]),
    # a non-word keeps its text exactly, upper case included
    ("ASH 0@.A00", [("آش", "darija"), ("0@", "unknown"), (".", "punct"), ("A00", "unknown")]),
    # Arabic-script loans, with and without the article
    ("شريت طوموبيل", [("شريت", "darija"), ("طوموبيل", "fr")]),
    ("شريت الطوموبيل", [("شريت", "darija"), ("الطوموبيل", "fr")]),
    ("كوزينة", [("كوزينة", "es")]),
    ("خاصني الشارجور ديال البورطابل", [("خاصني", "darija"), ("الشارجور", "fr"), ("ديال", "darija"),
                                      ("البورطابل", "fr")]),
    ("مشا لسبيطار", [("مشا", "darija"), ("لسبيطار", "es")]),
    ("طلعت فالأسونسور", [("طلعت", "darija"), ("فالأسونسور", "fr")]),
    ("شفتي الماتش؟", [("شفتي", "darija"), ("الماتش", "fr"), ("؟", "punct")]),
    ("عطيني السكرينشوط", [("عطيني", "darija"), ("السكرينشوط", "en")]),
    # a loan whose bare spelling is an ordinary word stays Darija: شاف "he saw", not chef
    ("شاف الطوموبيل", [("شاف", "darija"), ("الطوموبيل", "fr")]),
    # an emoji glued to a loan is a token of its own; the loan keeps its language
    ("مشيت بالطوموبيل😂", [("مشيت", "darija"), ("بالطوموبيل", "fr"), ("😂", "unknown")]),
])
def test_codeswitch_languages_word_by_word(text, expected):
    assert langs(text) == expected


@pytest.mark.parametrize("text", [
    "Salam khoya, merci bzaf 😂😂 rak 3ziz",
    "c'est la vie wallah lmdina zwina",
    "❤Rak the best ya sahbi!!",
])
def test_tokens_and_spans_point_into_the_original_text(text):
    tokens = chat("tokenize", text)
    result = chat("run_codeswitch", text)
    assert [t["index"] for t in result["tokens"]] == list(range(len(tokens)))
    for token, original in zip(result["tokens"], tokens):
        start = original["char_offset"]
        if token["lang"] in ("fr", "en", "es", "other", "unknown", "punct"):
            assert token["token"] == text[start:start + len(original["text"])]
        else:  # a Darija word carries its Arabic-script spelling
            assert not LATIN_LETTER.search(token["token"])
    for span in result["spans"]:
        covered = [t for t in tokens if span["start"] <= t["char_offset"] < span["end"]]
        assert span["start"] == covered[0]["char_offset"]
        assert span["end"] == covered[-1]["char_offset"] + len(covered[-1]["text"])
    assert result["spans"][-1]["end"] == len(text.rstrip())


@pytest.mark.parametrize("text", [
    "wallah lmdina zwina", "merci bzaf", "bonjour les amis", "Paris", "ASH 0@.A00",
    "khoya😂 rak", "شريت الطوموبيل", "hhhh", "",
])
def test_the_reference_profile_is_the_lisanet_module(text):
    for name in ("arabizi_to_arabic", "normalize", "run_codeswitch"):
        assert getattr(tools, name)(text, profile="reference") == getattr(lisanet, name)(text)
