"""run_ner: cost per chat line, as a ratio to json.loads of the identical result.

json.loads of the result's JSON text builds the same dicts, lists, strings, ints and floats that
run_ner returns, so it is the floor for building the result alone; run_ner also tokenizes, looks
every token up, tags it and runs the eight stages. Lines come from bench/corpus.py.
"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import corpus  # noqa: E402
import lisanet  # noqa: E402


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


def measure(name, lines, **kwargs):
    results = [lisanet.run_ner(line, **kwargs) for line in lines]
    texts = [json.dumps(r, ensure_ascii=False) for r in results]
    assert [json.loads(t) for t in texts] == results
    pairs = list(zip(lines, texts))
    ner, ref = best_times([lambda p: lisanet.run_ner(p[0], **kwargs), lambda p: json.loads(p[1])],
                          pairs)
    n_entities = sum(len(r["entities"]) for r in results)
    n_tokens = sum(len(r["tokens"]) for r in results)
    print(f"{name:34s} {len(lines):5d} lines {n_tokens:6d} tokens {n_entities:5d} entities   "
          f"run_ner {ner / len(lines) * 1e6:6.2f} us/line   json.loads {ref / len(lines) * 1e6:6.2f}"
          f" us/line   ratio {ner / ref:.2f}x")


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    lisanet.run_ner("سيدي محمد ف فاس")  # build the lexicon, word lists and gazetteers first
    for kind in ("mixed", "arabic", "arabizi"):
        measure(f"chat corpus, {kind}", corpus.lines(n, kind=kind, seed=0))
    mixed = corpus.lines(n, kind="mixed", seed=0)
    measure("chat corpus, mixed, labels=[PERSON]", mixed, labels=["PERSON"])
    measure("chat corpus, mixed, triggers off", mixed, config={"disable_ner_triggers": True})


if __name__ == "__main__":
    main()
