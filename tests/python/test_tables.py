"""Flat tables: --table rows, their Parquet and CSV files, Parquet input, and what they refuse."""
import csv
import json
import sys

import pytest

from lisanet_tools import inputs
from lisanet_tools import run as run_module
from lisanet_tools.cli import main

pa = pytest.importorskip("pyarrow")
pq = pytest.importorskip("pyarrow.parquet")

LINES = ["صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء", "ana f Casa m3a Amine 15:30", "", "wach nta mzyan?"]


def cli(argv, capsys, workers="2"):
    code = main([str(a) for a in argv] + ["--workers", workers])
    out, err = capsys.readouterr()
    return code, out, err


@pytest.fixture
def chat(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "chat.txt").write_text("\n".join(LINES * 30) + "\n", encoding="utf-8")
    records = [{"id": i, "text": t, "label": "mine", "score": 1 if i % 2 else 0.5} for i, t in enumerate(LINES * 30)]
    (tmp_path / "chat.jsonl").write_text("\n".join(json.dumps(r, ensure_ascii=False) for r in records) + "\n")
    return tmp_path


def jsonl_rows(path):
    return [json.loads(line) for line in open(path, encoding="utf-8")]


@pytest.mark.parametrize("table, command", [("entities", "ner"), ("tokens", "ner"), ("spans", "codeswitch"),
                                            ("tokens", "tokenize"), ("lines", "normalize")])
def test_parquet_and_csv_hold_the_json_lines_rows(table, command, chat, capsys):
    assert cli([command, "chat.jsonl", "--table", table, "-o", "rows.jsonl"], capsys)[0] == 0
    rows = jsonl_rows(chat / "rows.jsonl")
    assert rows and all(r["file"] == "chat.jsonl" for r in rows)
    assert cli([command, "chat.jsonl", "--table", table, "-o", "rows.parquet"], capsys)[0] == 0
    parquet = pq.read_table(chat / "rows.parquet")
    names = parquet.schema.names
    assert names[:3] == ["file", "line", "id"] and names[-1] == "error"
    assert parquet.schema.field("line").type == pa.int64()
    assert parquet.to_pylist() == [{name: r.get(name) for name in names} for r in rows]
    assert cli([command, "chat.jsonl", "--table", table, "-o", "rows.csv"], capsys)[0] == 0
    with open(chat / "rows.csv", encoding="utf-8", newline="") as f:
        table_rows = list(csv.DictReader(f))
    assert list(table_rows[0]) == names
    assert [r["line"] for r in table_rows] == [str(r["line"]) for r in rows]
    assert not list(chat.glob("*.partial*"))


def test_entity_rows_name_things_one_way(chat, capsys):
    assert cli(["ner", "chat.jsonl", "--table", "entities", "-o", "e.jsonl"], capsys)[0] == 0
    first = jsonl_rows(chat / "e.jsonl")[0]
    # The input's own "label" gives way to the table's; its text stays in the input, joinable by id.
    assert list(first) == ["file", "line", "id", "input_label", "score", "entity", "text", "label", "start",
                           "end", "token_start", "token_end", "confidence"]
    text = LINES[0]
    assert text[first["start"]:first["end"]] == first["text"]
    assert cli(["ner", "chat.jsonl", "--table", "tokens", "-o", "t.jsonl"], capsys)[0] == 0
    tokens = {(r["line"], r["token"]): r for r in jsonl_rows(chat / "t.jsonl")}
    covered = [tokens[(first["line"], t)]["label"] for t in range(first["token_start"], first["token_end"])]
    assert set(covered) == {first["label"]}


@pytest.mark.parametrize("profile", ["chat", "reference"])
def test_token_rows_stand_where_the_line_has_them(profile, tmp_path, capsys):
    # An Arabizi line: the chat profile reads each word in place (its token carries the Arabic
    # reading at the word's offsets); the reference reads the converted line, whose tokens stand
    # nowhere in the original.
    line = "wach nta mzyan?"
    (tmp_path / "a.txt").write_text(line + "\n", encoding="utf-8")
    out = tmp_path / "t.jsonl"
    assert cli(["codeswitch", tmp_path / "a.txt", "--profile", profile, "--table", "tokens", "-o", out],
               capsys)[0] == 0
    rows = jsonl_rows(out)
    places = [(r["start"], r["end"]) for r in rows]
    if profile == "chat":
        assert [line[s:e] for s, e in places] == ["wach", "nta", "mzyan", "?"]
        assert rows[0]["text"] != "wach"  # the reading, not the word
    else:
        assert set(places) == {(None, None)}


def test_parquet_types_of_input_fields_are_shared_or_refused(chat, capsys):
    assert cli(["detect-script", "chat.jsonl", "--table", "lines", "-o", "out.parquet"], capsys)[0] == 0
    parquet = pq.read_table(chat / "out.parquet")
    assert parquet.schema.field("score").type == pa.float64()  # 1 and 0.5 share float
    mixed = chat / "mixed.jsonl"
    mixed.write_text('{"text": "a", "x": 1}\n{"text": "b", "x": [1]}\n')
    code, _, err = cli(["detect-script", mixed, "--table", "lines", "-o", "m.parquet"], capsys)
    assert code == 1
    assert err.startswith("lisanet: cannot write m.parquet: ") and "the rows are in m.parquet.partial" in err
    assert not (chat / "m.parquet").exists() and (chat / "m.parquet.partial").exists()


@pytest.mark.parametrize(
    "argv, message",
    [
        (["ner", "chat.txt", "--table", "spans"], "--table spans: ner gives no such table; it gives entities, tokens, lines"),
        (["ner", "chat.txt", "--table", "entities", "--text"], "--text and --table are two different outputs"),
        (["analyze", "chat.txt", "--table", "tokens", "--fields", "token"],
         "--table tokens: analyze gives no such table; it gives lines (--fields shapes records only)"),
        (["lookup", "chat.txt", "--table", "tokens"], "--table tokens: lookup gives no such table; it gives lines"),
    ],
)
def test_tables_a_command_does_not_give_are_usage_errors(argv, message, chat, capsys):
    code, out, err = cli(argv, capsys)
    assert (code, out) == (2, "")
    assert message in err


def test_parquet_needs_pyarrow(chat, capsys, monkeypatch):
    monkeypatch.setitem(sys.modules, "pyarrow", None)
    monkeypatch.setitem(sys.modules, "pyarrow.parquet", None)
    monkeypatch.setitem(sys.modules, "pyarrow.json", None)
    code, _, err = cli(["ner", "chat.txt", "--table", "entities", "-o", "x.parquet"], capsys)
    assert (code, err) == (2, "lisanet: -o *.parquet needs pyarrow: pip install 'lisanet[parquet]'\n")
    assert not (chat / "x.parquet.partial").exists()


def test_an_interrupted_table_run_resumes_to_the_same_parquet(chat, capsys, monkeypatch):
    monkeypatch.setattr(inputs, "CHUNK_BYTES", 512)
    assert cli(["ner", "chat.txt", "--table", "entities", "-o", "whole.parquet"], capsys, "1")[0] == 0
    real = run_module.process_chunk

    def interrupted(task, chunk):
        if chunk.seq == 3:
            raise KeyboardInterrupt()
        return real(task, chunk)

    monkeypatch.setattr(run_module, "process_chunk", interrupted)
    code, _, err = cli(["ner", "chat.txt", "--table", "entities", "-o", "cut.parquet"], capsys, "1")
    assert code == 130 and "--resume" in err
    monkeypatch.setattr(run_module, "process_chunk", real)
    assert cli(["ner", "chat.txt", "--table", "entities", "-o", "cut.parquet", "--resume"], capsys, "1")[0] == 0
    assert pq.read_table(chat / "cut.parquet").equals(pq.read_table(chat / "whole.parquet").replace_schema_metadata(
        pq.read_table(chat / "cut.parquet").schema.metadata))


def test_parquet_input_by_column(chat, capsys):
    import datetime

    pq.write_table(pa.table({"id": [7, 8, 9], "msg": ["سيدي محمد ف الرباط", None, "ana f Casa"],
                             "day": [datetime.date(2024, 5, 1)] * 3}), chat / "in.parquet")
    code, out, err = cli(["ner", "in.parquet", "--column", "msg", "--no-tokens"], capsys)
    records = [json.loads(line) for line in out.splitlines()]
    assert code == 1 and "in.parquet:2: column 'msg' is empty" in err
    assert [r["line"] for r in records] == [1, 2, 3]
    assert records[0]["day"] == "2024-05-01" and records[0]["id"] == 7
    assert records[0]["result"]["entities"][0]["entity_type"] == "PERSON" and "tokens" not in records[0]["result"]
    assert records[1] == {"file": "in.parquet", "line": 2, "id": 8, "msg": None, "day": "2024-05-01",
                          "error": "column 'msg' is empty"}
    code, _, err = cli(["ner", "in.parquet", "--column", "text"], capsys)
    assert (code, err) == (2, "lisanet: in.parquet: no column 'text' in the file; the columns are: id, msg, day\n")
    code, _, err = cli(["ner", "in.parquet"], capsys)
    assert (code, err) == (2, "lisanet: Parquet input needs --column NAME\n")
