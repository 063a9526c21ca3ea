"""Mistakes the stubs must reject: `mypy --strict` reports each marked line with the marked code."""

import lisanet

lisanet.tokenize(b"wach")  # E: [arg-type] bytes is not str
lisanet.detect_script()  # E: [call-arg] missing text
lisanet.lookup("x", "y")  # E: [call-arg] one parameter
lisanet.run_ner("x", labels=["PERSON"], confg={})  # E: [call-arg] misspelled keyword
lisanet.run_ner("x", config={"disable_lexicon": 1})  # E: [dict-item] switches are bool
lisanet.analyze("x", fields=[1, 2])  # E: [list-item] field names are str
script: lisanet.Script = lisanet.detect_script("x")
if script == "latn":  # E: [comparison-overlap] not a script label
    pass
offset: str = lisanet.tokenize("x")[0]["char_offset"]  # E: [assignment] offsets are int
lisanet.lookup("x")["stems"]  # E: [typeddict-item] no such key
prob: int = lisanet.lookup("x")["entries"][0]["prob"]  # E: [assignment] prob is float
stem_text: str = lisanet.lookup("x")["stem"]["matched_stem"]  # E: [index] stem can be None
latin: str = lisanet.run_codeswitch("x")["tokens"][0]["latin"]  # E: [assignment] may be None
tag: str = lisanet.run_ner("x")["tokens"][0]["ner_tag"]  # E: [assignment] ner_tag can be None
label: lisanet.EntityLabel = "PER"  # E: [assignment] not an entity label
compact_lang: int = lisanet.analyze("x", mode="compact")[0]["lang"]  # E: [assignment] str or None
stats: list[float] = lisanet.analyze("x", mode="codeswitch")["stats"]  # E: [assignment] a dict
entities = lisanet.analyze("x")["entities"]  # E: [call-overload] full mode returns a list
