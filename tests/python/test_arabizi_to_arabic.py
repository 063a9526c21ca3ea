import json
import pathlib

import pytest

import lisanet

SHADDA = "\u0651"
KEYS = set(json.loads((pathlib.Path(__file__).resolve().parents[2] / "data" / "arabizi.json").read_text("utf-8")))


@pytest.mark.parametrize("text, expected", [
    ("", ""),
    ("   \t\n", ""),
    ("3la", "على"),
    ("3LA", "على"),                       # ASCII lower-casing comes before the look-up
    ("3lach 3lash 3lsh", "علاش علاش علاش"),
    ("3la7ssab", "علىحساب"),
    ("BZAF bzzaf", "بزاف بزاف"),
    ("wach nta mzyan?", "واش نتا مزيان؟"),
    ("chno kifach labas daba", "اشنو كيفاش لاباس دابا"),
    ("khoya sahbi ana allah kayna", "خويا صاحبي أنا الله كاينة"),   # dictionary forms are not collapsed
    ("7a99", "حق" + SHADDA),
    ("telephone", "تيليفون"),
])
def test_dictionary_words(text, expected):
    assert lisanet.arabizi_to_arabic(text) == expected


@pytest.mark.parametrize("text, expected", [
    ("Salam, labas?", "سالام، لاباس؟"),
    ("a;b", "ا؛ ب"),
    ("(ana)", "( أنا)"),
    ("«ana»", "« أنا»"),
    ("wach!!", "واش!!"),
    ("ana - nta", "أنا- نتا"),
    ("l'ana", "ل' أنا"),
    ("? ana", "؟ أنا"),                    # the first piece never gets a space before it
    ("ana , , nta", "أنا،، نتا"),
    ("tbarkellah\u060c", "تباركيل\u0651اه،"),
])
def test_punctuation_and_joining(text, expected):
    assert lisanet.arabizi_to_arabic(text) == expected


@pytest.mark.parametrize("text", [
    "3", "2024", "77", "22", "0612", "3.5", "https://site.test", "http://a.test/x?y=1",
    "www.site.test", "ali@mail.test", "0612345678",
])
def test_addresses_and_numbers_stay(text):
    assert lisanet.arabizi_to_arabic(text) == text


@pytest.mark.parametrize("text, expected", [
    ("HTTPS://SITE.TEST", "https://site.test"),
    ("Ali@Mail.Test", "ali@mail.test"),
    ("a@b.c", "ا@ب.ك"),                   # shorter than 6 bytes: not kept as an address
    ("1.2.3", "1.ء.ع"),
    ("3.5.", "3.5."),                      # the final dot is punctuation and attaches
    ("٣.٥", "٣.٥"),                       # not ASCII digits: letter rules, which copy them
    (".5", ". 5"),
    # A phone number written in groups, a clock time or a percentage keeps its digits: read as
    # Arabizi letters they would no longer be a number.
    ("06 12 34 56 78", "06 12 34 56 78"),
    ("+212 6-12-34-56-78", "+212 6-12-34-56-78"),
    ("06 (12) 34 56 78", "06 (12) 34 56 78"),
    ("rdv 10:30, 3la 9:05", "ردف 10:30، على 9:05"),
    ("50%", "50%"),
    ("%50", "%خ0"),                        # a sign before the number is no percentage
    ("5%%", "خ%%"),
])
def test_tokens_that_look_like_numbers(text, expected):
    assert lisanet.arabizi_to_arabic(text) == expected


LETTERS = {
    "a": "ا", "b": "ب", "c": "ك", "d": "د", "e": "ي", "f": "ف", "g": "ق", "h": "ه", "i": "ي",
    "j": "ج", "k": "ك", "l": "ل", "m": "م", "n": "ن", "o": "و", "q": "ق", "r": "ر", "s": "س",
    "t": "ت", "u": "و", "v": "ف", "w": "و", "y": "ي", "z": "ز",
    "3": "ع", "4": "ض", "5": "خ", "6": "ط", "7": "ح", "8": "ق", "9": "ق",
}


@pytest.mark.parametrize("char, letter", sorted(LETTERS.items()))
def test_single_characters(char, letter):
    # Digits alone are numbers and stay: they are seen after a "p", which has no rule.
    word = char if char.isalpha() else "p" + char
    assert lisanet.arabizi_to_arabic(word) == ("" if char.isalpha() else "p") + letter


@pytest.mark.parametrize("char, letter", sorted((c, l) for c, l in LETTERS.items() if c not in "aeiou"))
def test_doubled_consonants_take_a_shadda(char, letter):
    word = "p" + char * 2
    assert word not in KEYS
    assert lisanet.arabizi_to_arabic(word) == "p" + letter + SHADDA


@pytest.mark.parametrize("text, expected", [
    # the twelve digraphs
    ("kh", "خ"), ("sh", "ش"), ("ch", "ش"), ("gh", "غ"), ("th", "ث"), ("dh", "ذ"),
    ("aa", "ا"), ("ii", "ي"), ("ee", "ي"), ("uu", "و"), ("oo", "و"), ("ou", "و"),
    # a doubled letter is read before a digraph, a digraph before single letters
    ("hh", "ه" + SHADDA),
    ("hhh", "ه" + SHADDA + "ه"),
    ("cch", "ك" + SHADDA + "ه"),
    ("chh", "شه"),
    ("kkh", "ك" + SHADDA + "ه"),
    ("sshh", "س" + SHADDA + "ه" + SHADDA),
    ("aou", "او"),
    ("oou", "و"),                         # oo, then u: two waw that collapse
    # runs of equal Arabic letters collapse, from one Latin letter or from two
    ("aaa", "ا"), ("ooo", "و"), ("ck", "ك"), ("iy", "ي"), ("gq", "ق"), ("p22", "pء"), ("p89", "pق"),
    ("bbb", "ب" + SHADDA + "ب"),
    # x is two letters, 2 is a hamza, p and the digits 0 and 1 have no rule
    ("taxi", "تاكسي"), ("xx", "كسكس"), ("s2al", "سءال"), ("l2a", "لءا"),
    ("p", "p"), ("b0b", "ب0ب"), ("b1b", "ب1ب"),
    ("khouyaa", "خويا"),
    ("salam", "سالام"),
    ("bonjour", "بونجور"),
    # characters without a rule are copied: Arabic letters (then collapsed), accents, symbols
    ("سلاااام", "سلام"),
    ("CAFÉ", "كافÉ"),
    ("#darija", "#داريجا"),
    ("hi😀", "هي😀"),
    ("a\u00a0", "ا"),                    # white space inside a word is trimmed from its ends
    ("\u00a0", ""),
])
def test_letter_rules(text, expected):
    assert text.lower() not in KEYS
    assert lisanet.arabizi_to_arabic(text) == expected


@pytest.mark.parametrize("unit", ["Wach nta mzyan? ", "salam سلام ", "khoya, 3lach? "])
def test_long_texts_convert_like_their_parts(unit):
    # Long texts take other buffers than chat lines; the conversion must not change.
    one = lisanet.arabizi_to_arabic(unit)
    assert lisanet.arabizi_to_arabic(unit * 200) == " ".join([one] * 200)
