"""The command's outputs: never clobbered, put in place whole, continued after an interruption."""
import io
import json
import os
import threading

import pytest

from lisanet_tools import inputs
from lisanet_tools import run as run_module
from lisanet_tools.cli import main

REAL_PROCESS_CHUNK = run_module.process_chunk
TEXTS = ["wach nta mzyan? %d", "صيفط ليا الرقم ديال الحاج محمد %d", "ana f la gare 3la 10:30 %d"]


def lines(n, start=0):
    return "".join(TEXTS[i % 3] % i + "\n" for i in range(start, start + n))


@pytest.fixture
def small_chunks(monkeypatch):
    monkeypatch.setattr(inputs, "CHUNK_BYTES", 256)
    monkeypatch.setattr(inputs, "CSV_CHUNK_ROWS", 5)


@pytest.fixture
def corpus(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    for name, start in (("a.txt", 0), ("b.txt", 100), ("c.txt", 200)):
        (tmp_path / name).write_text(lines(40, start), encoding="utf-8")
    (tmp_path / "bad.txt").write_bytes(b"wach\n\xff\nsalam\n")
    return tmp_path


def cli(argv, capsys):
    # One worker: chunks run in this process, where a test can make one of them fail.
    code = main([str(a) for a in argv] + ["--workers", "1"])
    out, err = capsys.readouterr()
    return code, out, err


def interrupt_at(monkeypatch, seq, exception=KeyboardInterrupt):
    """Makes the run stop while chunk `seq` runs (-1: never); returns the sequence numbers of the
    chunks that run."""
    ran = []

    def process_chunk(task, chunk):
        ran.append(chunk.seq)
        if chunk.seq == seq:
            raise exception()
        return REAL_PROCESS_CHUNK(task, chunk)

    monkeypatch.setattr(run_module, "process_chunk", process_chunk)
    return ran


def listing(folder):
    return sorted(os.listdir(folder))


def test_a_run_that_ends_well_replaces_the_file_and_keeps_its_mode(corpus, capsys):
    out = corpus / "out.jsonl"
    out.write_text("an earlier run\n")
    os.chmod(out, 0o640)
    assert cli(["ner", "a.txt", "-o", out], capsys) == (0, "", "")
    assert len(out.read_text().splitlines()) == 40
    assert oct(out.stat().st_mode & 0o777) == "0o640"
    assert not (corpus / "out.jsonl.partial").exists() and not (corpus / "out.jsonl.partial.manifest").exists()


def test_a_strict_stop_leaves_the_previous_file_and_says_where_the_rest_is(corpus, capsys):
    out = corpus / "out.jsonl"
    out.write_text("an earlier run\n")
    code, stdout, err = cli(["detect-script", "bad.txt", "--strict", "-o", "out.jsonl"], capsys)
    assert (code, stdout) == (1, "")
    assert err == ("lisanet: bad.txt:2: invalid UTF-8 at byte 0 (stopped: --strict); "
                   "the output so far is in out.jsonl.partial\n")
    assert out.read_text() == "an earlier run\n"
    assert [json.loads(r)["text"] for r in (corpus / "out.jsonl.partial").read_text().splitlines()] == ["wach"]


@pytest.mark.parametrize(
    "argv, target",
    [
        (["ner", "a.txt", "b.txt"], "out.jsonl"),
        (["codeswitch", "a.txt", "b.txt", "--text"], "out.txt"),
        (["stats", "a.txt", "b.txt", "bad.txt", "--json"], "out.json"),
        (["ner", "a.txt", "b.txt", "c.txt"], "out/"),
    ],
    ids=["records", "text", "stats", "directory"],
)
@pytest.mark.parametrize("stop", [3, 11], ids=["early", "in the second input"])
def test_resume_continues_an_interrupted_run_without_running_its_chunks_again(
        argv, target, stop, corpus, small_chunks, monkeypatch, capsys):
    assert cli([*argv, "-o", "reference/" if target == "out/" else "reference"], capsys)[0] in (0, 1)
    expected = corpus / "reference"
    if target != "out/":
        (corpus / target).write_text("an earlier run\n")
    ran = interrupt_at(monkeypatch, stop)
    code, _, err = cli([*argv, "-o", target], capsys)
    where = {"out/": "the output so far is in out/*.partial",
             "out.json": "the counts so far are in out.json.partial.manifest"}.get(
        target, f"the output so far is in {target}.partial")
    assert (code, err) == (130, f"lisanet: interrupted; {where} (--resume continues the run)\n")
    if target != "out/":
        assert (corpus / target).read_text() == "an earlier run\n"
    ran = interrupt_at(monkeypatch, -1)
    code, _, err = cli([*argv, "-o", target, "--resume"], capsys)
    assert ran[0] == stop  # the chunks written before the interruption are not run again
    assert code == (1 if "bad.txt" in argv else 0) and "Traceback" not in err
    if target == "out/":
        assert listing(corpus / "out") == listing(expected)
        for name in listing(expected):
            assert (corpus / "out" / name).read_bytes() == (expected / name).read_bytes()
    else:
        assert (corpus / target).read_bytes() == expected.read_bytes()
        assert not (corpus / f"{target}.partial").exists() and not (corpus / f"{target}.partial.manifest").exists()


def test_resume_cuts_a_chunk_written_halfway_and_a_torn_manifest_line(corpus, small_chunks, monkeypatch, capsys):
    assert cli(["ner", "a.txt", "-o", "reference"], capsys)[0] == 0
    interrupt_at(monkeypatch, 4)
    assert cli(["ner", "a.txt", "-o", "out.jsonl"], capsys)[0] == 130
    # What a kill in the middle of writing leaves: half a chunk's records, half a manifest line.
    with open(corpus / "out.jsonl.partial", "ab") as f:
        f.write(b'{"file":"a.txt","line":99,"text":"wach')
    with open(corpus / "out.jsonl.partial.manifest", "ab") as f:
        f.write(b'{"seq": 4, "source": 0, "si')
    monkeypatch.setattr(run_module, "process_chunk", REAL_PROCESS_CHUNK)
    assert cli(["ner", "a.txt", "-o", "out.jsonl", "--resume"], capsys) == (0, "", "")
    assert (corpus / "out.jsonl").read_bytes() == (corpus / "reference").read_bytes()


def test_resume_after_the_writing_ended_puts_the_output_in_place(corpus, monkeypatch, capsys):
    # A kill between the last manifest line and the rename: nothing is left to run.
    real = os.replace
    monkeypatch.setattr(os, "replace", lambda *a: (_ for _ in ()).throw(KeyboardInterrupt()))
    assert cli(["ner", "a.txt", "bad.txt", "-o", "out.jsonl"], capsys)[0] == 130
    monkeypatch.setattr(os, "replace", real)
    ran = interrupt_at(monkeypatch, -1)
    code, _, err = cli(["ner", "a.txt", "bad.txt", "-o", "out.jsonl", "--resume"], capsys)
    assert ran == [] and code == 1
    assert err.startswith("lisanet: 1 of 43 items had errors")
    assert len((corpus / "out.jsonl").read_text().splitlines()) == 43


@pytest.mark.parametrize(
    "change, argv, message",
    [
        (lambda d: (d / "b.txt").write_text(lines(41, 100)), ["ner", "a.txt", "b.txt"],
         f"--resume: b.txt changed since the interrupted run (size {len(lines(40, 100).encode()):,} then, "
         f"{len(lines(41, 100).encode()):,} now); run without --resume to start over"),
        (lambda d: os.utime(d / "a.txt", ns=(1, 1)), ["ner", "a.txt", "b.txt"],
         "--resume: a.txt changed since the interrupted run (modified since); run without --resume to start over"),
        (None, ["ner", "a.txt"],
         "--resume: the inputs are not those of the interrupted run (a.txt, b.txt); run without --resume to start over"),
        (None, ["ner", "a.txt", "b.txt", "--labels", "PERSON"],
         '--resume: the interrupted run had other options (options: {"labels": null, "switches": [], "mode": null, '
         '"fields": null} then, {"labels": ["PERSON"], "switches": [], "mode": null, "fields": null} now); '
         "run without --resume to start over"),
        (None, ["ner", "a.txt", "b.txt", "--text"],
         '--resume: the interrupted run had other options (output: {"output": "Records"} then, {"output": "Lines", '
         '"text": "_entities"} now); run without --resume to start over'),
    ],
    ids=["input grew", "input touched", "other inputs", "other options", "other output"],
)
def test_resume_refuses_other_inputs_or_options(change, argv, message, corpus, small_chunks, monkeypatch, capsys):
    interrupt_at(monkeypatch, 3)
    assert cli(["ner", "a.txt", "b.txt", "-o", "out.jsonl"], capsys)[0] == 130
    monkeypatch.setattr(run_module, "process_chunk", REAL_PROCESS_CHUNK)
    if change:
        change(corpus)
    partial = (corpus / "out.jsonl.partial").read_bytes()
    assert cli([*argv, "-o", "out.jsonl", "--resume"], capsys) == (2, "", f"lisanet: {message}\n")
    assert (corpus / "out.jsonl.partial").read_bytes() == partial  # refused before writing anything


@pytest.mark.parametrize(
    "argv, message",
    [
        (["ner", "-", "-o", "out.jsonl"], "--resume cannot continue a run that reads stdin (-): stdin cannot be "
                                          "read again; give the input as a file"),
        (["ner", "a.txt"], "--resume needs -o FILE or -o DIR/: output to stdout or a device has no partial "
                           "file to continue"),
        (["ner", "a.txt", "-o", os.devnull], "--resume needs -o FILE or -o DIR/: output to stdout or a device "
                                             "has no partial file to continue"),
        (["render", "a.txt", "-o", "page.html"], "--resume: render writes its page in one go; run it again "
                                                 "without --resume"),
    ],
)
def test_resume_refuses_what_cannot_be_continued(argv, message, corpus, monkeypatch, capsys):
    monkeypatch.setattr("sys.stdin", io.TextIOWrapper(io.BytesIO(b"wach\n")))
    assert cli([*argv, "--resume", "-q"], capsys) == (2, "", f"lisanet: {message}\n")


def test_resume_with_nothing_to_continue_starts_from_the_beginning(corpus, capsys):
    code, _, err = cli(["ner", "a.txt", "-o", "out.jsonl", "--resume"], capsys)
    assert (code, err) == (0, "lisanet: warning: --resume: no partial output of an earlier run "
                              "(out.jsonl.partial); starting from the beginning\n")
    assert len((corpus / "out.jsonl").read_text().splitlines()) == 40


def test_a_new_run_over_a_partial_output_says_it_replaces_it(corpus, small_chunks, monkeypatch, capsys):
    interrupt_at(monkeypatch, 2)
    assert cli(["ner", "a.txt", "-o", "out.jsonl"], capsys)[0] == 130
    monkeypatch.setattr(run_module, "process_chunk", REAL_PROCESS_CHUNK)
    code, _, err = cli(["ner", "a.txt", "-o", "out.jsonl"], capsys)
    assert (code, err) == (0, "lisanet: warning: replacing the partial output of an earlier run "
                              "(out.jsonl.partial); --resume would continue it\n")


def test_special_files_are_written_directly(corpus, capsys):
    assert cli(["ner", "a.txt", "-o", os.devnull], capsys) == (0, "", "")
    fifo = corpus / "pipe"
    os.mkfifo(fifo)
    got = []
    reader = threading.Thread(target=lambda: got.append(open(fifo, "rb").read()))
    reader.start()
    assert cli(["detect-script", "a.txt", "-o", fifo], capsys) == (0, "", "")
    reader.join(30)
    assert len(got[0].splitlines()) == 40 and listing(corpus) == ["a.txt", "b.txt", "bad.txt", "c.txt", "pipe"]


def test_a_partial_file_that_is_a_link_is_refused(corpus, capsys):
    os.symlink(corpus / "a.txt", corpus / "out.jsonl.partial")
    code, _, err = cli(["ner", "b.txt", "-o", "out.jsonl"], capsys)
    assert (code, err) == (2, "lisanet: out.jsonl.partial: refusing to write through a symbolic link\n")
    assert (corpus / "a.txt").read_text() == lines(40)
