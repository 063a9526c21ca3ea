"""The shipped lexicon documents: the figures master.json is built to (see tools/check_lexicon.py),
the chat spellings it is balanced for, and the coverage tool that measures it."""
import importlib.util
import json
import pathlib
import subprocess
import sys

import pytest

import lisanet

ROOT = pathlib.Path(__file__).resolve().parents[2]


def _load_tool(name):
    spec = importlib.util.spec_from_file_location(name, ROOT / "tools" / f"{name}.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


coverage = _load_tool("lexicon_coverage")


def test_master_json_passes_its_checker():
    run = subprocess.run([sys.executable, str(ROOT / "tools/check_lexicon.py")], capture_output=True, text=True)
    assert run.returncode == 0, run.stdout + run.stderr


# How chat writes the commonest words, and the headword each one must reach (None: the word itself).
@pytest.mark.parametrize("word, stem, category", [
    ("انا", None, "functional_grammar"),          # bare alef, as typed and as normalized
    ("فيها", "في", "functional_grammar"),
    ("عليهم", "علي", "functional_grammar"),
    ("كيكون", "يكون", "common_verbs"),            # present tense: the ك in front is stripped
    ("كنبغي", None, "common_verbs"),
    ("غانمشي", None, "common_verbs"),
    ("ماعرفتش", None, "common_verbs"),
    ("يحفظك", "يحفظ", "common_verbs"),
    ("الحمد", None, "adjectives_expressions"),
    ("شكرا", None, "slang_fillers"),
    ("فالمغرب", "مغرب", "administration_official"),
    ("الما", None, "food_kitchen"),                # water, not the negation ما behind the article
    ("بورطابل", None, "technology_digital"),        # the ب spelling of a پ loan
])
def test_chat_spellings_reach_their_reading(shipped_lexicon, word, stem, category):
    result = lisanet.lookup(word)
    assert result["entries"], word
    assert (result["stem"] or {}).get("matched_stem") == stem
    assert result["entries"][0]["category"] == category


def test_arabizi_values_are_headword_spellings(shipped_lexicon):
    values = json.loads((ROOT / "data/arabizi.json").read_text("utf-8"))
    for key in ("kandir", "kandiro", "kankun", "khouz", "sbitar", "homa"):
        assert lisanet.lookup(values[key])["confidence"] == 1.0, key
    found = lambda word: bool(lisanet.lookup(word)["entries"])  # noqa: E731
    hits, total = coverage.arabizi_values_found(found, values)
    assert hits / total >= 0.80, (hits, total)


def test_coverage_tool_finds_what_lookup_finds(shipped_lexicon):
    # The tool measures data/master.json without the module; it is only worth its figures if it
    # reaches the same headword as lookup, clitics and final-letter variants included.
    lexicon = json.loads((ROOT / "data/master.json").read_text("utf-8"))
    words = set(json.loads((ROOT / "data/arabizi.json").read_text("utf-8")).values())
    for head in list(lexicon)[::7]:
        words |= {head, "ال" + head, "و" + head + "ها", "بال" + head + "ش", head + "ة",
                  "ل" + head + "ةك"}
    words |= {"", "ة", "ال", "ولكتاب", "وفلوسهم", "ليةها", "بالطوموبيل"}
    for word in sorted(words):
        result = lisanet.lookup(word)
        expected = (result["stem"] or {}).get("matched_stem", word) if result["entries"] else None
        assert coverage.matched_headword(lexicon, word) == expected, word


def test_token_coverage_counts_tokens_not_types(tmp_path):
    counts = tmp_path / "counts.tsv"
    counts.write_text("# word<TAB>count\nدار\t3\nxyz\t1\n", "utf-8")
    parsed = coverage.read_counts(counts)
    assert parsed == [("دار", 3), ("xyz", 1)]
    assert coverage.token_coverage(lambda w: w == "دار", parsed) == 0.75
