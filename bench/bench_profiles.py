"""The chat profile's cost per call, as a ratio to the reference profile timed in the same run.

    python bench/bench_profiles.py                       # every function the chat rules change
    python bench/bench_profiles.py run_ner run_codeswitch   # some of them

Goals: run_ner within 1.5x of the reference, run_codeswitch and arabizi_to_arabic within 2x.

Both profiles run through lisanet_tools with the same lines (bench/corpus.py, mixed chat: Arabic
script with emoji and elongated letters, Arabizi, switched lines, addresses), so the ratio is the
cost of the chat rules alone. A ratio per script kind shows where the cost goes.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import corpus  # noqa: E402
import lisanet_tools  # noqa: E402

DEFAULT = ["tokenize", "normalize_arabic", "normalize", "arabizi_to_arabic", "run_codeswitch", "run_ner"]


def best_times(fns, items, rounds=15):
    """The best time of each function over the items; the functions take turns in every round so
    that a busy machine slows them alike."""
    best = [float("inf")] * len(fns)
    for _ in range(rounds):
        for k, fn in enumerate(fns):
            start = time.perf_counter()
            for item in items:
                fn(item)
            best[k] = min(best[k], time.perf_counter() - start)
    return best


def main(argv):
    names = argv or DEFAULT
    kinds = {kind: corpus.lines(2000, kind=kind, seed=7) for kind in ("mixed", "arabic", "arabizi")}
    print(f"{'function':20s} {'lines':8s} {'reference':>12s} {'chat':>12s} {'chat/ref':>9s}")
    for name in names:
        fn = getattr(lisanet_tools, name)
        for kind, lines in kinds.items():
            chat, ref = best_times([lambda t: fn(t, profile="chat"), lambda t: fn(t, profile="reference")],
                                   lines)
            print(f"{name:20s} {kind:8s} {ref / len(lines) * 1e6:9.2f} us {chat / len(lines) * 1e6:9.2f} us"
                  f" {chat / ref:8.2f}x")


if __name__ == "__main__":
    main(sys.argv[1:])
