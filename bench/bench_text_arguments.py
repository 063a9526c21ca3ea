"""Cost of reading text arguments: fresh strings (each passed once, as a corpus job does) and the
same strings passed again, against a trivial built-in call measured in the same run.

    .venv/bin/python bench/bench_text_arguments.py [--lines N] [--rounds R] [--against SO]

Prints ns per call and the ratio to the reference len() for detect_script (whose cost is mostly
reading the argument), normalize_arabic and tokenize, on Arabic and Arabizi chat lines and on
2,000-character Arabic texts. With --against, another build of the extension (a path to its .so) is loaded beside the
installed one and timed in alternation with it, and the ratio installed/other is printed as well.
"""
import argparse
import gc
import importlib.machinery
import importlib.util
import time

import lisanet
from corpus import lines


def load_other(path):
    loader = importlib.machinery.ExtensionFileLoader("lisanet", path)
    spec = importlib.util.spec_from_file_location("lisanet", path, loader=loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def fresh_copies(texts, tag):
    # New str objects with the same content: nothing cached inside them by an earlier call.
    return [(t + tag)[:-1] for t in texts]


def per_call(function, texts):
    gc.disable()  # as timeit does: a collection inside one batch would swamp the difference
    start = time.perf_counter()
    for t in texts:
        function(t)
    elapsed = time.perf_counter() - start
    gc.enable()
    return elapsed / len(texts)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lines", type=int, default=5_000)
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--against", help="path of another build's .so to compare with")
    args = parser.parse_args()
    builds = {"installed": lisanet}
    if args.against:
        builds["other"] = load_other(args.against)
    corpora = {
        "arabic lines": lines(args.lines, kind="arabic", seed=1),
        "arabizi lines": lines(args.lines, kind="arabizi", seed=1),
        "2000-char texts": ["\n".join(lines(40, kind="arabic", seed=i))[:2000]
                            for i in range(max(args.lines // 50, 20))],
    }
    for corpus_name, texts in corpora.items():
        for name in ("detect_script", "normalize_arabic", "tokenize"):
            best = {}
            for r in range(args.rounds):
                for build, module in builds.items():
                    function = getattr(module, name)
                    batch = fresh_copies(texts, str(r % 10))
                    times = {"len": per_call(len, batch), "fresh": per_call(function, batch),
                             "repeated": per_call(function, batch)}  # the same objects again
                    for kind, t in times.items():
                        key = (build, kind)
                        best[key] = min(best.get(key, t), t)
            for build in builds:
                ref = best[(build, "len")]
                f, rep = best[(build, "fresh")], best[(build, "repeated")]
                print(f"{name:17} {corpus_name:16} {build:9} len(): {ref * 1e9:5.1f} ns | "
                      f"fresh {f * 1e9:8.1f} ns ({f / ref:6.1f}x) | "
                      f"repeated {rep * 1e9:8.1f} ns ({rep / ref:6.1f}x)")
            if args.against:
                print(f"{'':17} {corpus_name:16} installed/other: fresh "
                      f"{best[('installed', 'fresh')] / best[('other', 'fresh')]:.2f}, repeated "
                      f"{best[('installed', 'repeated')] / best[('other', 'repeated')]:.2f}")


if __name__ == "__main__":
    main()
