"""Property tests for run_ner: any text is valid input, and every entity is made of consecutive
tokens whose texts and offsets it reports exactly."""
from hypothesis import given, settings, strategies as st

import lisanet


LABELS = ["PERSON", "LOC", "ORG", "FACILITY", "EVENT", "MISC", "URL", "TIME", "DATE", "MONEY",
          "PHONE", "EMAIL", "MEASURE", "DECIMAL", "ORDINAL", "PERCENT", "ADDRESS", "CARDINAL",
          "FRACTION"]

texts = st.text(st.characters(exclude_categories=["Cs"]), max_size=200)
# Words that open, continue or end entities, so that runs of them reach every stage.
WORDS = ["سيدي", "الحاج", "محمد", "أحمد", "وأحمد", "بن", "عبد", "زنقة", "شارع", "رقم", "حي", "12",
         "3.5", "وزارة", "شركة", "المدرسة", "الوطنية", "مسجد", "فندق", "في", "ف", "و", "عرس",
         "عيد", "فاس", "الدار", "البيضاء", "الفقيه", "صالح", "بالمغربي", "مسلم", "غدا", "مارس",
         "10:30", "200", "درهم", "0612345678", "50%", "التالت", "ربع", "،", ".", "«", "😀",
         "casa", "salam", ""]
chat = st.lists(st.sampled_from(WORDS), max_size=30).flatmap(
    lambda words: st.lists(st.sampled_from([" ", "  ", "\t", "\n", ""]), min_size=len(words),
                           max_size=len(words)).map(lambda seps: "".join(
                               w + s for w, s in zip(words, seps))))
label_filters = st.one_of(st.none(), st.lists(st.sampled_from(LABELS + ["person", "PUNCT"]),
                                              max_size=5))
configs = st.one_of(st.none(), st.fixed_dictionaries({}, optional={
    k: st.booleans() for k in ["disable_lexicon", "disable_morphology", "disable_semantic",
                               "disable_temporal", "disable_ner_triggers", "other"]}))


@settings(max_examples=400, deadline=None)
@given(st.one_of(texts, chat), label_filters, configs)
def test_entities_are_runs_of_the_tokens(phrase, labels, config):
    result = lisanet.run_ner(phrase, labels=labels, config=config)
    assert list(result) == ["entities", "tokens"]
    words = lisanet.tokenize(phrase)
    tokens = result["tokens"]
    assert [t["token"] for t in tokens] == [w["text"] for w in words]
    for position, t in enumerate(tokens):
        assert list(t) == ["token", "index", "ner_tag"]
        assert t["index"] == position
        assert t["ner_tag"] is None or t["ner_tag"] in LABELS
    previous_end = -1
    tagged = set()
    for e in result["entities"]:
        assert list(e) == ["text", "entity_type", "start", "end", "token_indices", "confidence"]
        first, last = e["token_indices"][0], e["token_indices"][-1]
        assert e["token_indices"] == list(range(first, last + 1))
        assert first > previous_end  # ordered by first token, never overlapping
        previous_end = last
        assert e["text"] == " ".join(tokens[i]["token"] for i in e["token_indices"])
        assert e["start"] == words[first]["char_offset"]
        assert e["end"] == words[last]["char_offset"] + len(words[last]["text"])
        assert phrase[e["start"]:e["end"]].startswith(words[first]["text"])
        assert e["entity_type"] in LABELS
        assert type(e["confidence"]) is float and 0.7 <= e["confidence"] <= 0.95
        assert all(tokens[i]["ner_tag"] == e["entity_type"] for i in e["token_indices"])
        if labels is not None:
            assert e["entity_type"] in labels
        tagged.update(e["token_indices"])
    # A tag outside every entity cannot survive: every tagged token belongs to an entity.
    assert {i for i, t in enumerate(tokens) if t["ner_tag"] is not None} == tagged


@settings(max_examples=150, deadline=None)
@given(st.one_of(texts, chat))
def test_the_filter_only_removes(phrase):
    full = lisanet.run_ner(phrase)
    for label in ("PERSON", "LOC", "DATE"):
        filtered = lisanet.run_ner(phrase, labels=[label])
        assert filtered["entities"] == [e for e in full["entities"] if e["entity_type"] == label]
        assert [t["ner_tag"] for t in filtered["tokens"]] == [
            t["ner_tag"] if t["ner_tag"] == label else None for t in full["tokens"]]
