"""Per-call cost of the chat profile against the reference profile, measured in the same run on the
same chat lines (bench/corpus.py): run_codeswitch and arabizi_to_arabic (goal: within 2x), and
normalize, through lisanet_tools._native with profile="chat" and profile="reference".
"""
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import corpus  # noqa: E402

from lisanet_tools import _native  # noqa: E402

LINES = 2000


def timed(function, lines):
    start = time.perf_counter()
    for line in lines:
        function(line)
    return (time.perf_counter() - start) / len(lines)


def report(name, function, lines, repeat=15):
    function(lines[0], profile="chat")  # the chat tables are touched before timing
    reference = chat = float("inf")
    for _ in range(repeat):  # interleaved, so that both see the same load on the machine
        reference = min(reference, timed(lambda line: function(line, profile="reference"), lines))
        chat = min(chat, timed(lambda line: function(line, profile="chat"), lines))
    print(f"{name:42} reference {reference * 1e6:8.2f} us   chat {chat * 1e6:8.2f} us   "
          f"ratio {chat / reference:.2f}x")


def main():
    corpora = {kind: corpus.lines(LINES, kind=kind, seed=seed)
               for seed, kind in enumerate(("arabizi", "mixed", "arabic"), start=1)}
    print(f"{LINES} lines per corpus; goal: chat within 2x of the reference for run_codeswitch "
          "and arabizi_to_arabic")
    for kind in ("arabizi", "mixed", "arabic"):
        report(f"run_codeswitch ({kind})", _native.run_codeswitch, corpora[kind])
    for kind in ("arabizi", "mixed"):
        report(f"arabizi_to_arabic ({kind})", _native.arabizi_to_arabic, corpora[kind])
        report(f"normalize ({kind})", _native.normalize, corpora[kind])


if __name__ == "__main__":
    main()
