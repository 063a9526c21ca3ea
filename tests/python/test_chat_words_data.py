"""The Latin-script word documents of the chat profile (data/chat/) and their checker,
tools/check_chat_words.py: the shipped documents pass it, and each fault it exists for fails it."""
import copy
import importlib.util
import io
import json
import pathlib

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
spec = importlib.util.spec_from_file_location("check_chat_words", ROOT / "tools" / "check_chat_words.py")
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)

TEAM = {"about": "a test document", "source": "written by the lisanet developers",
        "licence": "Apache-2.0 (written by the lisanet developers)"}
WORDS = {"about": "test words", "source": "wordfreq 3.1.1", "licence": "CC BY-SA 4.0"}

# The smallest set of documents that passes: one ambiguous form per language, each listed.
CLEAN = {
    "words_fr.json": {**WORDS, "lang": "fr", "words": ["maison", "la", "bien"], "apostrophe_parts": ["l"]},
    "words_en.json": {**WORDS, "lang": "en", "words": ["house", "had"], "apostrophe_parts": ["s"]},
    "words_es.json": {**WORDS, "lang": "es", "words": ["casa", "tal"]},
    "chat_forms.json": {**TEAM, "forms": {"fr": ["mdr", "stp"], "en": ["lol", "u"], "es": ["q", "xq"]}},
    "ambiguous_latin.json": {**TEAM, "words": [
        {"word": "had", "darija": "هاد", "other": {"fr": None, "en": "had", "es": None}, "note": "this"},
        {"word": "l", "darija": "ل", "other": {"fr": "l", "en": None, "es": None}, "note": "article"},
        {"word": "la", "darija": "لا", "other": {"fr": "la", "en": None, "es": None}, "note": "no"},
        {"word": "tal", "darija": "تال", "other": {"fr": None, "en": None, "es": "tal"}, "note": "until"},
        {"word": "u", "darija": "و", "other": {"fr": None, "en": "u", "es": None}, "note": "and"},
    ]},
}


def run(tmp_path, docs, arabizi=None):
    folder = tmp_path / "chat"
    folder.mkdir(exist_ok=True)
    for name, doc in docs.items():
        (folder / name).write_text(json.dumps(doc, ensure_ascii=False), "utf-8")
    argv = ["--dir", str(folder)]
    if arabizi is not None:
        (tmp_path / "extra.json").write_text(json.dumps(arabizi, ensure_ascii=False), "utf-8")
        argv += ["--arabizi", str(tmp_path / "extra.json")]
    out = io.StringIO()
    status = checker.main(argv, out=out)
    return status, out.getvalue()


def test_shipped_documents_pass_the_checker():
    out = io.StringIO()
    assert checker.main([], out=out) == 0, out.getvalue()


def test_the_smallest_clean_set_passes(tmp_path):
    status, text = run(tmp_path, CLEAN)
    assert status == 0, text
    assert "fr: 3 words, 2 chat forms, 1 apostrophe parts" in text


def _set(doc, path, value):
    *keys, last = path
    for key in keys:
        doc = doc[key]
    doc[last] = value


# Each fault, placed in a copy of the clean set, and the words of the message that must name it.
@pytest.mark.parametrize("name, path, value, message", [
    ("words_fr.json", ["words"], ["maison", "la", "bien", "maison"], "'maison' is listed twice"),
    ("words_fr.json", ["words"], ["maison", "la", "bien", "e\u0301te\u0301"], "not NFC"),
    ("words_en.json", ["words"], ["House", "had"], "not lower case"),
    ("words_fr.json", ["words"], ["maison", "la", "bien", "aujourd'hui"], "where the tokenizer cuts"),
    ("words_es.json", ["words"], ["casa", "tal", "3la"], "contains a digit"),
    ("words_es.json", ["lang"], "fr", "'lang' must be 'es'"),
    ("words_en.json", ["apostrophe_parts"], ["s", "had"], "apostrophe parts also in words"),
    ("chat_forms.json", ["forms", "fr"], ["stp", "mdr"], "not in alphabetical order"),
    ("chat_forms.json", ["licence"], "CC BY 4.0", "licence must be"),
    ("ambiguous_latin.json", ["words", 2, "other", "es"], "la", "neither words_es.json nor chat_forms.json"),
    ("ambiguous_latin.json", ["words", 0, "other", "en"], None, "other.en is null but words_en.json lists it"),
    ("ambiguous_latin.json", ["words", 2, "other", "fr"], "là", "must be null or the word itself"),
    ("ambiguous_latin.json", ["words", 0, "darija"], "هَاد", "tatweel or harakat"),
    ("ambiguous_latin.json", ["words", 0, "darija"], "had", "not Arabic letters"),
    ("ambiguous_latin.json", ["words"], CLEAN["ambiguous_latin.json"]["words"][::-1], "not in alphabetical order"),
])
def test_each_fault_fails_the_check(tmp_path, name, path, value, message):
    docs = copy.deepcopy(CLEAN)
    _set(docs[name], path, value)
    status, text = run(tmp_path, docs)
    assert status == 1
    assert message in text, text


def test_header_keys_must_come_first(tmp_path):
    docs = copy.deepcopy(CLEAN)
    docs["words_es.json"] = {"lang": "es", **WORDS, "words": ["casa", "tal"]}
    status, text = run(tmp_path, docs)
    assert status == 1 and "the first keys must be" in text, text


def test_a_form_with_neither_reading_is_no_ambiguity(tmp_path):
    docs = copy.deepcopy(CLEAN)
    docs["ambiguous_latin.json"]["words"].append(
        {"word": "zz", "darija": None, "other": {"fr": None, "en": None, "es": None}, "note": "nothing"})
    status, text = run(tmp_path, docs)
    assert status == 1 and "nothing is ambiguous" in text, text


def test_an_arabizi_form_in_a_foreign_list_is_reported_unless_explained(tmp_path):
    # "bien" is French and, here, an Arabizi key that ambiguous_latin.json does not explain.
    status, text = run(tmp_path, CLEAN, arabizi={"bien": "بين", "had": "هاد"})
    assert status == 1
    assert "UNEXPLAINED 'bien'" in text
    assert "UNEXPLAINED 'had'" not in text  # explained by its entry
    docs = copy.deepcopy(CLEAN)
    docs["ambiguous_latin.json"]["words"].insert(0, {
        "word": "bien", "darija": "بين", "other": {"fr": "bien", "en": None, "es": None}, "note": "between"})
    status, text = run(tmp_path, docs, arabizi={"bien": "بين"})
    assert status == 0, text


def test_the_chat_profile_dictionary_layout_is_read(tmp_path):
    # data/chat/arabizi.json keeps its keys under "words" after the header.
    status, text = run(tmp_path, CLEAN, arabizi={**TEAM, "words": {"stp": "ستوپ"}})
    assert status == 1 and "UNEXPLAINED 'stp'" in text, text
