"""Typed use of every lisanet function and every result key, as a user writes it.

Checked by `mypy --strict` against the installed stubs, and run as a plain script: the result
types exist for type checkers only, so they are imported under TYPE_CHECKING.
"""

from __future__ import annotations

from collections import Counter
from typing import TYPE_CHECKING

import lisanet

if TYPE_CHECKING:
    from lisanet import (
        CodeSwitchResult,
        CompactToken,
        Entity,
        EntityLabel,
        NerResult,
        NormalizeResult,
        Script,
        TokenFields,
        TokenLang,
        WordAnalysis,
    )

PHRASE = "سيدي محمد ف الدار البيضاء 3la 10:30, c'est bien"


def scripts(lines: list[str]) -> Counter[Script]:
    return Counter(lisanet.detect_script(line) for line in lines)


def cleaned(text: str) -> str:
    arabic: str = lisanet.normalize_arabic(text)
    converted: str = lisanet.arabizi_to_arabic("wach nta mzyan?")
    return arabic + converted


def normalization(text: str) -> tuple[str, str, Script, str]:
    result: NormalizeResult = lisanet.normalize(text)
    return result["original"], result["normalized"], result["script"], result["method"]


def token_offsets(text: str) -> list[tuple[str, int]]:
    return [(t["text"], t["char_offset"]) for t in lisanet.tokenize(text) if not t["is_punct"]]


def describe(analysis: WordAnalysis) -> str:
    parts = [analysis["token"], str(analysis["index"]), str(analysis["char_offset"])]
    for entry in analysis["entries"]:
        latin = entry["latin_word"] or "-"
        parts.append(f"{entry['lang']}:{latin}:{entry['prob']:.1f}:{entry['category']}")
    stem = analysis["stem"]
    if stem is not None:
        prefix = stem["stripped_prefix"] or ""
        suffix = stem["stripped_suffix"] or ""
        parts.append(f"{prefix}+{stem['matched_stem']}+{suffix} normalized={stem['normalized']}")
    if analysis["semantic"] is not None:
        parts.append(analysis["semantic"].lower())
    parts.append(f"{analysis['confidence']:.2f}")
    return " ".join(parts)


def lookups() -> list[str]:
    return [describe(lisanet.lookup(word)) for word in ("بالطوموبيل", "آش", "hello")]


def languages(phrase: str) -> dict[TokenLang, float]:
    result: CodeSwitchResult = lisanet.run_codeswitch(phrase)
    for span in result["spans"]:
        assert span["start"] <= span["end"], span["text"]
        assert span["lang"] in ("darija", "fr", "en", "es", "num", "punct", "other", "unknown")
    for token in result["tokens"]:
        assert token["confidence"] >= 0.0 and token["index"] >= 0, token["token"]
        if token["latin"] is not None:
            assert token["lang"] != "punct"
    stats = result["stats"]
    return {
        "darija": stats["darija"], "fr": stats["fr"], "en": stats["en"], "es": stats["es"],
        "num": stats["num"], "punct": stats["punct"], "other": stats["other"],
        "unknown": stats["unknown"],
    }


def people(phrase: str) -> list[tuple[str, int, int]]:
    result: NerResult = lisanet.run_ner(
        phrase, labels=["PERSON", "LOC"], config={"disable_temporal": True})
    spans: list[tuple[str, int, int]] = []
    for entity in result["entities"]:
        first: int = entity["token_indices"][0]
        assert entity["confidence"] > 0.0 and first >= 0
        spans.append((entity["text"], entity["start"], entity["end"]))
    return spans


def tags(phrase: str) -> list[EntityLabel | None]:
    tokens = lisanet.run_ner(phrase)["tokens"]
    return [t["ner_tag"] for t in tokens if t["index"] >= 0 and t["token"]]


def entity_types(entities: list[Entity]) -> set[EntityLabel]:
    return {e["entity_type"] for e in entities}


def analyses(phrase: str) -> None:
    full: list[WordAnalysis] = lisanet.analyze(phrase)
    print([describe(a) for a in full])
    compact: list[CompactToken] = lisanet.analyze(phrase, mode="compact")
    print([(c["token"], c["index"], c["lang"]) for c in compact])
    chosen: list[TokenFields] = lisanet.analyze(phrase, fields=["lang", "latin", "category"])
    for fields in chosen:
        print(fields.get("lang"), fields.get("latin"), fields.get("category"))
    codeswitch: CodeSwitchResult = lisanet.analyze(phrase, "codeswitch")
    print(codeswitch["stats"]["darija"])
    ner: NerResult = lisanet.analyze(phrase, mode="ner")
    print(entity_types(ner["entities"]))
    any_mode = lisanet.analyze(phrase, mode=input_mode())
    print(type(any_mode).__name__)


def input_mode() -> str:
    return "full"


if __name__ == "__main__":
    print(lisanet.__version__, scripts([PHRASE, "wach", ""]))
    print(cleaned("أنا هنا"), normalization("3la"), token_offsets(PHRASE))
    print(lookups(), languages(PHRASE), people(PHRASE), tags(PHRASE))
    analyses(PHRASE)
