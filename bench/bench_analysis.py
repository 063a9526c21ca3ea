"""Per-line cost of analyze (full, compact, filtered) and run_codeswitch on the chat corpus, as a
ratio to json.loads of the same call's result (the cost of merely materializing the same Python
objects), measured in the same run.
"""
import json
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import corpus  # noqa: E402

import lisanet  # noqa: E402

LINES = 2000


def per_line(function, lines, repeat=5):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        for line in lines:
            function(line)
        best = min(best, time.perf_counter() - start)
    return best / len(lines)


def report(name, call, lines):
    documents = [json.dumps(call(line), ensure_ascii=False) for line in lines]
    ours = per_line(call, lines)
    floor = per_line(json.loads, documents)
    print(f"{name:34} {ours * 1e6:8.2f} us/line   json.loads {floor * 1e6:8.2f} us/line   ratio {ours / floor:.2f}x")


def main():
    lisanet.lookup("")  # build the lexicon before timing
    mixed = corpus.lines(LINES, kind="mixed", seed=1)
    arabic = corpus.lines(LINES, kind="arabic", seed=2)
    arabizi = corpus.lines(LINES, kind="arabizi", seed=3)
    print(f"{LINES} lines per corpus; goal: full analyze and Arabic-script run_codeswitch at or below 1.0x, "
          "Arabizi run_codeswitch within 2x")
    report("analyze full (mixed)", lisanet.analyze, mixed)
    report("analyze compact (mixed)", lambda p: lisanet.analyze(p, mode="compact"), mixed)
    report("analyze fields=[token, lang] (mixed)", lambda p: lisanet.analyze(p, fields=["token", "lang"]), mixed)
    report("run_codeswitch (arabic script)", lisanet.run_codeswitch, arabic)
    report("run_codeswitch (arabizi)", lisanet.run_codeswitch, arabizi)


if __name__ == "__main__":
    main()
