import pytest

import lisanet

AR = "\u0628"  # ب


@pytest.mark.parametrize("text, label", [
    ("", "unknown"),
    ("123 !?", "unknown"),
    ("😀😀", "unknown"),
    ("3", "unknown"),
    ("salam", "latin"),
    ("سلام", "arabic"),
    ("café", "latin"),
    ("éàç", "unknown"),
    ("\u0663", "arabic"),            # Arabic-Indic digit
    ("\u060c", "arabic"),            # Arabic comma
    ("\ufeff", "arabic"),            # byte-order mark, in the presentation forms block
    ("\u06a9\u06cc", "arabic"),      # Persian kaf and yeh
    ("\u0750\u08a0\ufb50\ufe70", "arabic"),
    ("\u05d0\u0410", "unknown"),     # Hebrew and Cyrillic are neither
    ("salam سلام", "mixed"),
    (AR * 17 + "abc", "mixed"),      # Latin share exactly 0.15
    (AR * 18 + "abc", "arabic"),     # about 0.143
    (AR * 3 + "a" * 17, "mixed"),    # exactly 0.85
    (AR * 3 + "a" * 18, "latin"),
])
def test_detect_script(text, label):
    assert lisanet.detect_script(text) == label


def test_labels_are_shared_objects():
    assert lisanet.detect_script("abc") is lisanet.detect_script("xyz")
