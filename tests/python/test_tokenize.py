import pytest

import lisanet

PUNCT = "!\"'(),-./:;?[\\]`{}«»،؛؟"


def dump(text):
    """Tokens as (text, char_offset), punctuation marked by a leading "P:"."""
    return [(("P:" if t["is_punct"] else "") + t["text"], t["char_offset"]) for t in lisanet.tokenize(text)]


def words(text):
    return [("P:" if t["is_punct"] else "") + t["text"] for t in lisanet.tokenize(text)]


@pytest.mark.parametrize("text, expected", [
    ("", []),
    (" \t\r\n ", []),
    ("Salam, labas?", [("Salam", 0), ("P:,", 5), ("labas", 7), ("P:?", 12)]),
    ("é a", [("é", 0), ("a", 2)]),
    # Offsets count code points: an emoji outside the BMP is one character, not two.
    ("😀 salam 😀😀 ok", [("😀", 0), ("salam", 2), ("😀😀", 8), ("ok", 11)]),
    ("𝑥, واش؟", [("𝑥", 0), ("P:,", 1), ("واش", 3), ("P:؟", 6)]),
    ("hi😀 ali@mail.test", [("hi😀", 0), ("ali@mail.test", 4)]),
    ("a\u00a0b c", [("a\u00a0b", 0), ("c", 4)]),
])
def test_offsets(text, expected):
    assert dump(text) == expected


@pytest.mark.parametrize("text, expected", [
    # decimals
    ("3.5 dh", ["3.5", "dh"]),
    ("5.", ["5", "P:."]),
    (".5", ["P:.", "5"]),
    ("1.2.3", ["1.2.3"]),
    ("٣.٥", ["٣.٥"]),
    ("1,000", ["1", "P:,", "000"]),
    ("1.000", ["1.000"]),
    ("٣٫٥", ["٣٫٥"]),
    ("a.5", ["a", "P:.", "5"]),
    # clock times
    ("10:30", ["10:30"]),
    ("9:05", ["9:05"]),
    ("٣:٤٥", ["٣:٤٥"]),
    ("123:45", ["123", "P::", "45"]),
    ("10:305", ["10", "P::", "305"]),
    ("10:30am", ["10", "P::", "30am"]),
    ("h10:30", ["h10", "P::", "30"]),
    ("10:30:45", ["10:30:45"]),             # each colon is judged on its own neighbours
    ("f 10:30.", ["f", "10:30", "P:."]),
    # punctuation, separators and everything else that stays inside words
    ("«مرحبا»", ["P:«", "مرحبا", "P:»"]),
    ("واش؟", ["واش", "P:؟"]),
    ("a؛b،c", ["a", "P:؛", "b", "P:،", "c"]),
    ("l'école", ["l", "P:'", "école"]),
    ("wa-l", ["wa", "P:-", "l"]),
    ("[a]{b}(c)`d`\\e/\"f\"", ["P:[", "a", "P:]", "P:{", "b", "P:}", "P:(", "c", "P:)", "P:`", "d", "P:`",
                               "P:\\", "e", "P:/", "P:\"", "f", "P:\""]),
    ("hi😀", ["hi😀"]),
    ("a\tb\nc\rd", ["a", "b", "c", "d"]),
    ("a\u00a0b\u3000c\x0bd\x0ce", ["a\u00a0b\u3000c\x0bd\x0ce"]),
    ("#darija @ali 50% 100dh a_b +5", ["#darija", "@ali", "50%", "100dh", "a_b", "+5"]),
    ("والكتاب", ["والكتاب"]),
])
def test_words_numbers_and_punctuation(text, expected):
    assert words(text) == expected


@pytest.mark.parametrize("text, expected", [
    ("contact: ali@mail.test.", ["contact", "P::", "ali@mail.test", "P:."]),
    ("ali.amal@mail.test", ["ali", "P:.", "amal@mail.test"]),
    ("a@b@c.test", ["a@b@c", "P:.", "test"]),
    ("ali@mail.co.ma!", ["ali@mail.co.ma", "P:!"]),
    ("ali@mail.test.5", ["ali@mail.test", "P:.", "5"]),
    ("ali@mail.t3st_x", ["ali@mail.t3st", "_x"]),
    ("ali@mail.مغرب", ["ali@mail.مغرب"]),
    ("ali@mail.test@x", ["ali@mail.test", "@x"]),
    ("ali@mail.5test", ["ali@mail", "P:.", "5test"]),
    ("ali@mail", ["ali@mail"]),
    ("ali@ mail.test", ["ali@", "mail", "P:.", "test"]),
    ("ali@ma-il.test", ["ali@ma", "P:-", "il", "P:.", "test"]),
    ("@mail.test", ["@mail", "P:.", "test"]),
    ("ali@", ["ali@"]),
    ("ali@mail\u00a0x.test", ["ali@mail\u00a0x", "P:.", "test"]),
])
def test_email_addresses(text, expected):
    assert words(text) == expected


@pytest.mark.parametrize("text, expected", [
    ("https://site.test/a?b=1.", ["https://site.test/a?b=1", "P:."]),
    ("HTTPS://SITE.TEST/a?b=1.", ["HTTPS", "P::", "P:/", "P:/", "SITE", "P:.", "TEST", "P:/", "a", "P:?", "b=1",
                                  "P:."]),
    ("http://site.test/(x)?!، bla", ["http://site.test/(x)", "P:?", "P:!", "P:،", "bla"]),
    ("http://", ["http://"]),
    ("http://:.", ["http://", "P::", "P:."]),
    ("http://a\u00a0b", ["http://a", "\u00a0b"]),
    ("(http://site.test)", ["P:(", "http://site.test)"]),
    ("xhttp://site.test", ["xhttp", "P::", "P:/", "P:/", "site", "P:.", "test"]),
    ("www.site.test", ["www.site.test"]),
    ("www.site", ["www", "P:.", "site"]),
    ("www.site/x.test", ["www", "P:.", "site", "P:/", "x", "P:.", "test"]),
    ("www.site.test/x?y.", ["www.site.test/x?y", "P:."]),
    ("www.site.", ["www.site", "P:."]),
    ("www..", ["www", "P:.", "P:."]),
    ("www.", ["www", "P:."]),
    ("WWW.site.test", ["WWW", "P:.", "site", "P:.", "test"]),
])
def test_web_addresses(text, expected):
    assert words(text) == expected


@pytest.mark.parametrize("text, expected", [
    ("0612345678", ["0612345678"]),
    ("06 12 34 56 78", ["06 12 34 56 78"]),
    ("06-12-34-56-78", ["06-12-34-56-78"]),
    ("+212 6 12 34 56 78", ["+212 6 12 34 56 78"]),
    ("(0522) 12 34 56", ["P:(", "0522) 12 34 56"]),
    ("0712345678 - ", ["0712345678", "P:-"]),
    ("tel 0612345678, merci", ["tel", "0612345678", "P:,", "merci"]),
    ("061234567", ["061234567"]),                   # 9 digits
    ("0612345678901", ["0612345678901"]),           # 13 digits
    ("06 12 34 56 78 901", ["06 12 34 56 78 901"]),
    ("0612", ["0612"]),
    ("06 12", ["06", "12"]),
    ("+33 6 12 34 56 78", ["+33", "6", "12", "34", "56", "78"]),
    ("0812345678", ["0812345678"]),                 # an ordinary word, not a phone
    ("08 12 34 56 78", ["08", "12", "34", "56", "78"]),
    # 14 digits: no phone, and each group is a word
    ("0612345678 1234", ["0612345678", "1234"]),
    ("06 12 34 56 78 9012", ["06", "12", "34", "56", "78", "9012"]),
    # a later "0" inside a run that failed can still start a number
    ("0 0612345678", ["0", "0612345678"]),
    ("0 0 0 0 0 0 0 0 0 0 0 0 0 0612345678", ["0"] * 13 + ["0612345678"]),
    ("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0612345678", ["0"] * 14 + ["0612345678"]),
    ("0 0 0 0 0 0 0 0 0 0 0 0 06 12 34 56 78", ["0"] * 12 + ["06 12 34 56 78"]),
    ("0612345678a", ["0612345678", "a"]),
    ("+212612345678", ["+212612345678"]),
    ("+0612345678", ["+0612345678"]),
    ("+ 212612345678", ["+", "212612345678"]),
])
def test_phone_numbers(text, expected):
    assert words(text) == expected
