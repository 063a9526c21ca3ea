"""The chat profile's named-entity gazetteers (data/chat/entities_*.json) and the checker that
guards their format: tools/check_chat_gazetteers.py."""
import importlib.util
import json
import pathlib
import subprocess
import sys
import unicodedata

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TEAM = ("written by the lisanet developers", "Apache-2.0 (written by the lisanet developers)")

spec = importlib.util.spec_from_file_location("check_chat_gazetteers",
                                              ROOT / "tools" / "check_chat_gazetteers.py")
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)


def write_doc(path, entries, header=None, one_per_line=True):
    """A gazetteer document laid out as the shipped ones are: header keys first, one entry a line."""
    header = header or {"about": "test names", "source": TEAM[0], "licence": TEAM[1]}
    head = ",\n ".join(f"{json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}" for k, v in header.items())
    rows = [json.dumps(e, ensure_ascii=False) for e in entries]
    body = (",\n  " if one_per_line else ", ").join(rows)
    path.write_text("{" + head + ',\n "entries": [\n  ' + body + "\n ]}\n", "utf-8")
    return path


def loc(arabic=(), latin=(), kind="city", **extra):
    return {"label": "LOC", "kind": kind, "arabic": list(arabic), "latin": list(latin), **extra}


def faults_of(tmp_path, *docs):
    paths = [write_doc(tmp_path / f"entities_{i}.json", *doc) for i, doc in enumerate(docs)]
    report, _, _ = checker.check(paths)
    return report.faults


def test_shipped_gazetteers_pass_their_checker():
    run = subprocess.run([sys.executable, str(ROOT / "tools/check_chat_gazetteers.py")],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stdout[-3000:] + run.stderr
    assert "0 fault(s)" in run.stdout


def shipped_documents():
    return {path.name: json.loads(path.read_text("utf-8"))
            for path in sorted((ROOT / "data/chat").glob("entities_*.json"))}


def test_shipped_gazetteers_cover_each_label():
    labels = {e["label"] for doc in shipped_documents().values() for e in doc["entries"]}
    assert labels == {"LOC", "ORG", "PERSON"}


def test_every_source_but_the_team_is_named_in_notice():
    notice = ROOT / "NOTICE"
    if not notice.exists():  # the wheel tests run on a copy of tests/, data/ and tools/ only
        pytest.skip("NOTICE is not beside this copy of the tests")
    text = notice.read_text("utf-8")
    for name, doc in shipped_documents().items():
        if doc["source"] != TEAM[0]:
            assert f"data/chat/{name}" in text, name


@pytest.mark.parametrize("entries, header, expected", [
    ([loc(["الرباط"])], {"source": TEAM[0], "about": "x", "licence": TEAM[1]}, "must start with the keys"),
    ([loc(["الرباط"])], {"about": "x", "source": "a site", "licence": "CC BY-NC 4.0"}, "is not one that ships"),
    ([loc(["الرباط"])], {"about": "x", "source": TEAM[0], "licence": "CC BY 4.0"}, "team-written source"),
    ([{"label": "LOC", "kind": "club", "arabic": ["الوداد"], "latin": []}], None, "is not a kind of LOC"),
    ([{"label": "NORP", "kind": "city", "arabic": ["الرباط"], "latin": []}], None, "is not one of"),
    ([loc(["الرباط"], common_word=False)], None, "written only as true"),
    ([loc(["الرباط"], capital=True)], None, "unknown key 'capital'"),
    ([{"label": "LOC", "kind": "city", "arabic": ["الرباط"]}], None, "'latin' must be a list"),
    ([loc()], None, "has no spelling"),
])
def test_document_and_entry_faults(tmp_path, entries, header, expected):
    assert any(expected in f for f in faults_of(tmp_path, (entries, header))), expected


@pytest.mark.parametrize("arabic, latin, expected", [
    (["مُحَمَّد"], [], "has harakat"),
    (["محـمد"], [], "has a tatweel"),
    (["الرباط "], [], "outer or double spaces"),
    (["الدار  البيضاء"], [], "outer or double spaces"),
    (["rabat"], [], "outside the Arabic letters"),
    (["يا محمد"], [], "vocative"),
    ([], ["Paris"], "is not lower case"),
    ([], [unicodedata.normalize("NFD", "tétouan")], "is not NFC"),
    ([], ["ma"], "shorter than three"),
    ([], ["الرباط"], "outside Latin letters"),
    ([], ["rabat!"], "outside Latin letters"),
    ([], ["2023"], "has no Latin letter"),
    (["الرباط", "الرباط"], [], "listed twice"),
])
def test_spelling_faults(tmp_path, arabic, latin, expected):
    assert any(expected in f for f in faults_of(tmp_path, ([loc(arabic, latin)],))), expected


@pytest.mark.parametrize("listed, prefixed", [
    ("الرباط", "بالرباط"),
    ("الرباط", "للرباط"),    # ل before the article drops its alef
    ("المغرب", "فالمغرب"),
    ("المغرب", "والمغرب"),
    ("كازا", "لكازا"),
    ("كازا", "فكازا"),
])
def test_a_proclitic_on_a_listed_name_is_a_fault(tmp_path, listed, prefixed):
    faults = faults_of(tmp_path, ([loc([listed]), loc([prefixed], kind="town")],))
    assert any("behind a proclitic" in f and repr(prefixed) in f for f in faults), faults


def test_names_that_only_start_like_a_proclitic_are_kept(tmp_path):
    # فالنسيا and بلجيكا start with ف and ب but their rest is no listed name; وجدة beside جدة and
    # كريم beside ريم are names in their own right.
    entries = [loc(["بلجيكا"], kind="country"), loc(["فالنسيا"]), loc(["جدة"]), loc(["وجدة"], kind="town")]
    people = [{"label": "PERSON", "kind": "first_name", "arabic": ["ريم"], "latin": []},
              {"label": "PERSON", "kind": "first_name", "arabic": ["كريم"], "latin": []}]
    assert faults_of(tmp_path, (entries,), (people,)) == []


def test_a_spelling_listed_twice_under_one_label_is_a_fault_even_across_files(tmp_path):
    faults = faults_of(tmp_path, ([loc(["تطوان"], ["tetouan"])],), ([loc([], ["tetouan"], kind="town")],))
    assert any("'tetouan' is already listed under LOC" in f for f in faults), faults


def test_a_spelling_under_two_labels_is_reported_but_not_a_fault(tmp_path):
    club = {"label": "ORG", "kind": "club", "arabic": ["برشلونة"], "latin": ["barca"]}
    report, _, labels_of = checker.check([write_doc(tmp_path / "entities_a.json", [loc(["برشلونة"]), club])])
    assert report.faults == []
    assert labels_of["برشلونة"] == {"LOC", "ORG"}


def test_layout_faults(tmp_path):
    split_kind = [loc(["فاس"]), loc(["تارودانت"], kind="town"), loc(["مكناس"])]
    assert any("not kept together" in f for f in faults_of(tmp_path, (split_kind,)))
    path = write_doc(tmp_path / "entities_x.json", [loc(["فاس"]), loc(["مكناس"])], one_per_line=False)
    report, _, _ = checker.check([path])
    assert any("one per line" in f for f in report.faults), report.faults


def test_the_command_fails_on_a_fault_and_prints_the_counts(tmp_path):
    bad = write_doc(tmp_path / "entities_bad.json", [loc(["بالرباط", "الرباط"], ["Rabat"])])
    run = subprocess.run([sys.executable, str(ROOT / "tools/check_chat_gazetteers.py"), str(bad)],
                         capture_output=True, text=True)
    assert run.returncode == 1
    assert "LOC / city" in run.stdout and "FAULT" in run.stdout
