"""The chat profile's loan and Standard Arabic documents and their checker, tools/check_chat_loans.py."""
import importlib.util
import io
import json
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
_spec = importlib.util.spec_from_file_location("check_chat_loans", ROOT / "tools/check_chat_loans.py")
checker = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(checker)

HEAD = {"about": "a", "source": "written by the lisanet developers", "licence": "Apache-2.0"}
CAR = {"lang": "fr", "latin_word": "automobile", "category": "transportation_vehicles"}
MASTER = {
    "طوموبيل": [{"lang": "fr", "latin_word": "automobile", "prob": 100.0, "category": "transportation_vehicles"}],
    "كوزينة": [{"lang": "es", "latin_word": "cocina", "prob": 100.0, "category": "home_household"}],
    "ألو": [{"lang": "fr", "latin_word": "allô", "prob": 100.0, "category": "slang_fillers"}],
    "هذا": [{"lang": "darija", "latin_word": None, "prob": 100.0, "category": "functional_grammar"}],
}


def write_docs(folder, loans=None, msa=None, loans_text=None):
    """A chat folder and master.json that pass, with the given words in place of the defaults."""
    folder.mkdir(exist_ok=True)
    loans = {"طوموبيل": CAR, "الطوموبيل": CAR} if loans is None else loans
    msa = ["الذي", "سوف"] if msa is None else msa
    (folder / "loans.json").write_text(
        loans_text or json.dumps({**HEAD, "words": loans}, ensure_ascii=False), "utf-8")
    (folder / "msa_words.json").write_text(json.dumps({**HEAD, "note": "n", "words": msa}, ensure_ascii=False),
                                           "utf-8")
    (folder / "master.json").write_text(json.dumps(MASTER, ensure_ascii=False), "utf-8")
    return folder


def errors_for(folder, coverage=()):
    out = io.StringIO()
    return checker.run(folder, folder / "master.json", coverage, out), out.getvalue()


def test_shipped_documents_pass_their_checker():
    run = subprocess.run([sys.executable, str(ROOT / "tools/check_chat_loans.py")], capture_output=True, text=True)
    assert run.returncode == 0, run.stdout + run.stderr
    assert run.stdout.rstrip().endswith("OK")


def test_shipped_documents_keep_what_chat_needs():
    loans = json.loads((ROOT / "data/chat/loans.json").read_text("utf-8"))["words"]
    msa = json.loads((ROOT / "data/chat/msa_words.json").read_text("utf-8"))["words"]
    for word in ("بورطابل", "پورطابل", "البورطابل", "تلفون", "التيليفون", "الطوموبيل", "طوموبيلات", "فريجيدير",
                 "الكوزينة", "لاكارط", "لافاكتير", "ميساج", "سبيطار"):
        assert word in loans, word
    assert loans["البورطابل"] == loans["بورطابل"] == {"lang": "fr", "latin_word": "portable",
                                                   "category": "technology_digital"}
    assert loans["سبيطار"]["lang"] == "es"
    # Frequent Darija words that look like loan spellings must not be read as loans.
    for word in ("باش", "كول", "بارك", "سيري", "بينك", "فيك", "بيك", "كاين"):
        assert word not in loans, word
    for word in ("الذي", "التي", "لقد", "سوف", "ليس", "هذه"):
        assert word in msa, word
    for word in ("في", "من", "على", "الله", "أن", "إن", "هذا", "يمكن", "كيف"):
        assert word not in msa, word


def test_good_documents_pass_and_are_counted(tmp_path):
    folder = write_docs(tmp_path / "chat")
    errors, out = errors_for(folder)
    assert errors == []
    assert "2 loan spellings: fr 2, es 0, en 0" in out
    assert "2 Standard Arabic markers" in out


@pytest.mark.parametrize("loans, msa, expected", [
    ({"طُوموبيل": CAR}, None, "harakat"),
    ({"طوموبـيل": CAR}, None, "tatweel"),
    ({"كارا\u0653": CAR}, None, "not NFC"),                                # ا + madda, not آ
    ({"طوموبیل": CAR}, None, "characters other than Arabic letters"),          # Persian yeh
    ({"طوموبيل ": CAR}, None, "stray spaces"),
    ({"طوموبيل2": CAR}, None, "characters other than Arabic letters"),
    ({"طوموبيل": {**CAR, "lang": "it"}}, None, "lang 'it'"),
    ({"طوموبيل": {**CAR, "latin_word": "Automobile"}}, None, "not lower case"),
    ({"طوموبيل": {**CAR, "latin_word": "اوطو"}}, None, "other than Latin letters"),
    ({"طوموبيل": {**CAR, "category": "cars"}}, None, "not a master.json category"),
    ({"طوموبيل": {"lang": "fr", "latin_word": "automobile"}}, None, "exactly lang, latin_word, category"),
    ({"الطوموبيلة": CAR}, None, "has no bare form طوموبيلة"),
    ({"طوموبيل": CAR, "الطوموبيل": {**CAR, "category": "money_commerce"}}, None, "differ"),
    ({"طوموبيل": {**CAR, "latin_word": "voiture"}}, None, "not among master.json's readings"),
    ({"هذا": {**CAR, "latin_word": "ceci"}}, None, "هذا is a darija headword"),
    (None, ["الذي", "طوموبيل"], "طوموبيل is also a loan"),
    (None, ["هذا"], "هذا is a darija headword"),
    (None, ["الذي", "الذي"], "listed twice"),
    (None, ["الذي "], "stray spaces"),
])
def test_faults_are_reported(tmp_path, loans, msa, expected):
    errors, _ = errors_for(write_docs(tmp_path / "chat", loans, msa))
    assert any(expected in e for e in errors), errors


def test_repeated_keys_and_header_order_are_reported(tmp_path):
    car = json.dumps(CAR)
    text = ('{"source": "s", "about": "a", "licence": "l", "words": {"طوموبيل": %s, "طوموبيل": %s}}' % (car, car))
    errors, _ = errors_for(write_docs(tmp_path / "chat", loans_text=text))
    assert any("repeated key 'طوموبيل'" in e for e in errors), errors
    assert any("must start with the keys about, source, licence" in e for e in errors), errors


def test_word_that_begins_with_al_is_not_taken_for_the_article(tmp_path):
    hello = {"lang": "fr", "latin_word": "allô", "category": "slang_fillers"}
    errors, _ = errors_for(write_docs(tmp_path / "chat", {"ألو": hello, "الو": hello}))
    assert errors == []


def test_coverage_lists_loans_and_markers_found(tmp_path):
    folder = write_docs(tmp_path / "chat")
    counts = tmp_path / "counts.tsv"
    counts.write_text("# word counts\nالطوموبيل\t6\nسوف\t2\nواش\t12\n", "utf-8")
    errors, out = errors_for(folder, [counts])
    assert errors == []
    assert "3 words, 20 tokens" in out
    assert "loans: 1 words, 6 tokens (30.00% of the tokens)" in out
    assert "  6\tالطوموبيل\tfr\tautomobile" in out
    assert "Standard Arabic markers: 1 words, 2 tokens (10.00% of the tokens)" in out


def test_malformed_count_file_is_an_error(tmp_path):
    counts = tmp_path / "counts.tsv"
    counts.write_text("الطوموبيل 6\n", "utf-8")
    errors, _ = errors_for(write_docs(tmp_path / "chat"), [counts])
    assert any("expected word<TAB>count" in e for e in errors), errors
