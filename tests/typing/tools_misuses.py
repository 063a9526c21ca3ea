"""Mistakes the stubs of lisanet_tools must reject: `mypy --strict` reports each marked line with
the marked code."""

import lisanet_tools
from lisanet_tools import run_ner

run_ner("x", profile="Chat")  # E: [arg-type] not a profile name
run_ner("x", profile=None)  # E: [arg-type] the default is "chat", not None
run_ner("x", None, None, "reference")  # E: [call-arg] the profile is keyword-only
lisanet_tools.tokenize("x", "chat")  # E: [call-arg] the profile is keyword-only
lisanet_tools.analyze("x", None, None, "chat")  # E: [call-overload] keyword-only here too
lisanet_tools.lookup("x", profil="chat")  # E: [call-arg] misspelled keyword
lisanet_tools.detect_script(b"x")  # E: [arg-type] bytes is not str
script: int = lisanet_tools.detect_script("x", profile="reference")  # E: [assignment] a label
tag: str = run_ner("x")["tokens"][0]["ner_tag"]  # E: [assignment] ner_tag can be None
entities = lisanet_tools.analyze("x", profile="chat")["entities"]  # E: [call-overload] a list
