"""Cost of the master lexicon: its first-use build against interpreter start-up, and one lookup
against json.loads of that lookup's own result, all measured in the same run.

The json reference is serialized with ensure_ascii=False: raw UTF-8 text is the cheaper (stricter)
reference, since \\u escapes would make json.loads slower.
"""
import json
import statistics
import subprocess
import sys
import time
import timeit

import lisanet

FRESH_RUNS = 25
WORDS = {
    "hit": "آش",  # two readings, found directly
    "stripped hit": "بالطوموبيل",  # prefix removed, two readings
    "two-operation hit": "وفلوسهم",  # found in the second phase
    "miss": "وبالمكتابهم",  # every candidate of both phases probed, nothing found
    "latin miss": "hello",
}


def fresh_process_seconds(code):
    start = time.perf_counter()
    subprocess.run([sys.executable, "-c", code], check=True)
    return time.perf_counter() - start


def first_use():
    steps = {
        "python -c pass": "pass",
        "import lisanet": "import lisanet",
        "import + first lookup": "import lisanet; lisanet.lookup('آش')",
    }
    samples = {name: [] for name in steps}
    for _ in range(FRESH_RUNS):  # interleaved, so that drift hits every step alike
        for name, code in steps.items():
            samples[name].append(fresh_process_seconds(code))
    median = {name: statistics.median(times) for name, times in samples.items()}
    base = median["python -c pass"]
    print(f"first use (median of {FRESH_RUNS} fresh processes):")
    for name, t in median.items():
        print(f"  {name}: {t * 1e3:.1f} ms, ratio {t / base:.3f}x")
    added = median["import + first lookup"] - base
    build = median["import + first lookup"] - median["import lisanet"]
    print(f"  first use adds {added / base:.1%} to start-up (goal < 25%); "
          f"the lexicon build alone {build * 1e3:.1f} ms = {build / base:.1%}")


def best(stmt, number=50_000, repeat=7):
    return min(timeit.repeat(stmt, number=number, repeat=repeat)) / number


def steady():
    print("steady lookup against json.loads of its own result:")
    for kind, word in WORDS.items():
        result = lisanet.lookup(word)
        text = json.dumps(result, ensure_ascii=False)
        reference = best(lambda: json.loads(text))
        t = best(lambda: lisanet.lookup(word))
        print(f"  {kind} ({word}, confidence {result['confidence']}): {t * 1e9:.0f} ns/call, "
              f"json.loads {reference * 1e9:.0f} ns, "
              f"ratio {t / reference:.2f}x (goal < 1)")


def main():
    try:
        lisanet.lookup("")
    except BaseException as error:  # FatalInternalError derives from BaseException
        sys.exit(f"no master lexicon in this build: {error}")
    first_use()
    steady()


if __name__ == "__main__":
    main()
