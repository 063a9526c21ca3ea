"""Property tests for the chat profile on arbitrary text: what the reference's property tests check
(no crash, exact keys, offsets at the token's own characters), and the chat profile's own promise:
run_codeswitch, run_ner and analyze report exactly the chat tokens of the text, one for one and in
order, and their offsets are code points of the text itself, whatever a token is read as."""
from hypothesis import given, settings, strategies as st

import lisanet_tools as tools

texts = st.text(st.characters(exclude_categories=["Cs"]), max_size=200)
# Chat words in both scripts, Arabizi with digits, emoji glued to words, addresses and numbers.
WORDS = ["wach", "nta", "3la", "7ta", "bzaf", "inchallah", "merci", "the", "Casa", "Amine", "l", "f",
         "واش", "الله", "بالرباط", "ياسعيد", "lcasa", "بزااااف", "ههههه", "سيدي", "محمد", "ف", "الدار", "البيضاء", "😂", "zuin😂",
         "❤️", "👍🏽", "🇲🇦", "1️⃣", "ahmed.benali@gmail.com", "https://x.ma/a?b=1", "href=\"http://x.ma\">",
         "www.hespress.com", "06 12 34 56 78", "10:30", "3.5", "50%", "?", "!", "،", "«", "»", ""]
chat_texts = st.lists(st.sampled_from(WORDS), max_size=25).flatmap(
    lambda words: st.lists(st.sampled_from([" ", " ", "  ", "\t", "\n", ""]), min_size=len(words),
                           max_size=len(words)).map(lambda seps: "".join(w + s for w, s in zip(words, seps))))
any_text = st.one_of(texts, chat_texts)


def chat_tokens(text):
    return tools.tokenize(text, profile="chat")


@settings(max_examples=300, deadline=None)
@given(any_text)
def test_chat_tokens_are_slices_of_the_text_in_order(text):
    end = 0
    for t in chat_tokens(text):
        assert list(t) == ["text", "is_punct", "char_offset"]
        assert t["text"] and t["char_offset"] >= end
        assert text[t["char_offset"]:t["char_offset"] + len(t["text"])] == t["text"]
        end = t["char_offset"] + len(t["text"])


@settings(max_examples=300, deadline=None)
@given(any_text)
def test_codeswitch_tokens_are_the_chat_tokens_and_spans_point_into_the_text(text):
    result = tools.run_codeswitch(text, profile="chat")
    assert list(result) == ["spans", "tokens", "stats"]
    words = chat_tokens(text)
    tokens = result["tokens"]
    assert len(tokens) == len(words)
    assert [t["index"] for t in tokens] == list(range(len(words)))
    for token, word in zip(tokens, words):
        # A token is its word, or (a Latin-script word read as Darija) that word's reading.
        assert token["token"] == word["text"] or any("\u0600" <= c <= "\u06ff" for c in token["token"])
    position = 0
    for span in result["spans"]:
        first = position
        while position < len(tokens) and tokens[position]["lang"] == span["lang"]:
            position += 1
        assert position > first
        assert span["text"] == " ".join(t["token"] for t in tokens[first:position])
        assert span["start"] == words[first]["char_offset"]
        last = words[position - 1]
        assert span["end"] == last["char_offset"] + len(last["text"])
    assert position == len(tokens)


@settings(max_examples=300, deadline=None)
@given(any_text)
def test_ner_tokens_are_the_chat_tokens_and_entities_point_into_the_text(text):
    result = tools.run_ner(text, profile="chat")
    words = chat_tokens(text)
    assert [t["token"] for t in result["tokens"]] == [w["text"] for w in words]
    for e in result["entities"]:
        first, last = e["token_indices"][0], e["token_indices"][-1]
        assert e["token_indices"] == list(range(first, last + 1))
        # A proclitic of one or two letters may stay outside the entity (بالرباط: الرباط).
        clitic = e["start"] - words[first]["char_offset"]
        assert 0 <= clitic <= 2 and clitic < len(words[first]["text"])
        assert e["end"] == words[last]["char_offset"] + len(words[last]["text"])
        assert text[e["start"]:e["end"]].startswith(words[first]["text"][clitic:])


@settings(max_examples=200, deadline=None)
@given(any_text)
def test_analyze_has_one_record_per_chat_token(text):
    words = chat_tokens(text)
    records = tools.analyze(text, profile="chat")
    assert [(r["token"], r["char_offset"]) for r in records] == [(w["text"], w["char_offset"]) for w in words]
    assert [r["index"] for r in records] == list(range(len(words)))
    assert len(tools.analyze(text, "compact", profile="chat")) == len(words)
    assert tools.analyze(text, mode="codeswitch", profile="chat") == tools.run_codeswitch(text, profile="chat")
    assert tools.analyze(text, "ner", profile="chat") == tools.run_ner(text, profile="chat")


@settings(max_examples=200, deadline=None)
@given(any_text)
def test_every_function_runs_in_the_chat_profile(text):
    assert tools.detect_script(text, profile="chat") == tools.detect_script(text, profile="reference")
    assert isinstance(tools.normalize_arabic(text, profile="chat"), str)
    assert isinstance(tools.arabizi_to_arabic(text, profile="chat"), str)
    result = tools.normalize(text, profile="chat")
    assert list(result) == ["original", "normalized", "script", "method"] and result["original"] == text
    assert tools.lookup(text, profile="chat")["token"] == text
