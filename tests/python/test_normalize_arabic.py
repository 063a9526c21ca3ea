import pytest

import lisanet


@pytest.mark.parametrize("text, expected", [
    ("", ""),
    ("     ", ""),
    ("أنا إلى آخر", "انا الى اخر"),
    ("مُحَمَّد", "محمد"),
    ("سلاااام", "سلام"),
    ("بزززاف", "بزاف"),
    ("ههههه", "ه"),
    ("الله", "اله"),
    ("ممكن", "مكن"),
    ("شنو؟؟؟", "شنو؟"),
    ("!!!", "!!!"),
    ("aaa", "aaa"),
    ("١١١", "١١١"),
    ("۱۱۱", "۱"),
    ("\u06cc", "\u064a"),
    ("ى ة ؤ ئ ء ٱ ڤ ڭ گ پ ک", "ى ة ؤ ئ ء ٱ ڤ ڭ گ پ ک"),
    ("كـــبير", "كبير"),
    ("بٰ", "ب"),
    ("بِّب", "ب"),                        # the marks go first, then the letters collapse
    ("كلام   زوين", "كلام زوين"),
    ("كلام\tزوين", "كلام\tزوين"),
    ("كلام\t\tزوين", "كلام\t\tزوين"),
    ("  \t\nكلام\nزوين \n\t ", "كلام\nزوين"),
    ("\u00a0\u3000كلام\u2003", "كلام"),
    ("\u200bكلام", "\u200bكلام"),         # zero-width space is not White_Space
    ("،،؛؛", "،؛"),
    ("ﻻﻻ", "ﻻ"),                          # presentation forms collapse
    ("😀😀 ok", "😀😀 ok"),
    ("أأأ", "ا"),                          # mapped first, then collapsed
    (" ـ ", ""),
])
def test_normalize_arabic(text, expected):
    assert lisanet.normalize_arabic(text) == expected
