"""Cold start: a fresh interpreter that imports lisanet and makes its first lookup, and one that
makes its first run_ner, against `python -c pass`, all in alternating fresh processes of one run.

    python bench/bench_cold_start.py                  # the installed lisanet
    python bench/bench_cold_start.py DIR [DIR ...]    # builds whose folder holds lisanet*.so,
                                                      # measured side by side (e.g. before/after)

The knowledge is constant data compiled into the extension, so the first call should cost no
more than a later one: the goal is at most 1.10x `python -c pass` for both.
"""
import os
import statistics
import subprocess
import sys
import time

ROUNDS = int(os.environ.get("LISANET_COLD_ROUNDS", "40"))
STEPS = {
    "python -c pass": "pass",
    "import lisanet": "import lisanet",
    "import + first lookup": "import lisanet; lisanet.lookup('آش')",
    "import + first run_ner": "import lisanet; lisanet.run_ner('سيدي محمد ف فاس')",
}


def seconds(code, env):
    start = time.perf_counter()
    subprocess.run([sys.executable, "-c", code], check=True, env=env)
    return time.perf_counter() - start


def main(dirs):
    builds = {d: dict(os.environ, PYTHONPATH=os.path.abspath(d)) for d in dirs} or {"installed": None}
    runs = [(build, name) for build in builds for name in STEPS if build == next(iter(builds))
            or name != "python -c pass"]
    samples = {run: [] for run in runs}
    for build, env in builds.items():  # a failing build should fail before the timing starts
        subprocess.run([sys.executable, "-c", STEPS["import + first run_ner"]], check=True, env=env)
    for _ in range(ROUNDS):  # interleaved, so that drift on a shared machine hits every step alike
        for build, name in runs:
            samples[(build, name)].append(seconds(STEPS[name], builds[build]))
    base = statistics.median(samples[(next(iter(builds)), "python -c pass")])
    print(f"cold start, median of {ROUNDS} fresh processes each (python -c pass: {base * 1e3:.1f} ms)")
    for (build, name), times in samples.items():
        if name == "python -c pass":
            continue
        t = statistics.median(times)
        goal = "" if name == "import lisanet" else " (goal <= 1.10x)"
        print(f"  {build}: {name}: {t * 1e3:.1f} ms, ratio {t / base:.3f}x{goal}")


if __name__ == "__main__":
    main(sys.argv[1:])
