"""HTML views: escaping, direction, marks and what `render` accepts."""
import html
import os
import re

import lisanet
import lisanet_tools
import pytest

from lisanet_tools import render
from lisanet_tools.cli import main

ARABIC = "صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء"
ARABIZI = "salam khoya, ana f Casa daba"
HOSTILE = '<script>alert("x")</script> <img src=http://evil.example/x.png> & محمد ف الرباط "q" \'a\''


def marks(page):
    return re.findall(r'<mark class="ent" data-label="([^"]*)"[^>]*>(.*?)<span class="lbl">([^<]*)</span></mark>', page)


def test_corpus_text_cannot_inject_markup():
    page = render([HOSTILE], mode="ner").html
    assert "<script" not in page and "<img" not in page and not re.search(r"<[^>]*\bsrc=", page)
    assert html.escape('<script>alert("x")</script>') in page
    page = render([HOSTILE], mode="codeswitch").html
    assert "<script" not in page and "<img" not in page


def test_page_is_self_contained():
    page = render(ARABIC).html
    assert page.startswith("<!DOCTYPE html>") and '<meta charset="utf-8">' in page
    assert "default-src 'none'" in page  # the browser may fetch nothing, whatever the text holds
    assert not re.search(r"\b(src|href)\s*=", page) and "<link" not in page and "<script" not in page


@pytest.mark.parametrize("mode", ["ner", "codeswitch"])
def test_lines_read_right_to_left_where_arabic(mode):
    page = render([ARABIC, ARABIZI], mode=mode).html
    dirs = re.findall(r'<li class="line" dir="(\w+)"', page)
    first_is_rtl = "rtl"
    # codeswitch may read the Arabizi line as Arabic script; then it is shown right to left too.
    second = "rtl" if mode == "codeswitch" and lisanet.detect_script(
        " ".join(s["text"] for s in lisanet.run_codeswitch(ARABIZI)["spans"])) == "arabic" else "ltr"
    assert dirs == [first_is_rtl, second]


def test_every_entity_is_a_mark_with_its_label_over_its_own_text():
    result = lisanet_tools.run_ner(ARABIC)  # render reads text in the chat profile by default
    assert len(result["entities"]) >= 2
    found = marks(render([ARABIC]).html)
    assert [(label, text, shown) for label, text, shown in found] == [
        (e["entity_type"], ARABIC[e["start"]:e["end"]], e["entity_type"]) for e in result["entities"]
    ]
    # The text between the marks is the rest of the line, unchanged.
    line = re.search(r'<li class="line"[^>]*>(.*?)</li>', render([ARABIC]).html).group(1)
    plain = re.sub(r'<span class="lbl">[^<]*</span>', "", re.sub(r"<span class=\"no\"[^>]*>.*?</span>", "", line))
    assert html.unescape(re.sub(r"<[^>]+>", "", plain)) == ARABIC


def test_language_spans_get_a_legend_and_summary():
    page = render([ARABIC, ARABIZI], mode="codeswitch").html
    langs = [t["lang"] for text in (ARABIC, ARABIZI) for t in lisanet_tools.run_codeswitch(text)["tokens"]]
    assert f"2 lines, {len(langs)} tokens" in page
    assert f"darija {langs.count('darija')}" in page
    spans = re.findall(r'<span class="cs" data-lang="(\w+)"', page)
    assert spans == [s["lang"] for text in (ARABIC, ARABIZI) for s in lisanet_tools.run_codeswitch(text)["spans"]]


@pytest.mark.parametrize(
    "given",
    [
        ARABIC,
        [ARABIC],
        [(ARABIC, lisanet.run_ner(ARABIC))],
        [{"file": "f", "line": 1, "text": ARABIC, "result": lisanet.run_ner(ARABIC)}],
    ],
    ids=["str", "list", "pairs", "records"],
)
def test_render_accepts_text_pairs_and_command_records(given):
    assert len(marks(render(given).html)) == len(lisanet.run_ner(ARABIC)["entities"])


def test_bare_results_and_error_records_are_shown():
    page = render([lisanet.run_ner(ARABIC), {"file": "f", "line": 3, "error": "invalid UTF-8 at byte 0"}]).html
    assert len(marks(page)) == len(lisanet.run_ner(ARABIC)["entities"])
    assert "f:3</span>error: invalid UTF-8 at byte 0" in page and "1 errors" in page


def test_render_refuses_unknown_modes_and_items():
    with pytest.raises(ValueError, match="mode"):
        render(ARABIC, mode="pos")
    with pytest.raises(TypeError, match="item 1"):
        render([42])


@pytest.mark.parametrize(
    "item, mode, message",
    [
        ({"file": "f", "line": 1, "text": ARABIZI, "result": lisanet.run_codeswitch(ARABIZI)}, "ner",
         "item 2 cannot be shown with mode='ner': its result is a code-switch result: render it with mode='codeswitch'"),
        (lisanet.run_ner(ARABIC), "codeswitch",
         "item 2 cannot be shown with mode='codeswitch': its result is an entity result: render it with mode='ner'"),
        ((ARABIC, "arabic"), "ner",
         "item 2 cannot be shown with mode='ner': its result is a str, not a run_ner or run_codeswitch result"),
    ],
    ids=["codeswitch record as ner", "ner result as codeswitch", "detect_script pair"],
)
def test_a_result_of_the_wrong_kind_says_which_mode_shows_it(item, mode, message):
    with pytest.raises(ValueError) as caught:
        render([ARABIC, item], mode=mode)
    assert str(caught.value) == message


def test_missing_values_are_skipped_and_counted():
    nan = float("nan")
    page = render([ARABIC, None, nan, ARABIZI]).html
    assert "2 lines, " in page and ", 2 items skipped (None or NaN)</div>" in page
    assert re.findall(r'<span class="no" dir="ltr">(\d+)</span>', page) == ["1", "4"]


@pytest.mark.parametrize(
    "name, shown",
    [("{cwd}/data/five.txt", "data/five.txt"), ("./five.txt", "five.txt"), ("/elsewhere/lib/x/sample.txt", "sample.txt"),
     ("{sample}", "sample.txt"), ("-", "-")],
)
def test_a_row_place_is_relative_or_a_base_name_and_reads_left_to_right(name, shown, tmp_path, monkeypatch):
    from lisanet_tools.cli import SAMPLE

    # The built-in sample shows as its base name even from a directory that holds the package.
    monkeypatch.chdir(tmp_path if name != "{sample}" else os.path.dirname(os.path.dirname(SAMPLE)))
    record = {"file": name.format(cwd=tmp_path, sample=SAMPLE), "line": 3, "text": ARABIC,
              "result": lisanet.run_ner(ARABIC)}
    page = render([record]).html
    assert f'<li class="line" dir="rtl"><span class="no" dir="ltr">{shown}:3</span>' in page


def test_every_entity_type_has_its_own_colour():
    from lisanet_tools.commands import ENTITY_LABELS

    words = [label.lower() for label in ENTITY_LABELS]
    text = " ".join(words)
    starts = [sum(len(w) + 1 for w in words[:i]) for i in range(len(words))]
    result = {"entities": [{"text": w, "entity_type": label, "start": s, "end": s + len(w)}
                           for w, label, s in zip(words, ENTITY_LABELS, starts)], "tokens": []}
    page = render([(text, result)]).html
    colours = dict(re.findall(r'<mark class="ent" data-label="(\w+)" style="background:(#\w+)"', page))
    assert list(colours) == list(ENTITY_LABELS)
    assert len(set(colours.values())) == len(ENTITY_LABELS)


def test_notebook_view_is_scoped():
    shown = render(ARABIC)._repr_html_()
    assert shown.startswith('<div class="lisanet-view">') and "<html" not in shown
    assert all(rule.startswith(".lisanet-view") for rule in re.findall(r"(?:^|})\s*([^{}]+)\{", shown.split("<style>")[1].split("</style>")[0]))


def test_render_command_writes_the_page(tmp_path):
    src = tmp_path / "chat.txt"
    src.write_bytes(ARABIC.encode() + b"\n\xff\n" + ARABIZI.encode() + b"\n")
    out = tmp_path / "view.html"
    assert main(["render", str(src), "-o", str(out), "--limit", "0", "--profile", "reference"]) == 1  # the bad line counts
    page = out.read_text(encoding="utf-8")
    assert page == render([
        {"file": str(src), "line": 1, "text": ARABIC, "result": lisanet.run_ner(ARABIC)},
        {"file": str(src), "line": 2, "error": "invalid UTF-8 at byte 0"},
        {"file": str(src), "line": 3, "text": ARABIZI, "result": lisanet.run_ner(ARABIZI)},
    ], title="lisanet entities").html


def test_render_command_stops_at_its_limit_across_chunks(tmp_path, monkeypatch, capsys):
    from lisanet_tools import inputs

    monkeypatch.setattr(inputs, "CHUNK_BYTES", 64)  # the limit falls inside the third chunk
    src = tmp_path / "chat.txt"
    src.write_text("".join(f"{ARABIZI} {i}\n" for i in range(12)), encoding="utf-8")
    out = tmp_path / "view.html"
    assert main(["render", str(src), "-o", str(out), "--limit", "5", "--strict"]) == 0
    page = out.read_text(encoding="utf-8")
    assert re.findall(r'<span class="no" dir="ltr">[^<]*:(\d+)</span>', page) == ["1", "2", "3", "4", "5"]
    assert "5 lines," in page
    err = capsys.readouterr().err
    assert err == ("lisanet: the page shows the first 5 items; the input has more "
                   "(--limit N shows N, --limit 0 all)\n")
    assert "; the first 5 items of a longer input (--limit 0 shows all)</div>" in page
    # A limit the input does not reach says nothing; --limit 0 shows every item.
    for limit in ("12", "0"):
        assert main(["render", str(src), "-o", str(out), "--limit", limit]) == 0
        page = out.read_text(encoding="utf-8")
        assert capsys.readouterr().err == "" and "longer input" not in page and "12 lines," in page


def test_render_reads_text_in_the_chat_profile_unless_told():
    line = "ghadi nmchi l Agadir m3a Amine nhar mardi"
    assert ("LOC", "Agadir", "LOC") in marks(render(line)._repr_html_())
    assert marks(render(line, profile="reference")._repr_html_()) == []
    with pytest.raises(ValueError, match="profile"):
        render(line, profile="chatty")
