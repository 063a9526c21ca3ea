"""The `lisanet` command against references measured in the same run, one section per goal.

1. one:   one engine thread against a bare Python loop that reads the same file and calls the same
          function in the same profile, discarding the result (--profile reference against
          lisanet.F, the chat default against lisanet_tools.F); reading and writing included.
          Ratio = loop time / command time (goal >= 2; detect-script >= 1).
2. two:   two threads against one: speed-up (goal >= 1.85) and the CPU time of the whole command
          with two threads against one (goal <= 1.1).
3. dask:  a LocalCluster of two single-threaded workers against one (goal >= 1.8), and the output
          against the local run's, byte for byte.
4. table: `ner --table entities -o x.parquet` against `ner -o x.jsonl` (goal <= 1.2).
5. rss:   growth of the command's RSS on a 500 MB input, one thread and two (goal <= 50 MB).
6. cost:  what the engine adds per line (splitting, checking, writing JSON) to the core's own
          time, in this process: the engine writing records against the engine discarding them.

Commands and loops run as fresh processes, taking turns; the best of the rounds counts.

    .venv/bin/python bench/bench_cli.py              # everything (about 15 minutes on 2 cores)
    .venv/bin/python bench/bench_cli.py one cost     # a selection
    ROUNDS=5 .venv/bin/python bench/bench_cli.py two
    RSS_MB=200 .venv/bin/python bench/bench_cli.py rss   # a smaller input for section 5
"""
import filecmp
import os
import resource
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import corpus  # noqa: E402

PY = sys.executable
LISANET = [PY, "-m", "lisanet_tools"]
FUNCTIONS = {"ner": "run_ner", "codeswitch": "run_codeswitch", "analyze": "analyze", "tokenize": "tokenize",
             "detect-script": "detect_script"}
GOAL_ONE = {"detect-script": 1.0}
MODULES = {"reference": "lisanet", "chat": "lisanet_tools"}
BARE = """
import sys, {module}
f = {module}.{fn}
with open(sys.argv[1], encoding="utf-8") as lines:
    for line in lines:
        f(line.rstrip("\\n"))
"""


def _cpu():
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


def best_of(commands, rounds):
    """Runs the commands in turn, `rounds` times; returns (wall, cpu) of each one's best round."""
    times = [[] for _ in commands]
    for _ in range(rounds):
        for k, argv in enumerate(commands):
            cpu_before, start = _cpu(), time.perf_counter()
            subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
            times[k].append((time.perf_counter() - start, _cpu() - cpu_before))
    return [min(t) for t in times]


def one_thread(path, out, n, rounds):
    print(f"1. one thread vs a bare loop, {n:,} lines (ratio = loop time / command time; goal >= 2, "
          f"detect-script >= 1)")
    for profile, module in MODULES.items():
        for command, fn in FUNCTIONS.items():
            bare = [PY, "-c", BARE.format(module=module, fn=fn), path]
            cli = [*LISANET, command, path, "--profile", profile, "--workers", "1", "-q", "-o", out]
            (t_bare, c_bare), (t_cli, c_cli) = best_of([bare, cli], rounds)
            goal = GOAL_ONE.get(command, 2.0)
            # The CPU-time ratio says the same where the cores are shared with other work.
            print(f"   {profile:9s} {command:14s} loop {n / t_bare:9,.0f} lines/s   command {n / t_cli:9,.0f} lines/s"
                  f"   ratio {t_bare / t_cli:5.2f} {'ok' if t_bare / t_cli >= goal else 'below goal'}"
                  f"   CPU ratio {c_bare / c_cli:5.2f}")


def two_threads(path, out, n, rounds):
    print(f"2. two threads vs one, {n:,} lines (speed-up goal >= 1.85; CPU two/one goal <= 1.1)")
    for command in ("ner", "codeswitch", "analyze", "tokenize"):
        one = [*LISANET, command, path, "--workers", "1", "-q", "-o", out]
        two = [*LISANET, command, path, "--workers", "2", "-q", "-o", out]
        (t1, c1), (t2, c2) = best_of([one, two], rounds)
        print(f"   {command:14s} one {t1:6.2f} s   two {t2:6.2f} s   speed-up {t1 / t2:5.2f}"
              f"   cpu one {c1:5.2f} s two {c2:5.2f} s   cpu two/one {c2 / c1:5.2f}")


def dask(path, out, n, rounds):
    print(f"3. Dask LocalCluster, two single-threaded workers vs one, {n:,} lines, ner (goal >= 1.8)")
    from distributed import LocalCluster

    local = out + ".local"
    subprocess.run([*LISANET, "ner", path, "--workers", "1", "-q", "-o", local], check=True)
    times = {}
    for workers in (1, 2):
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None) as c:
            argv = [*LISANET, "ner", path, "--dask", c.scheduler_address, "-q", "-o", out]
            times[workers] = best_of([argv], rounds)[0][0]
            same = filecmp.cmp(out, local, shallow=False)
    print(f"   one {times[1]:6.2f} s   two {times[2]:6.2f} s   speed-up {times[1] / times[2]:5.2f}"
          f"   output {'identical to' if same else 'DIFFERS from'} the local run")


def table(path, out, n, rounds):
    print(f"4. ner --table entities -o x.parquet vs ner -o x.jsonl, {n:,} lines, one thread (goal <= 1.2)")
    parquet = out + ".parquet"
    records = [*LISANET, "ner", path, "--workers", "1", "-q", "-o", out]
    entities = [*LISANET, "ner", path, "--workers", "1", "-q", "--table", "entities", "-o", parquet]
    (t_json, _), (t_parquet, _) = best_of([records, entities], rounds)
    print(f"   JSON Lines {t_json:6.2f} s ({os.path.getsize(out) / 1e6:,.0f} MB)   Parquet entities {t_parquet:6.2f} s "
          f"({os.path.getsize(parquet) / 1e6:,.1f} MB)   ratio {t_parquet / t_json:5.2f}")


def _rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def rss(big, out, size):
    print(f"5. RSS growth on a {size / 1e6:,.0f} MB input (peak minus the first sample after 1 s; goal <= 50 MB)")
    for threads in (1, 2):
        proc = subprocess.Popen([*LISANET, "detect-script", big, "--workers", str(threads), "-q", "-o", out])
        first = peak = None
        start = time.perf_counter()
        while proc.poll() is None:
            time.sleep(0.2)
            if time.perf_counter() - start < 1.0:
                continue
            kb = _rss_kb(proc.pid)
            if kb is not None:
                first = first or kb
                peak = max(peak or 0, kb)
        elapsed = time.perf_counter() - start
        print(f"   threads {threads}: {elapsed:6.1f} s   {first / 1024:.0f} -> {peak / 1024:.0f} MB   "
              f"growth {(peak - first) / 1024:.1f} MB")


def cost(path, n):
    print(f"6. what the engine adds per line to the core's own time, {n:,} lines, one thread, in this process")
    from lisanet_tools import _native

    with open(path, "rb") as f:
        blob = f.read()
    chunks = []
    at = 0
    while at < len(blob):
        cut = blob.rfind(b"\n", at, at + (1 << 19))
        cut = len(blob) if cut <= at else cut
        chunks.append(blob[at:cut])
        at = cut + 1
    for fn in FUNCTIONS.values():
        best = {}
        for _ in range(3):
            for form in ("discard", "records"):
                engine = _native.Engine(fn, threads=1, form=form)
                start = time.process_time()
                for chunk in chunks:
                    engine.lines(chunk, file="chat.txt")
                best[form] = min(best.get(form, 1e9), time.process_time() - start)
        core, whole = best["discard"] / n * 1e6, best["records"] / n * 1e6
        print(f"   {fn:14s} core {core:6.2f} us/line   engine {whole - core:5.2f} us/line more "
              f"({100 * (whole - core) / core:4.0f}% of the core)")


def main():
    wanted = set(sys.argv[1:]) or {"one", "two", "dask", "table", "rss", "cost"}
    n = 200_000
    rounds = int(os.environ.get("ROUNDS", "3"))
    print(f"lisanet command benchmarks (cores: {os.cpu_count()}, rounds: {rounds}; best time counts; "
          f"load average {os.getloadavg()[0]:.2f})")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "chat.txt")
        lines = corpus.lines(n, kind="mixed", seed=0)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        out = os.path.join(tmp, "out.jsonl")
        if "one" in wanted:
            one_thread(path, out, n, rounds)
        if "two" in wanted:
            two_threads(path, out, n, rounds)
        if "dask" in wanted:
            dask(path, out, n, rounds)
        if "table" in wanted:
            table(path, out, n, rounds)
        if "cost" in wanted:
            cost(path, n)
        if "rss" in wanted:
            big = os.path.join(tmp, "big.txt")
            block = ("\n".join(lines) + "\n").encode()
            size = 0
            with open(big, "wb") as f:
                while size < int(os.environ.get("RSS_MB", "500")) * 1_000_000:
                    f.write(block)
                    size += len(block)
            rss(big, out, size)
    print(f"load average at the end {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
