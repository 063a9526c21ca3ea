"""The chat profile's Darija knowledge (data/chat/arabizi.json, data/chat/darija_words.json) and the
script that checks it: the shipped documents are clean, they spell the words the profile exists to
get right, and the checker catches each kind of broken document."""
import importlib.util
import json
import pathlib

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
DATA = ROOT / "data" / "chat"


def _load_checker():
    spec = importlib.util.spec_from_file_location("check_chat_darija", ROOT / "tools" / "check_chat_darija.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


checker = _load_checker()
ARABIZI = json.loads((DATA / "arabizi.json").read_text(encoding="utf-8"))["words"]
RANKS = {w: b for w, b in json.loads((DATA / "darija_words.json").read_text(encoding="utf-8"))["words"]}


def test_shipped_documents_pass_the_checker(capsys):
    assert checker.main(["--data", str(DATA)]) == 0
    assert "0 fault(s)" in capsys.readouterr().out


# The reference conversion's commonest errors: a letter for every vowel, the bare article, ا for ة,
# الله broken inside formulas, ه for ح, and the plain letter for an emphatic one.
@pytest.mark.parametrize("key, spelling", [
    ("lmdina", "المدينة"), ("ramadan", "رمضان"), ("mabrouk", "مبروك"), ("lkhir", "الخير"),
    ("khdma", "خدمة"), ("zwina", "زوينة"), ("mara", "مرة"),
    ("wallah", "والله"), ("wlh", "والله"), ("hamdollah", "الحمد لله"), ("tbarkallah", "تبارك الله"),
    ("inchallah", "إن شاء الله"), ("mashallah", "ما شاء الله"),
    ("sbah", "صباح"), ("dhak", "ضحك"), ("saha", "صحة"), ("tbib", "طبيب"), ("9alb", "قلب"), ("gal", "قال"),
])
def test_dictionary_spells_what_the_reference_gets_wrong(key, spelling):
    assert ARABIZI[key] == spelling


@pytest.mark.parametrize("right, wrong", [
    ("المدينة", "لمدينا"), ("خدمة", "خدما"), ("صباح", "سباه"), ("ضحك", "دهاك"), ("الخير", "لخير"),
])
def test_word_list_ranks_the_moroccan_spelling_first(right, wrong):
    # the candidates of an unknown Arabizi word are ranked by this list: the wrong one must lose
    assert right in RANKS
    assert RANKS.get(wrong, 6) > RANKS[right]


def _write(directory, words, arabizi, header=True):
    head = {"about": "a test document", "source": "written by the lisanet developers",
            "licence": "Apache-2.0 (written by the lisanet developers)"} if header else {}
    (directory / "darija_words.json").write_text(
        json.dumps({**head, "words": words}, ensure_ascii=False), encoding="utf-8")
    text = arabizi if isinstance(arabizi, str) else json.dumps({**head, "words": arabizi}, ensure_ascii=False)
    (directory / "arabizi.json").write_text(text, encoding="utf-8")


GOOD_WORDS = [["والله", 1], ["دابا", 1], ["الله", 1], ["إن", 2], ["شاء", 2]]
GOOD_ARABIZI = {"daba": "دابا", "inchallah": "إن شاء الله", "wallah": "والله"}
HEADER = ('{"about": "a test document", "source": "written by the lisanet developers", '
          '"licence": "Apache-2.0 (written by the lisanet developers)", ')


def test_small_clean_documents_pass(tmp_path, capsys):
    _write(tmp_path, GOOD_WORDS, GOOD_ARABIZI)
    assert checker.main(["--data", str(tmp_path)]) == 0
    out = capsys.readouterr().out
    assert "darija_words: 5 words; band 1: 3, band 2: 2" in out
    assert "arabizi: 3 keys, 3 distinct spellings, 1 of several words" in out


@pytest.mark.parametrize("words, arabizi, fault", [
    (GOOD_WORDS, {**GOOD_ARABIZI, "Daba": "دابا"}, "not lower-case ASCII"),
    (GOOD_WORDS, {**GOOD_ARABIZI, "dába": "دابا"}, "not lower-case ASCII"),
    (GOOD_WORDS, {"daba": "دَابا"}, "harakat"),
    (GOOD_WORDS, {"daba": "دابـا"}, "tatweel"),
    (GOOD_WORDS, {"daba": "daba"}, "not Arabic letters only"),
    (GOOD_WORDS, {"daba": "دابا "}, "stray spaces"),
    (GOOD_WORDS, {"daba": "\u0627\u0653"}, "not NFC"),
    (GOOD_WORDS, {"wallah": "والله", "daba": "دابا"}, "not sorted"),
    (GOOD_WORDS, {"bzaf": "بزاف"}, "'بزاف' is not in the word list"),
    (GOOD_WORDS, {"nchallah": "ان شاء الله"}, "'ان' is not in the word list"),
    (GOOD_WORDS + [["دابا", 2]], GOOD_ARABIZI, "appears twice"),
    ([["دابا", 1], ["والله", 6]], {}, "band 6 is not 1 to 5"),
    ([["دابا", 1], ["والله", "1"]], {}, "is not 1 to 5"),
    ([["دابا", 2], ["والله", 1]], {}, "most frequent first"),
    ([["دابا"]], {}, "not a [word, band] pair"),
    ([["إن شاء", 1]], {}, "holds a space"),
    (GOOD_WORDS, HEADER + '"words": {"daba": "دابا", "daba": "دابا"}}', "key 'daba' appears twice"),
    (GOOD_WORDS, '{"words": {"daba": "دابا"}}', "header keys must come first"),
    (GOOD_WORDS, '{"words": ', "cannot be read"),
])
def test_checker_reports_each_fault(tmp_path, capsys, words, arabizi, fault):
    _write(tmp_path, words, arabizi)
    assert checker.main(["--data", str(tmp_path)]) == 1
    assert fault in capsys.readouterr().err


def test_coverage_counts_tokens_and_lists_misses(tmp_path, capsys):
    _write(tmp_path, GOOD_WORDS, GOOD_ARABIZI)
    counts = tmp_path / "counts.tsv"
    counts.write_text("# word counts\nوالله\t6\nبزاف\t3\nدابا\t1\n\nهادشي\t3\n", encoding="utf-8")
    assert checker.main(["--data", str(tmp_path), "--coverage", str(counts)]) == 0
    out = capsys.readouterr().out
    assert "coverage: 7/13 word tokens (53.8%), 2/4 word types" in out
    # misses by count, ties in a stable order
    assert "most frequent misses: بزاف:3 هادشي:3" in out


def test_coverage_rejects_a_malformed_count_file(tmp_path, capsys):
    _write(tmp_path, GOOD_WORDS, GOOD_ARABIZI)
    counts = tmp_path / "counts.tsv"
    counts.write_text("والله\t6\nبزاف three\n", encoding="utf-8")
    assert checker.main(["--data", str(tmp_path), "--coverage", str(counts)]) == 1
    assert "counts.tsv:2: expected word<TAB>count" in capsys.readouterr().err
