"""The batch engine against the Python path it replaced: the command's output, byte for byte,
for every subcommand and option, both profiles, every input format and every output form, on the
sample corpus, fuzzed input and (slow) 200,000 generated chat lines."""
import csv
import io
import json
import os
import random
import sys
from dataclasses import replace

import pytest

from lisanet_tools import inputs
from lisanet_tools.cli import SAMPLE, build_parser
from lisanet_tools.commands import COMMANDS
from lisanet_tools.inputs import open_inputs
from lisanet_tools.run import run_command

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "bench"))

# Every subcommand that writes per item, with each option that changes what it writes.
CALLS = [
    ["detect-script"], ["normalize-arabic"], ["arabizi"], ["normalize"], ["tokenize"], ["lookup"],
    ["codeswitch"], ["ner"], ["ner", "--labels", "PERSON,LOC,TIME"], ["ner", "--no-tokens"],
    ["ner", "--disable-lexicon", "--disable-semantic"], ["ner", "--disable-morphology", "--disable-temporal"],
    ["ner", "--disable-ner-triggers"], ["analyze"], ["analyze", "--mode", "compact"],
    ["analyze", "--mode", "ner"], ["analyze", "--mode", "codeswitch"],
    ["analyze", "--fields", "lang,token,stem,confidence,latin,category"],
    ["analyze", "--fields", "confidence,semantic,stem,entries,char_offset,index,token"],
]
# Each call's outputs: records, --text, and every table it gives.
TABLES = {"ner": ["entities", "tokens", "lines"], "codeswitch": ["spans", "tokens", "lines"],
          "tokenize": ["tokens", "lines"], "analyze": ["tokens", "lines"]}


def outputs_of(call):
    out = [[], ["--text"]]
    tables = TABLES.get(call[0], ["lines"])
    if call[0] == "analyze" and "--mode" in call and call[call.index("--mode") + 1] in ("ner", "codeswitch"):
        tables = ["entities" if "ner" in call else "spans", "tokens", "lines"]
    if call[0] == "analyze" and "--fields" in call:
        tables = ["lines"]
    return out + [["--table", t] for t in tables]


def run_both(argv, tmp_path, workers=2, name="out"):
    """The command line run through the engine and through the Python path: both outputs."""
    args = build_parser().parse_args([str(a) for a in argv])
    got = []
    for engine in (True, False):
        sources = open_inputs(args.inputs, args.format, args.field, args.column, args.encoding)
        task = replace(COMMANDS[args.command].task(args, sources[0].input_format), engine=engine)
        target = tmp_path / f"{name}-{'engine' if engine else 'python'}"
        totals = run_command(task, sources, str(target), workers=workers, quiet=True)
        written = target if not totals.stopped else target.with_name(target.name + ".partial")
        got.append((written.read_bytes(), totals.items, totals.errors, totals.first_error))
    return got


def fuzz_lines(seed=0, n=400):
    """Lines as corpora break them: invalid UTF-8, empty lines, very long lines, CR, NUL, every
    script, emoji, separators, and the sample's own lines between them."""
    rnd = random.Random(seed)
    with open(SAMPLE, "rb") as f:
        sample = f.read().split(b"\n")
    odd = [b"", b"\xff", b"ok \xe2\x82", b"\xc0\x80", b"\xed\xa0\x80 surrogate", b"\xf4\x90\x80\x80",
           b"a\x00b", b"\r", b"tab\there", "😂🤣 hhhh 3la".encode(), "\u2028 \u2029 \ufeff".encode(),
           "واش\u200fنتا".encode(), ("x" * 120_000).encode(), ("سلام " * 30_000).encode(),
           "12:30 0612345678 a@b.ma http://x.ma/?q=1 99.5% 3/4".encode(), b"  spaces  ", b'"quoted"']
    lines = []
    for _ in range(n):
        if rnd.random() < 0.35:
            line = rnd.choice(odd)
        else:
            line = rnd.choice(sample)
        if rnd.random() < 0.1:
            cut = rnd.randrange(len(line) + 1)
            line = line[:cut] + bytes([rnd.randrange(256)]) + line[cut:]
        if rnd.random() < 0.05:
            line += b"\r"
        lines.append(line)
    return b"\n".join(lines)


@pytest.fixture(scope="module")
def corpora(tmp_path_factory):
    """The sample, fuzzed plain text, and the same as JSON Lines and CSV with fields around the
    text (numbers, floats, nested values, names the records use themselves)."""
    root = tmp_path_factory.mktemp("corpora")
    text = fuzz_lines()
    (root / "fuzz.txt").write_bytes(text)
    rnd = random.Random(1)
    rows = []
    for i, raw in enumerate(text.split(b"\n")):
        line = raw.decode("utf-8", "replace")
        kind = i % 13
        if kind == 0:
            rows.append(b"")
        elif kind == 1:
            rows.append(b"[1, 2]")
        elif kind == 2:
            rows.append(json.dumps({"id": i, "body": line}).encode())  # no "text" field
        elif kind == 3:
            rows.append(b'{"text": 5}')
        elif kind == 4:
            rows.append(b"{not json")
        elif kind == 5:
            rows.append(raw[:3] + b"\xff")
        else:
            obj = {"id": i, "text": line, "score": rnd.choice([1.0, 0.95, 1e-7, 1e20, 73.42, -0.0, 12]),
                   "tags": ["a", {"b": None}], "result": "old", "file": "f", "error": False,
                   "label": "x", "lang": "ar", "start": 3, "input_result": 1}
            keys = list(obj)
            rnd.shuffle(keys)
            rows.append(json.dumps({k: obj[k] for k in keys}, ensure_ascii=rnd.random() < 0.5).encode())
    (root / "fuzz.jsonl").write_bytes(b"\n".join(rows) + b"\n")
    buffer = io.StringIO()
    writer = csv.writer(buffer)
    writer.writerow(["id", "message", "text", "label"])
    for i, raw in enumerate(text.split(b"\n")[:300]):
        line = raw.decode("utf-8", "replace")
        if i % 17 == 0:
            writer.writerow([i])  # no message
        elif i % 19 == 0:
            writer.writerow([i, line, "x", "y", "extra"])
        else:
            writer.writerow([i, line.replace("\r", "") + ("\nsecond line" if i % 11 == 0 else ""), "t", "l"])
    (root / "fuzz.csv").write_bytes(buffer.getvalue().encode() + b'1,"\xff bad",t,l\n')
    return root


def assert_same(got):
    (engine, *engine_counts), (python, *python_counts) = got
    if engine != python:
        e, p = engine.split(b"\n"), python.split(b"\n")
        first = next(i for i, (a, b) in enumerate(zip(e, p)) if a != b) if len(e) == len(p) else min(len(e), len(p))
        pytest.fail(f"outputs differ at line {first + 1}:\nengine {e[first][:600] if first < len(e) else None!r}\n"
                    f"python {p[first][:600] if first < len(p) else None!r}")
    assert engine_counts == python_counts


@pytest.mark.parametrize("profile", ["chat", "reference"])
@pytest.mark.parametrize("call", CALLS, ids=["-".join(c) for c in CALLS])
def test_plain_text(call, profile, corpora, tmp_path):
    for out in outputs_of(call):
        assert_same(run_both([*call, "--profile", profile, *out, SAMPLE, corpora / "fuzz.txt"], tmp_path))


@pytest.mark.parametrize("call", CALLS, ids=["-".join(c) for c in CALLS])
def test_json_lines_and_csv(call, corpora, tmp_path):
    for out in outputs_of(call):
        assert_same(run_both([*call, *out, corpora / "fuzz.jsonl"], tmp_path, name="jsonl"))
        assert_same(run_both([*call, *out, "--column", "message", corpora / "fuzz.csv"], tmp_path, name="csv"))


@pytest.mark.parametrize("profile", ["chat", "reference"])
def test_stats(profile, corpora, tmp_path):
    for out in ([], ["--json"]):
        assert_same(run_both(["stats", "--profile", profile, *out, SAMPLE, corpora / "fuzz.txt"], tmp_path))
        assert_same(run_both(["stats", *out, corpora / "fuzz.jsonl"], tmp_path))


def test_strict_stops_where_the_python_path_stops(corpora, tmp_path):
    for argv in (["ner", "--strict", corpora / "fuzz.txt"], ["tokenize", "--strict", corpora / "fuzz.jsonl"],
                 ["codeswitch", "--strict", "--text", corpora / "fuzz.txt"]):
        got = run_both(argv, tmp_path)
        assert_same(got)
        assert got[0][2] == 1


def test_transcoded_input(tmp_path):
    path = tmp_path / "utf16.txt"
    path.write_bytes("wach\nسلام\n".encode("utf-16") + b"\x00\xd8" + "\nok\n".encode("utf-16-le"))
    got = run_both(["detect-script", path], tmp_path)
    assert_same(got)
    assert b'"error":"invalid utf-16"' in got[0][0]


def test_thread_counts_give_one_output(corpora, tmp_path, monkeypatch):
    monkeypatch.setattr(inputs, "CHUNK_BYTES", 4096)  # many chunks
    outs = set()
    for workers in (1, 2, 5):
        (engine, *_), _ = run_both(["ner", corpora / "fuzz.txt"], tmp_path, workers=workers)
        outs.add(engine)
    assert len(outs) == 1


@pytest.mark.slow
@pytest.mark.parametrize("profile", ["chat", "reference"])
def test_two_hundred_thousand_chat_lines(profile, tmp_path, monkeypatch):
    import corpus

    path = tmp_path / "chat.txt"
    path.write_text("\n".join(corpus.lines(200_000, kind="mixed", seed=0)) + "\n", encoding="utf-8")
    for call in (["ner"], ["codeswitch"], ["tokenize"], ["analyze"], ["detect-script"], ["normalize"],
                 ["ner", "--table", "entities"], ["codeswitch", "--table", "spans"]):
        assert_same(run_both([*call, "--profile", profile, path], tmp_path))
