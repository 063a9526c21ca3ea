"""Cost of reading text arguments: fresh strings (each passed once, as a corpus job does) and the
same strings passed again, against a trivial built-in call measured in the same run.

    .venv/bin/python bench/bench_text_arguments.py [--lines N] [--rounds R]

Prints ns per call and the ratio to the reference for detect_script (whose cost is mostly reading
the argument), normalize_arabic and tokenize, on Arabic chat lines and on 2,000-character texts.
"""
import argparse
import time

import lisanet
from corpus import lines


def fresh_copies(texts, tag):
    # New str objects with the same content: no UTF-8 copy cached by an earlier call.
    return [(t + tag)[:-1] for t in texts]


def per_call(function, texts):
    start = time.perf_counter()
    for t in texts:
        function(t)
    return (time.perf_counter() - start) / len(texts)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lines", type=int, default=20_000)
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()
    corpora = {
        "arabic lines": lines(args.lines, kind="arabic", seed=1),
        "2000-char texts": ["\n".join(lines(40, kind="arabic", seed=i))[:2000]
                            for i in range(args.lines // 50)],
    }
    for corpus_name, texts in corpora.items():
        for function in (lisanet.detect_script, lisanet.normalize_arabic, lisanet.tokenize):
            fresh, repeated, floor = [], [], []
            function(texts[0])
            for r in range(args.rounds):
                batch = fresh_copies(texts, str(r % 10))
                floor.append(per_call(len, batch))
                fresh.append(per_call(function, batch))
                repeated.append(per_call(function, batch))  # the same objects a second time
            ref = min(floor)
            f, rep = min(fresh), min(repeated)
            print(f"{function.__name__:17} {corpus_name:16} reference len(): {ref * 1e9:6.1f} ns | "
                  f"fresh {f * 1e9:8.1f} ns ({f / ref:6.1f}x) | "
                  f"repeated {rep * 1e9:8.1f} ns ({rep / ref:6.1f}x)")


if __name__ == "__main__":
    main()
