"""Typed use of lisanet_tools' nine functions, as a user writes them: each function in both profiles
and every analyze() form. Checked by `mypy --strict` against the installed stubs, and run as a
plain script (the result types, lisanet's, exist for type checkers only)."""

from __future__ import annotations

from typing import TYPE_CHECKING

import lisanet_tools
from lisanet_tools import analyze, run_ner

if TYPE_CHECKING:
    from lisanet import (
        CodeSwitchResult,
        CompactToken,
        NerResult,
        NormalizeResult,
        Script,
        Token,
        TokenFields,
        WordAnalysis,
    )
    from lisanet_tools._native import Profile

PHRASE = "ghadi nmchi l Agadir m3a Amine nhar mardi, سيدي محمد ف الدار البيضاء"
PROFILES: list[Profile] = ["chat", "reference"]


def people(text: str, profile: Profile = "chat") -> list[tuple[str, int, int]]:
    result: NerResult = run_ner(text, ["PERSON", "LOC"], {"disable_temporal": True}, profile=profile)
    return [(e["text"], e["start"], e["end"]) for e in result["entities"]]


def text_functions(text: str, profile: Profile) -> tuple[Script, str, str, NormalizeResult]:
    script: Script = lisanet_tools.detect_script(text, profile=profile)
    arabic: str = lisanet_tools.normalize_arabic(text, profile=profile)
    converted: str = lisanet_tools.arabizi_to_arabic(text, profile=profile)
    return script, arabic, converted, lisanet_tools.normalize(text=text, profile=profile)


def tokens(text: str, profile: Profile) -> list[tuple[str, int]]:
    found: list[Token] = lisanet_tools.tokenize(text, profile=profile)
    return [(t["text"], t["char_offset"]) for t in found if not t["is_punct"]]


def words(text: str, profile: Profile) -> None:
    entry: WordAnalysis = lisanet_tools.lookup(text.split()[0], profile=profile)
    languages: CodeSwitchResult = lisanet_tools.run_codeswitch(text, profile=profile)
    full: list[WordAnalysis] = analyze(text, profile=profile)
    compact: list[CompactToken] = analyze(text, "compact", profile=profile)
    chosen: list[TokenFields] = analyze(text, fields=["lang", "latin"], profile=profile)
    codeswitch: CodeSwitchResult = analyze(text, mode="codeswitch", profile=profile)
    ner: NerResult = analyze(text, "ner")
    print(entry["confidence"], languages["stats"]["darija"], len(full), len(compact), len(chosen))
    print(codeswitch["spans"][0]["lang"], [e["entity_type"] for e in ner["entities"]])


if __name__ == "__main__":
    for profile in PROFILES:
        print(people(PHRASE, profile), text_functions(PHRASE, profile), tokens(PHRASE, profile))
        words(PHRASE, profile)
