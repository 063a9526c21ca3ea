import pytest

import lisanet

AR = "\u0628"  # ب


@pytest.mark.parametrize("text, normalized, script, method", [
    ("", "", "unknown", "none"),
    ("123", "123", "unknown", "none"),
    ("  😀 !? ", "  😀 !? ", "unknown", "none"),          # unchanged: not even trimmed
    ("أنا هنا", "انا هنا", "arabic", "normalize_arabic"),
    ("wach nta", "واش نتا", "latin", "arabizi_to_arabic"),
    ("3la", "على", "latin", "arabizi_to_arabic"),
    ("allah", "الله", "latin", "arabizi_to_arabic"),      # the dictionary form, not collapsed
    ("salam سلام", "سالام سلام", "mixed", "mixed"),
    ("allah الله", "اله اله", "mixed", "mixed"),          # Arabic normalization runs last
    ("wach  أنا,   هنا", "واش انا، هنا", "mixed", "mixed"),
    (AR * 18 + " abc", AR + " abc", "arabic", "normalize_arabic"),  # its Latin letters stay Latin
    (AR * 17 + " abc", AR + " ابك", "mixed", "mixed"),
])
def test_normalize(text, normalized, script, method):
    assert lisanet.normalize(text) == {"original": text, "normalized": normalized, "script": script,
                                       "method": method}


def test_key_order_and_fresh_dicts():
    first = lisanet.normalize("wach")
    assert list(first) == ["original", "normalized", "script", "method"]
    first["method"] = "changed"
    assert lisanet.normalize("wach")["method"] == "arabizi_to_arabic"
