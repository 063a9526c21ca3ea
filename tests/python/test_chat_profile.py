"""The chat profile's results on chosen lines, beside the reference's: where they differ, and why."""
import pytest

import lisanet
import lisanet_tools as tools


def test_codeswitch_offsets_are_the_texts_own_whatever_a_word_is_read_as():
    # The reference reads this line through its converted text, and its offsets count characters
    # of the conversion (ينشالّاه على خير, 16 of them). The chat profile reads each chat token alone:
    # its three tokens are the line's, and the span ends where the line does.
    text = "inchallah 3la khir"
    chat = tools.run_codeswitch(text, profile="chat")
    assert [t["index"] for t in chat["tokens"]] == [0, 1, 2]
    assert all(any("\u0600" <= c <= "\u06ff" for c in t["token"]) for t in chat["tokens"])
    assert [(s["start"], s["end"]) for s in chat["spans"]] == [(0, len(text))]
    assert lisanet.run_codeswitch(text)["spans"][-1]["end"] != len(text)


@pytest.mark.parametrize("text, chat, reference", [
    # A run of emoji is a token of its own, cut from the word it touches, so the word can be looked up.
    ("zuin😂", ["zuin", "😂"], ["zuin😂"]),
    ("bzaf😂😂🔥", ["bzaf", "😂😂🔥"], ["bzaf😂😂🔥"]),
    # Skin tones, flags, keycaps and ZWJ families are one emoji each, never cut inside.
    ("top👍🏽", ["top", "👍🏽"], ["top👍🏽"]),
    ("dima🇲🇦", ["dima", "🇲🇦"], ["dima🇲🇦"]),
    ("1️⃣ wla 2", ["1️⃣", "wla", "2"], ["1️⃣", "wla", "2"]),
    ("l3ai👨‍👩‍👧‍👦", ["l3ai", "👨‍👩‍👧‍👦"], ["l3ai👨‍👩‍👧‍👦"]),
    # A web address in HTML starts after href= and ends at the quote, the bracket or the emoji.
    ('href="http://x.ma">18:40</a>😂', ["href=", '"', "http://x.ma", '"', ">18:40<", "/", "a>", "😂"],
     ["href=", '"', 'http://x.ma">18:40</a>😂']),
    ("href=https://x.ma>", ["href=", "https://x.ma", ">"],
     ["href=https", ":", "/", "/", "x", ".", "ma>"]),
    # An e-mail address keeps the dots of its local part.
    ("ahmed.benali@gmail.com", ["ahmed.benali@gmail.com"], ["ahmed", ".", "benali@gmail.com"]),
])
def test_chat_tokens(text, chat, reference):
    assert [t["text"] for t in tools.tokenize(text, profile="chat")] == chat
    assert [t["text"] for t in tools.tokenize(text, profile="reference")] == reference
    assert [t["text"] for t in lisanet.tokenize(text)] == reference


def test_chat_tokens_carry_offsets_in_the_original_text():
    text = "واش زوين😂😂 ولا لا؟ ahmed.benali@gmail.com"
    for t in tools.tokenize(text, profile="chat"):
        assert text[t["char_offset"]:t["char_offset"] + len(t["text"])] == t["text"]
    # and every later stage counts the same tokens
    assert len(tools.run_codeswitch(text, profile="chat")["tokens"]) == len(tools.tokenize(text, profile="chat"))


@pytest.mark.parametrize("text, chat, reference", [
    # Doubled letters are spelling and stay; three or more of one letter are elongation and become one.
    ("الله يحفظ المملكة", "الله يحفظ المملكة", "اله يحفظ الملكة"),
    ("بزااااف عليييك", "بزاف عليك", "بزاف عليك"),
    ("ههههههه", "ه", "ه"),
    # Everything else as the reference: alef forms, marks, tatweel, punctuation runs, spaces.
    ("أنَا  هنــا؟؟", "انا هنا؟", "انا هنا؟"),
])
def test_chat_normalize_arabic(text, chat, reference):
    assert tools.normalize_arabic(text, profile="chat") == chat
    assert tools.normalize_arabic(text, profile="reference") == lisanet.normalize_arabic(text) == reference
    assert tools.normalize(text, profile="chat")["normalized"] == chat


def test_chat_normalize_keeps_doubled_letters_of_mixed_text():
    result = tools.normalize("الله يعطيك الصحة hhhh", profile="chat")
    assert result["method"] == "mixed"
    assert result["normalized"].startswith("الله يعطيك الصحة ")
