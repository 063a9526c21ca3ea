"""run_ner in the chat profile: cost per line, as a ratio to the reference profile measured in the
same run, on the built-in sample corpus and on generated chat lines (bench/corpus.py).

    .venv/bin/python bench/bench_chat_ner.py [LINES]

Both profiles run through lisanet_tools._native, so the ratio is the cost of the chat rules and
tokens alone (the chat gazetteer, the context rules, the chat tokenizer), not of the module's call
frame; lisanet.run_ner is printed beside them as the contract's own figure.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import corpus  # noqa: E402
import lisanet  # noqa: E402
import lisanet_tools  # noqa: E402
from lisanet_tools.cli import SAMPLE  # noqa: E402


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


def measure(name, lines):
    chat, reference, module = best_times([
        lambda line: lisanet_tools.run_ner(line),
        lambda line: lisanet_tools.run_ner(line, profile="reference"),
        lambda line: lisanet.run_ner(line),
    ], lines)
    per = 1e6 / len(lines)
    print(f"{name:28s} {len(lines):5d} lines   chat {chat * per:6.2f} us/line   reference "
          f"{reference * per:6.2f} us/line   lisanet {module * per:6.2f} us/line   "
          f"chat/reference {chat / reference:.2f}x")


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    lisanet_tools.run_ner("سيدي محمد ف فاس")  # first calls outside the timing
    lisanet_tools.run_ner("سيدي محمد ف فاس", profile="reference")
    lisanet.run_ner("سيدي محمد ف فاس")
    with open(SAMPLE, encoding="utf-8") as f:
        sample = [line.rstrip("\n") for line in f if line.strip()]
    measure("sample corpus", sample)
    for kind in ("mixed", "arabic", "arabizi"):
        measure(f"chat corpus, {kind}", corpus.lines(n, kind=kind, seed=0))


if __name__ == "__main__":
    main()
