"""Fault injection: runs of the command killed with SIGKILL at random points and continued with
--resume, a full disk, a closed pipe. Nothing is lost or written twice, and the previous output
is never damaged.

The suite runs a short form. The long form, with more kill points per case:

    LISANET_KILL_ROUNDS=10 .venv/bin/python -m pytest -s tests/python/test_fault_injection.py

Each round kills a fresh run, then kills the --resume run that follows it, then lets a last
--resume finish: two kill points per round.
"""
import gzip
import json
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import time

import pytest

pytestmark = [pytest.mark.slow, pytest.mark.skipif(os.name != "posix", reason="SIGKILL and /dev/full")]

ROUNDS = int(os.environ.get("LISANET_KILL_ROUNDS", "1"))
TEXTS = ["wach nta mzyan? %d", "صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء %d", "ana f la gare 3la 10:30 %d"]
PREVIOUS = b"the output of an earlier run\n"

# The command in a fresh process, in chunks of a few kilobytes, so that a short run has many.
SMALL_CHUNKS = ("import sys; from lisanet_tools import inputs; inputs.CHUNK_BYTES = int(sys.argv[1]); "
                "from lisanet_tools.cli import main; sys.exit(main(sys.argv[2:]))")


def command(*argv, chunk_bytes=4096):
    return [sys.executable, "-c", SMALL_CHUNKS, str(chunk_bytes), *argv]


def lines(n, start=0):
    return "".join(TEXTS[i % 3] % i + "\n" for i in range(start, start + n)).encode()


@pytest.fixture(scope="module")
def corpus(tmp_path_factory):
    folder = tmp_path_factory.mktemp("corpus")
    (folder / "a.txt").write_bytes(lines(3000))
    (folder / "b.txt.gz").write_bytes(gzip.compress(lines(3000, 3000)))
    return folder


def output_of(target):
    """The output's bytes: a file's, or a directory's output files' (not the partial ones)."""
    if os.path.isdir(target):
        return {name: open(os.path.join(target, name), "rb").read() for name in sorted(os.listdir(target))
                if "partial" not in name}
    return open(target, "rb").read() if os.path.exists(target) else None


def killed_at(argv, cwd, delay):
    """Runs the command and kills it and its workers with SIGKILL after `delay` seconds; returns
    True when it was still running then."""
    proc = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        proc.wait(delay)
        return False
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        return True
    finally:
        proc.stderr.close()


FIGURES = {"runs": 0, "kill points": 0, "killed while running": 0, "equal outputs": 0, "rounds": 0}


@pytest.mark.parametrize("workers", ["1", "2"])
@pytest.mark.parametrize("target", ["out.jsonl", "out/"])
def test_sigkill_at_random_points_then_resume_gives_the_uninterrupted_output(workers, target, corpus, tmp_path):
    for name in ("a.txt", "b.txt.gz"):
        shutil.copy(corpus / name, tmp_path / name)
    argv = command("ner", "a.txt", "b.txt.gz", "--workers", workers, "-q", "-o", target)
    reference_argv = [*argv[:-1], "reference" + ("/" if target.endswith("/") else "")]
    start = time.monotonic()
    assert subprocess.run(reference_argv, cwd=tmp_path, timeout=300).returncode == 0
    duration = time.monotonic() - start
    expected = output_of(tmp_path / reference_argv[-1])
    records = expected.values() if isinstance(expected, dict) else [expected]
    assert sum(len(r.splitlines()) for r in records) == 6000
    rng = random.Random(f"{workers}{target}")
    out = tmp_path / target.rstrip("/")
    for _ in range(ROUNDS):
        # The previous output: a file, or one file of the directory's.
        if target.endswith("/"):
            shutil.rmtree(out, ignore_errors=True)
            out.mkdir()
            (out / "a.jsonl").write_bytes(PREVIOUS)
            previous = {"a.jsonl": PREVIOUS}
        else:
            out.write_bytes(PREVIOUS)
            previous = PREVIOUS
        for resume in ([], ["--resume"]):
            # Anywhere from start-up to a little after the time a whole run takes.
            ran = killed_at(argv + resume, tmp_path, rng.uniform(0.0, duration * 1.1))
            FIGURES["runs"] += 1
            FIGURES["kill points"] += 1
            FIGURES["killed while running"] += ran
            now = output_of(out)
            assert now in (previous, expected), "a killed run damaged the previous output"
        done = subprocess.run(argv + ["--resume"], cwd=tmp_path, capture_output=True, timeout=300)
        FIGURES["runs"] += 1
        FIGURES["rounds"] += 1
        assert done.returncode == 0, done.stderr.decode()
        assert output_of(out) == expected
        FIGURES["equal outputs"] += 1
        assert not [n for n in os.listdir(tmp_path) if "partial" in n]
        if target.endswith("/"):
            assert not [n for n in os.listdir(out) if "partial" in n]


def test_zz_report_the_figures():
    # Printed with -s: the figures of the kill-and-resume runs above.
    print(f"\nkill and resume: {FIGURES}")


@pytest.mark.parametrize("workers", ["1", "2"])
def test_sigterm_ends_the_run_as_ctrl_c_does_and_resume_finishes_it(workers, corpus, tmp_path):
    argv = command("ner", str(corpus / "a.txt"), str(corpus / "b.txt.gz"), "--workers", workers, "-o", "out.jsonl")
    assert subprocess.run([*argv[:-1], "reference"], cwd=tmp_path, timeout=300).returncode == 0
    proc = subprocess.Popen(argv, cwd=tmp_path, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    manifest = tmp_path / "out.jsonl.partial.manifest"
    deadline = time.monotonic() + 120
    while not (manifest.exists() and manifest.read_bytes().count(b"\n") >= 3) and proc.poll() is None:
        assert time.monotonic() < deadline
        time.sleep(0.01)
    proc.terminate()
    assert proc.wait(120) == 143
    assert proc.stderr.read().decode() == ("lisanet: terminated; the output so far is in out.jsonl.partial "
                                           "(--resume continues the run)\n")
    done = subprocess.run(argv + ["--resume"], cwd=tmp_path, capture_output=True, timeout=300)
    assert (done.returncode, done.stderr) == (0, b"")
    assert (tmp_path / "out.jsonl").read_bytes() == (tmp_path / "reference").read_bytes()


def plain_command(*argv):
    exe = shutil.which("lisanet", path=os.path.dirname(sys.executable))
    assert exe, "the lisanet console script is installed beside the interpreter"
    return [exe, *argv]


def test_a_full_disk_is_one_line_and_exit_1(corpus):
    for argv, target in ((["-o", "/dev/full"], "/dev/full"), ([], "stdout")):
        with open("/dev/full", "wb") as full:
            done = subprocess.run(plain_command("ner", str(corpus / "a.txt"), *argv), stdout=full,
                                  stderr=subprocess.PIPE, timeout=120)
        assert (done.returncode, done.stderr.decode()) == (1, f"lisanet: cannot write {target}: No space left on device\n")


def test_a_file_that_cannot_grow_keeps_the_previous_output_and_the_partial_one(corpus, tmp_path):
    out = tmp_path / "out.jsonl"
    out.write_bytes(PREVIOUS)
    limit = 100_000  # bytes: the file may not grow beyond (EFBIG), as on a disk that fills up
    argv = command("ner", str(corpus / "a.txt"), "--workers", "1", "-o", "out.jsonl")
    done = subprocess.run(argv, cwd=tmp_path, capture_output=True, timeout=120,
                          preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)))
    assert done.returncode == 1
    assert done.stderr.decode() == ("lisanet: cannot write out.jsonl: File too large; the output so far is in "
                                    "out.jsonl.partial (--resume continues the run)\n")
    assert out.read_bytes() == PREVIOUS
    # Once there is room, the run goes on from there.
    done = subprocess.run(argv + ["--resume"], cwd=tmp_path, capture_output=True, timeout=120)
    assert (done.returncode, done.stderr) == (0, b"")
    assert [json.loads(r)["line"] for r in out.read_bytes().splitlines()] == list(range(1, 3001))


@pytest.mark.parametrize("workers", ["1", "2"])
def test_a_closed_pipe_ends_quietly(workers, tmp_path):
    # Far more output than a pipe holds, written chunk by chunk: the reader leaves in the middle.
    (tmp_path / "many.txt").write_bytes(lines(30000))
    proc = subprocess.Popen(command("ner", str(tmp_path / "many.txt"), "--workers", workers),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert json.loads(proc.stdout.readline())["line"] == 1
    proc.stdout.close()  # as `| head -1` does
    assert proc.wait(120) == 1
    assert proc.stderr.read() == b""
