"""The `lisanet` command: records, bad input, exit codes, inputs and outputs, workers."""
import csv
import gzip
import json
import os
import re
import shutil
import subprocess
import sys

import lisanet
import pytest

import lisanet_tools

from lisanet_tools import inputs
from lisanet_tools.cli import main

LINES = [
    "واش نتا مزيان؟ صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء",
    "salam khoya, 3lach ma jitich lbare7?",
    "ana f la gare, le train t2khar bzaf, nchoufk 3la 10:30",
    "",
    "كنت ف lycée مع صاحبي، خلصت 20 درهم ف القهوة",
]


@pytest.fixture
def chat(tmp_path):
    path = tmp_path / "chat.txt"
    path.write_text("\n".join(LINES) + "\n", encoding="utf-8")
    return path


def run(argv, capsysbinary):
    """Runs the command in this process; returns (exit code, stdout records or text, stderr)."""
    code = main([str(a) for a in argv])
    out, err = capsysbinary.readouterr()
    return code, out.decode("utf-8"), err.decode("utf-8")


def records(text):
    return [json.loads(line) for line in text.splitlines()]


@pytest.mark.parametrize(
    "argv, call",
    [
        (["detect-script"], lisanet_tools.detect_script),
        (["normalize-arabic"], lisanet_tools.normalize_arabic),
        (["arabizi"], lisanet_tools.arabizi_to_arabic),
        (["normalize"], lisanet_tools.normalize),
        (["tokenize"], lisanet_tools.tokenize),
        (["lookup"], lisanet_tools.lookup),
        (["codeswitch"], lisanet_tools.run_codeswitch),
        (["ner"], lisanet_tools.run_ner),
        (["ner", "--labels", "PERSON,LOC", "--disable-temporal", "--disable-ner-triggers"],
         lambda t: lisanet_tools.run_ner(t, ["PERSON", "LOC"], {"disable_temporal": True, "disable_ner_triggers": True})),
        (["analyze"], lisanet_tools.analyze),
        (["analyze", "--mode", "compact"], lambda t: lisanet_tools.analyze(t, "compact")),
        (["analyze", "--fields", "lang,token"], lambda t: lisanet_tools.analyze(t, None, ["lang", "token"])),
        (["analyze", "--mode", "ner"], lambda t: lisanet_tools.analyze(t, "ner")),
    ],
)
def test_one_record_per_line_with_the_function_result(argv, call, chat, capsysbinary):
    code, out, err = run([*argv, chat], capsysbinary)
    assert (code, err) == (0, "")
    got = records(out)
    assert [list(r) for r in got] == [["file", "line", "text", "result"]] * len(LINES)
    assert [(r["file"], r["line"], r["text"]) for r in got] == [(str(chat), n, t) for n, t in enumerate(LINES, 1)]
    assert [r["result"] for r in got] == [json.loads(json.dumps(call(t))) for t in LINES]
    assert "واش" in out  # Arabic is written as itself, not as \u escapes


@pytest.mark.parametrize(
    "command, expected_second_line",
    [
        ("detect-script", "latin"),
        ("arabizi", "سلام خويا، علاش ما جيتيش لبارح؟"),
        ("tokenize", "salam | khoya | , | 3lach | ma | jitich | lbare7 | ?"),
        ("ner", "(no entities)"),
    ],
)
def test_text_output_is_one_readable_line_per_item(command, expected_second_line, chat, capsysbinary):
    code, out, _ = run([command, "--text", chat], capsysbinary)
    assert code == 0
    lines = out.split("\n")[:-1]
    assert len(lines) == len(LINES)
    if command != "arabizi":
        assert lines[1] == expected_second_line
    else:
        assert lines[1] == lisanet_tools.arabizi_to_arabic(LINES[1])


def test_text_output_of_entities_and_spans(chat, capsysbinary):
    _, out, _ = run(["ner", "--text", chat], capsysbinary)
    assert "[PERSON: " in out.split("\n")[0] and "[LOC: الدار البيضاء]" in out.split("\n")[0]
    _, out, _ = run(["codeswitch", "--text", chat], capsysbinary)
    assert out.split("\n")[4].startswith("[darija] كنت ف")


FULL = "confidence,token,index,char_offset,entries,stem,semantic"


@pytest.mark.parametrize(
    "argv, expected",
    [
        ([], "wach/-/-  10:30/-/TIME"),  # the full record: token/first reading's language/semantic label
        (["--mode", "full"], "wach/-/-  10:30/-/TIME"),
        (["--fields", FULL], "wach/-/-  10:30/-/TIME"),  # every key of the full record, in any order
        (["--fields", FULL + ",lang"], "0.0/wach/0/[]/-/-/-  0.6/10:30/5/[]/-/TIME/-"),
        (["--fields", "token,lang"], "wach/-  10:30/-"),
        (["--mode", "compact"], "wach/-  10:30/-"),
        (["--mode", "ner"], "[TIME: 10:30]"),
    ],
)
def test_analyze_text_follows_the_options_that_shaped_the_result(argv, expected, tmp_path, capsysbinary):
    path = tmp_path / "w.txt"
    path.write_text("wach 10:30\n")
    code, out, _ = run(["analyze", path, "--text", *argv], capsysbinary)
    assert (code, out) == (0, expected + "\n")


BAD_INPUTS = [
    # (file name, bytes, extra argv, expected records as (line, error reason or None for a result,
    # the input's own fields that the record carries))
    ("bad.txt", b"wach\n\xff\xfe oops\r\nhna\n", [],
     [(1, None, {"text": "wach"}), (2, "invalid UTF-8 at byte 0", {}), (3, None, {"text": "hna"})]),
    ("bad.jsonl",
     b'{"text": "wach", "id": 1}\n[1, 2]\n{"id": 3}\n{"text": 4}\nnot json\n\n{"text": "\xff"}\n{"text": "hna"}\n',
     [],
     [(1, None, {"text": "wach", "id": 1}), (2, "not a JSON object but list", {}), (3, "no field 'text'", {"id": 3}),
      (4, "field 'text' is not a string", {"text": 4}), (5, "invalid JSON", {}), (6, "empty line", {}),
      (7, "invalid UTF-8", {}), (8, None, {"text": "hna"})]),
    ("bad.csv", b'id,message\n1,wach\n2\n3,"\xff"\n4,"two\nlines"\n5,hna\n', ["--column", "message"],
     [(2, None, {"id": "1", "message": "wach"}), (3, "row has no column 'message'", {"id": "2"}),
      (4, "invalid UTF-8", {"id": "3", "message": "\ufffd"}), (5, None, {"id": "4", "message": "two\nlines"}),
      (7, None, {"id": "5", "message": "hna"})]),
]


@pytest.mark.parametrize("name, data, argv, expected", BAD_INPUTS, ids=[b[0] for b in BAD_INPUTS])
def test_bad_items_become_error_records_in_place(name, data, argv, expected, tmp_path, capsysbinary):
    path = tmp_path / name
    path.write_bytes(data)
    code, out, err = run(["detect-script", path, *argv], capsysbinary)
    got = records(out)
    assert [r["line"] for r in got] == [line for line, _, _ in expected]
    for record, (_, reason, fields) in zip(got, expected):
        assert {k: v for k, v in record.items() if k not in ("file", "line", "result", "error")} == fields
        if reason is None:
            assert list(record)[-1] == "result" and record["result"] == "latin"
        else:
            assert list(record)[-1] == "error" and record["error"].startswith(reason)
    n_bad = sum(reason is not None for _, reason, _ in expected)
    assert code == 1
    assert f"{n_bad} of {len(expected)} items had errors" in err


@pytest.mark.parametrize("name, data, argv, expected", BAD_INPUTS, ids=[b[0] for b in BAD_INPUTS])
def test_strict_stops_at_the_first_bad_item(name, data, argv, expected, tmp_path, capsysbinary):
    path = tmp_path / name
    path.write_bytes(data)
    code, out, err = run(["detect-script", "--strict", path, *argv], capsysbinary)
    first_bad = next(line for line, reason, _ in expected if reason)
    assert code == 1
    assert [r["line"] for r in records(out)] == [line for line, _, _ in expected if line < first_bad]
    assert f"{path}:{first_bad}:" in err and "--strict" in err


def test_quiet_keeps_stderr_empty_but_not_the_exit_code(tmp_path, capsysbinary):
    path = tmp_path / "bad.txt"
    path.write_bytes(b"\xff\n")
    assert run(["detect-script", "--quiet", path], capsysbinary)[::2] == (1, "")


def test_jsonl_fields_are_carried_and_never_overwritten(tmp_path, capsysbinary):
    path = tmp_path / "in.jsonl"
    rows = [{"id": 7, "body": "wach", "file": "orig.txt", "result": "old", "input_result": 1, "tags": ["a"]}]
    path.write_text("".join(json.dumps(r) + "\n" for r in rows))
    code, out, _ = run(["arabizi", "--field", "body", path], capsysbinary)
    (record,) = records(out)
    assert code == 0
    assert record == {
        "file": str(path), "line": 1, "id": 7, "body": "wach", "input_file": "orig.txt",
        "input_input_result": "old", "input_result": 1, "tags": ["a"], "result": "واش",
    }


def test_csv_and_tsv_carry_the_row(tmp_path, capsysbinary):
    tsv = tmp_path / "t.tsv"
    tsv.write_text("id\tmsg\n1\twach\textra\n", encoding="utf-8")
    code, out, _ = run(["detect-script", "--column", "msg", tsv], capsysbinary)
    assert code == 0
    assert records(out) == [{"file": str(tsv), "line": 2, "id": "1", "msg": "wach", "column_3": "extra", "result": "latin"}]


def test_gzip_bom_crlf_and_a_last_line_without_newline(tmp_path, capsysbinary):
    path = tmp_path / "chat.txt.gz"
    with gzip.open(path, "wb") as f:
        f.write(b"\xef\xbb\xbfwach\r\n\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85")
    code, out, _ = run(["detect-script", path], capsysbinary)
    assert code == 0
    assert [(r["line"], r["text"], r["result"]) for r in records(out)] == [(1, "wach", "latin"), (2, "سلام", "arabic")]


def test_a_corrupt_gzip_gives_an_error_record_and_the_next_input_still_runs(tmp_path, chat, capsysbinary):
    broken = tmp_path / "broken.txt.gz"
    broken.write_bytes(gzip.compress(b"wach\n" * 1000)[:-30])
    code, out, err = run(["detect-script", broken, chat], capsysbinary)
    got = records(out)
    assert code == 1
    assert got[-len(LINES) - 1]["error"].startswith("unreadable input")
    assert [r["file"] for r in got[-len(LINES):]] == [str(chat)] * len(LINES)


@pytest.mark.parametrize(
    "argv, message",
    [
        (["ner", "missing.txt"], "missing.txt: no such file"),
        (["ner", "nothing-*.txt"], "no such file"),
        (["ner", "{dir}"], "is a directory"),
        (["ner", "{dir}/t.csv"], "needs --column"),
        (["ner", "{dir}/t.csv", "--column", "nope"], "no column 'nope'"),
        (["ner", "{dir}/t.jsonl", "{dir}/chat.txt"], "different formats"),
        (["ner", "{dir}/chat.txt", "-o", "{dir}/chat.txt"], "would overwrite the input"),
        (["ner", "--workers", "0", "{dir}/chat.txt"], "must be at least 1"),
        (["ner", "--no-such-option"], "unrecognized arguments"),
        (["frobnicate"], "invalid choice"),
    ],
)
def test_usage_errors_exit_2(argv, message, tmp_path, chat, capsysbinary):
    (tmp_path / "t.csv").write_text("msg\nwach\n")
    (tmp_path / "t.jsonl").write_text('{"text": "wach"}\n')
    argv = [a.replace("{dir}", str(tmp_path)) for a in argv]
    assert main(argv) == 2
    assert message in capsysbinary.readouterr().err.decode()
    assert chat.read_text(encoding="utf-8").startswith(LINES[0])  # never truncated


def test_glob_and_directory_output_one_file_per_input(tmp_path, capsysbinary):
    src = tmp_path / "src"
    (src / "a").mkdir(parents=True)
    (src / "b").mkdir()
    (src / "a" / "day.txt").write_text("wach\nsalam\n")
    (src / "b" / "day.txt").write_text("سلام\n")
    (src / "b" / "empty.txt").write_text("")
    (src / "b" / "we ird;name.txt").write_text("hna\n")
    out = tmp_path / "out"
    code, stdout, _ = run(["detect-script", str(src / "**" / "*.txt"), "-o", str(out) + "/"], capsysbinary)
    assert (code, stdout) == (0, "")
    assert sorted(os.listdir(out)) == ["day-2.jsonl", "day.jsonl", "empty.jsonl", "we_ird_name.jsonl"]
    assert [r["text"] for r in records((out / "day.jsonl").read_text())] == ["wach", "salam"]
    assert [r["text"] for r in records((out / "day-2.jsonl").read_text())] == ["سلام"]
    assert (out / "empty.jsonl").read_text() == ""


@pytest.mark.parametrize("name", ["..", "../../etc/passwd", "a/../../x.txt", "..\\..\\x.txt", ".hidden"])
def test_directory_output_names_stay_inside(name):
    from lisanet_tools.outputs import safe_name

    result = safe_name(name, ".jsonl")
    assert "/" not in result and "\\" not in result and not result.startswith(".")
    assert result.endswith(".jsonl") and len(result) > len(".jsonl")


@pytest.fixture
def small_chunks(monkeypatch):
    # Many chunks from a small file, so that ordering across workers and chunk edges are exercised.
    monkeypatch.setattr(inputs, "CHUNK_BYTES", 64)
    monkeypatch.setattr(inputs, "CSV_CHUNK_ROWS", 3)


@pytest.mark.slow
@pytest.mark.parametrize("suffix, extra", [(".txt", []), (".jsonl", ["--field", "t"]), (".csv", ["--column", "t"])])
def test_two_workers_write_what_one_writes(suffix, extra, small_chunks, tmp_path, capsysbinary):
    texts = [LINES[i % len(LINES)] + f" {i}" for i in range(200)]
    path = tmp_path / f"many{suffix}"
    if suffix == ".txt":
        path.write_bytes(b"\n".join(t.encode() if i % 37 else b"\xff" for i, t in enumerate(texts)))
    elif suffix == ".jsonl":
        path.write_text("".join(json.dumps({"t": t, "i": i}, ensure_ascii=False) + "\n" for i, t in enumerate(texts)))
    else:
        with open(path, "w", newline="", encoding="utf-8") as f:
            writer = csv.writer(f)
            writer.writerow(["i", "t"])
            writer.writerows([i, t] for i, t in enumerate(texts))
    one = tmp_path / "one.jsonl"
    two = tmp_path / "two.jsonl"
    code1 = main(["codeswitch", str(path), *extra, "--workers", "1", "-o", str(one)])
    code2 = main(["codeswitch", str(path), *extra, "--workers", "2", "-o", str(two)])
    assert code1 == code2
    assert one.read_bytes() == two.read_bytes()
    got = records(one.read_text())
    assert len(got) == len(texts)
    first = 2 if suffix == ".csv" else 1
    assert [r["line"] for r in got] == list(range(first, first + len(texts)))


def test_stats_counts(chat, capsysbinary):
    code, out, _ = run(["stats", "--json", chat], capsysbinary)
    s = json.loads(out)
    scripts = [lisanet_tools.detect_script(t) for t in LINES]
    entities = [e["entity_type"] for t in LINES for e in lisanet_tools.run_ner(t)["entities"]]
    tokens = [tok["lang"] for t in LINES for tok in lisanet_tools.run_codeswitch(t)["tokens"]]
    words = [lang for lang in tokens if lang not in ("punct", "num")]
    assert code == 0
    assert s["lines"] == len(LINES) and s["tokens"] == len(tokens)
    assert {k: v["lines"] for k, v in s["scripts"].items() if v["lines"]} == {k: scripts.count(k) for k in set(scripts)}
    assert s["entities"] == {k: entities.count(k) for k in set(entities)}
    assert s["languages"]["darija"]["tokens"] == tokens.count("darija")
    assert s["unknown_words"] == words.count("unknown") and s["words"] == len(words)
    _, table, _ = run(["stats", chat], capsysbinary)
    assert f"lines {len(LINES)}" in table and "PERSON" in table and "unknown words" in table


def test_stats_counts_a_refused_text_as_an_error_only(tmp_path, capsysbinary):
    # A lone surrogate (legal in JSON, refused by lisanet) makes the item an error, not a line.
    path = tmp_path / "in.jsonl"
    path.write_text('{"text": "a\\ud800b"}\n{"text": "wach"}\n')
    code, out, _ = run(["stats", "--json", path], capsysbinary)
    s = json.loads(out)
    assert code == 1
    assert (s["lines"], s["errors"]) == (1, 1)
    assert sum(v["lines"] for v in s["scripts"].values()) == 1 and s["scripts"]["latin"]["share"] == 100.0


def test_help_of_every_subcommand_has_an_example(capsysbinary):
    from lisanet_tools.commands import COMMANDS

    for command in COMMANDS:
        assert main([command, "--help"]) == 0
        out = capsysbinary.readouterr().out.decode()
        assert "example:" in out and f"lisanet {command}" in out and "exit codes" in out


def test_console_script_reads_stdin_and_keeps_stderr_quiet():
    exe = shutil.which("lisanet", path=os.path.dirname(sys.executable))
    assert exe, "the lisanet console script is installed beside the interpreter"
    done = subprocess.run([exe, "arabizi", "-", "--text"], input="wach nta mzyan?\n3la slamtek\n".encode(),
                          capture_output=True, timeout=60)
    assert (done.returncode, done.stderr) == (0, b"")
    assert done.stdout.decode().splitlines() == [lisanet_tools.arabizi_to_arabic("wach nta mzyan?"),
                                                 lisanet_tools.arabizi_to_arabic("3la slamtek")]
    done = subprocess.run([exe, "ner", "-", "--strict"], input=b"\xff\n", capture_output=True, timeout=60)
    assert done.returncode == 1 and b"invalid UTF-8" in done.stderr


def test_lines_longer_than_a_chunk_stay_whole(small_chunks, tmp_path, capsysbinary):
    long = "wach " * 100
    path = tmp_path / "long.txt"
    path.write_text(f"{long}\nsalam\n{long}", encoding="utf-8")
    code, out, _ = run(["normalize-arabic", path], capsysbinary)
    assert code == 0
    assert [(r["line"], r["text"]) for r in records(out)] == [(1, long), (2, "salam"), (3, long)]


def test_version(capsys):
    assert main(["--version"]) == 0
    assert capsys.readouterr().out == f"lisanet {lisanet.__version__}\n"


def in_a_terminal(argv, rows, columns, stdin=None):
    """Runs the console script with stdout and stderr on a terminal of the given size; returns
    what the terminal shows."""
    import fcntl
    import pty
    import struct
    import termios

    exe = shutil.which("lisanet", path=os.path.dirname(sys.executable))
    main_end, child_end = pty.openpty()
    fcntl.ioctl(child_end, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    proc = subprocess.Popen([exe, *argv], stdin=stdin or subprocess.DEVNULL, stdout=child_end, stderr=child_end)
    os.close(child_end)
    shown = b""
    while True:
        try:
            part = os.read(main_end, 65536)
        except OSError:  # the child's end closed
            break
        if not part:
            break
        shown += part
    os.close(main_end)
    assert proc.wait(60) == 0
    return shown.decode("utf-8")


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="a pseudo-terminal of a chosen size")
def test_progress_shows_bytes_percentage_and_time_left_and_never_mixes_with_records(chat, tmp_path):
    out = tmp_path / "out.jsonl"
    shown = in_a_terminal(["ner", str(chat), "-o", str(out)], 24, 100)
    size = f"{chat.stat().st_size}/{chat.stat().st_size}"
    assert re.search(rf"100%\|[^|]*\| {size} \[\d\d:\d\d<\d\d:\d\d, .*, {len(LINES)} items\]", shown)
    # Records on the same terminal: no bar among them.
    shown = in_a_terminal(["detect-script", str(chat)], 24, 100)
    assert [json.loads(line)["line"] for line in shown.splitlines()] == list(range(1, len(LINES) + 1))
    # A terminal that reports no size: a plain counter, one line.
    shown = in_a_terminal(["ner", str(chat), "-o", str(out)], 0, 0)
    total = chat.stat().st_size / 1e6
    assert shown.endswith(f"\r{len(LINES)} items, {total:.1f} of {total:.1f} MB (100%)\r\n")
    assert "|" not in shown and "\x1b" not in shown
