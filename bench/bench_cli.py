"""The `lisanet` command against references measured in the same run.

1. One worker: the command on 200,000 chat lines (reading, JSON Lines writing included) against a
   bare Python loop that reads the same file and calls the same function, discarding the result.
   Both run as fresh processes, taking turns; the best of the rounds counts.
2. Two workers against one, same input.
3. RSS of the command (each of its processes) on a 500 MB input: growth from shortly after start
   to the peak, one worker and two. Linux only (reads /proc).
4. Dask: a LocalCluster of two single-threaded worker processes against one of one.

    .venv/bin/python bench/bench_cli.py            # everything (about 10 minutes on 2 cores)
    .venv/bin/python bench/bench_cli.py one two    # a selection: one, two, rss, dask
"""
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
FUNCTIONS = {"ner": "run_ner", "codeswitch": "run_codeswitch", "tokenize": "tokenize",
             "detect-script": "detect_script"}
BARE = """
import sys, lisanet
f = lisanet.{fn}
with open(sys.argv[1], encoding="utf-8") as lines:
    for line in lines:
        f(line.rstrip("\\n"))
"""


def _cpu():
    used = resource.getrusage(resource.RUSAGE_CHILDREN)  # the command and its workers
    return used.ru_utime + used.ru_stime


def best_of(commands, rounds, cpu=None):
    """Runs the commands in turn, `rounds` times; returns the best wall time of each, and puts
    the CPU seconds of its best round (all its processes) into `cpu`."""
    times = [[] for _ in commands]
    for _ in range(rounds):
        for k, argv in enumerate(commands):
            cpu_before, start = _cpu(), time.perf_counter()
            subprocess.run(argv, check=False, stdout=subprocess.DEVNULL)
            times[k].append((time.perf_counter() - start, _cpu() - cpu_before))
    best = [min(t) for t in times]
    if cpu is not None:
        cpu[:] = [c for _, c in best]
    return [w for w, _ in best]


def one_worker(path, out, n, rounds):
    print(f"1. one worker vs a bare loop, {n:,} lines (ratio = command time / loop time; goal <= 1.3)")
    for command, fn in FUNCTIONS.items():
        bare = [PY, "-c", BARE.format(fn=fn), path]
        cli = [*LISANET, command, path, "--workers", "1", "-q", "-o", out]
        t_bare, t_cli = best_of([bare, cli], rounds)
        print(f"   {command:14s} loop {t_bare:6.2f} s ({n / t_bare:9,.0f} lines/s)   command {t_cli:6.2f} s"
              f" ({n / t_cli:9,.0f} lines/s)   ratio {t_cli / t_bare:5.2f}")


def two_workers(path, out, n, rounds):
    print(f"2. two workers vs one, {n:,} lines (ratio = one-worker time / two-worker time; goal >= 1.8)")
    for command in ("ner", "codeswitch"):
        one = [*LISANET, command, path, "--workers", "1", "-q", "-o", out]
        two = [*LISANET, command, path, "--workers", "2", "-q", "-o", out]
        cpu = []
        t1, t2 = best_of([one, two], rounds, cpu)
        # On a shared machine the wall times say little; the CPU seconds say what the second
        # process costs (pickling, the parent's reading and writing): speed-up on idle cores is
        # at most 2 * cpu(one) / cpu(two).
        print(f"   {command:14s} one {t1:6.2f} s   two {t2:6.2f} s   speed-up {t1 / t2:5.2f}"
              f"   cpu one {cpu[0]:5.2f} s two {cpu[1]:5.2f} s")


def _rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def _children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(c) for c in f.read().split()]
    except OSError:
        return []


def rss(big, out, size):
    print(f"3. RSS growth on a {size / 1e6:,.0f} MB input (peak minus the first sample after 1 s; goal <= 50 MB)")
    for workers in (1, 2):
        proc = subprocess.Popen([*LISANET, "detect-script", big, "--workers", str(workers), "-q", "-o", out])
        first, peak = {}, {}
        start = time.perf_counter()
        while proc.poll() is None:
            time.sleep(0.2)
            if time.perf_counter() - start < 1.0:
                continue
            for pid in [proc.pid, *_children(proc.pid)]:
                kb = _rss_kb(pid)
                if kb is None:
                    continue
                first.setdefault(pid, kb)
                peak[pid] = max(peak.get(pid, 0), kb)
        elapsed = time.perf_counter() - start
        growth = {pid: (peak[pid] - first[pid]) / 1024 for pid in first}
        shown = ", ".join(f"{'main' if pid == proc.pid else 'worker'} {first[pid] / 1024:.0f}->{peak[pid] / 1024:.0f} MB"
                          for pid in first)
        print(f"   workers {workers}: {elapsed:6.1f} s   {shown}   largest growth {max(growth.values()):.1f} MB")


def dask(path, out, n, rounds):
    print(f"4. Dask LocalCluster, two worker processes vs one, {n:,} lines, ner (goal >= 1.7)")
    from distributed import LocalCluster

    times = {}
    for workers in (1, 2):
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None) as c:
            argv = [*LISANET, "ner", path, "--dask", c.scheduler_address, "-q", "-o", out]
            times[workers] = best_of([argv], rounds)[0]
    print(f"   one {times[1]:6.2f} s   two {times[2]:6.2f} s   speed-up {times[1] / times[2]:5.2f}")


def main():
    wanted = set(sys.argv[1:]) or {"one", "two", "rss", "dask"}
    n = 200_000
    rounds = int(os.environ.get("ROUNDS", "3"))
    print(f"lisanet command benchmarks (cores: {os.cpu_count()}, rounds: {rounds}; best time counts)")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "chat.txt")
        lines = corpus.lines(n, kind="mixed", seed=0)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        out = os.path.join(tmp, "out.jsonl")
        if "one" in wanted:
            one_worker(path, out, n, rounds)
        if "two" in wanted:
            two_workers(path, out, n, rounds)
        if "dask" in wanted:
            dask(path, out, n, rounds)
        if "rss" in wanted:
            big = os.path.join(tmp, "big.txt")
            block = ("\n".join(lines) + "\n").encode()
            size = 0
            with open(big, "wb") as f:
                while size < 500_000_000:
                    f.write(block)
                    size += len(block)
            rss(big, out, size)


if __name__ == "__main__":
    main()
