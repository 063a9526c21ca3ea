"""Mistakes the stubs must reject: every marked line is one error that `mypy --strict` reports."""

import lisanet

lisanet.tokenize(b"wach")  # E: bytes is not str
lisanet.detect_script()  # E: missing text
lisanet.lookup("x", "y")  # E: one parameter
lisanet.run_ner("x", labels="PERSON", confg={})  # E: misspelled keyword
lisanet.run_ner("x", config={"disable_lexicon": 1})  # E: switches are bool
lisanet.analyze("x", fields=[1, 2])  # E: field names are str
script: lisanet.Script = lisanet.detect_script("x")
if script == "latn":  # E: not a script label
    pass
offset: str = lisanet.tokenize("x")[0]["char_offset"]  # E: offsets are int
lisanet.lookup("x")["stems"]  # E: no such key
prob: int = lisanet.lookup("x")["entries"][0]["prob"]  # E: prob is float
stem_text: str = lisanet.lookup("x")["stem"]["matched_stem"]  # E: stem can be None
latin: str = lisanet.run_codeswitch("x")["tokens"][0]["latin"]  # E: latin can be None
tag: str = lisanet.run_ner("x")["tokens"][0]["ner_tag"]  # E: ner_tag can be None
label: lisanet.EntityLabel = "PER"  # E: not an entity label
compact_lang: int = lisanet.analyze("x", mode="compact")[0]["lang"]  # E: lang is str or None
stats: list[float] = lisanet.analyze("x", mode="codeswitch")["stats"]  # E: stats is a dict
entities = lisanet.analyze("x")["entities"]  # E: full mode returns a list
