"""tokenize: throughput on chat text, and the same per-MB cost on adversarial text.

1. Realistic mixed Darija / Arabizi / French chat (bench/corpus.py), as a ratio to
   re.findall(r"\\w+|[^\\w\\s]", text) on the same text. The regex returns bare strings where tokenize
   returns a dict with offsets per token, so it is a floor, not a peer.
2. Time per MB of text made to trip the look-ahead scanners into rescanning (runs the phone
   scanner accepts, "@" without a dot, megabyte addresses, words with no separator), each as a
   ratio to the ordinary chat text in the same run. A scanner that rescans shows up here as a
   ratio that grows with the size; run with a size argument (in MB) to see that it does not:
       python bench/bench_tokenize.py 4
       python bench/bench_tokenize.py 4 chat     # the chat profile, with its own traps too
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import corpus  # noqa: E402
import lisanet  # noqa: E402
import lisanet_tools  # noqa: E402

WORDS = re.compile(r"\w+|[^\w\s]")


def fill(unit, size):
    """unit repeated to about size bytes of UTF-8."""
    return unit * max(1, size // len(unit.encode()))


def adversarial(size):
    return {
        # every "0" starts a phone candidate whose run goes to the end of the text
        "'0 ' repeated": fill("0 ", size),
        "'0-' repeated": fill("0-", size),
        "'0 (' repeated": fill("0 (", size),
        "'06 ' repeated": fill("06 ", size),
        "'+2 ' repeated": fill("+2 ", size),
        # e-mail scanner: "@" with no dot, in one word and in many
        "'a@' repeated (one word)": fill("a@", size),
        "'a@b,' repeated": fill("a@b,", size),
        "'a@b@c' + '.d' repeated": "a@b@c" + fill(".d", size),
        "'a@b.' repeated": fill("a@b.", size),
        # web addresses with no white space for the whole text
        "'http://' + 'a' * MB": "http://" + fill("a", size),
        "'http://' + '?' * MB": "http://" + fill("?", size),
        "'www.a/' repeated": fill("www.a/", size),
        "'www.' + '.' * MB": "www." + fill(".", size),
        # words with no separator
        "'a' * MB": fill("a", size),
        "'ب' * MB": fill("ب", size),
        "'0612' repeated (digits)": fill("0612", size),
        "'1:1' repeated": fill("1:1", size),
        "'1.' repeated": fill("1.", size),
    }


def chat_adversarial(size):
    """The chat profile's own scanners: local parts with dots, addresses inside words, emoji."""
    return {
        "'a.' repeated (one local part)": fill("a.", size) + "@x",
        "'a.b@' repeated": fill("a.b@", size),
        "'x@a-' repeated": fill("x@a-", size),
        "'=w.' repeated": fill("=w.", size),
        "'=www.a' repeated": fill("=www.a", size),
        "'a😂' repeated": fill("a😂", size),
        "'😂' + ZWJ repeated": fill("😂\u200d", size),
    }


def alternating(jobs, repeat):
    """Best time of each job (a function of no argument). The runs alternate between the jobs so
    that a busy moment of the machine does not fall on one side of a ratio only."""
    best = [float("inf")] * len(jobs)
    for _ in range(repeat):
        for k, job in enumerate(jobs):
            start = time.perf_counter()
            job()
            best[k] = min(best[k], time.perf_counter() - start)
    return best


def main():
    size_mb = float(sys.argv[1]) if len(sys.argv) > 1 else 1.0
    size = int(size_mb * 1e6)
    chat_profile = len(sys.argv) > 2 and sys.argv[2] == "chat"
    tokenize = (lambda t: lisanet_tools.tokenize(t, profile="chat")) if chat_profile else lisanet.tokenize
    repeat = 5
    chat = corpus.text(size, kind="mixed")
    chat_mb = len(chat.encode()) / 1e6
    n_chat = len(tokenize(chat))

    tok, ref = alternating([lambda: tokenize(chat), lambda: WORDS.findall(chat)], repeat)
    print(f"chat corpus (bench/corpus.py, mixed): {chat_mb:.2f} MB, {n_chat} tokens")
    print(f"  re.findall(r'\\w+|[^\\w\\s]'): {ref / chat_mb * 1e3:7.1f} ms/MB")
    print(f"  tokenize:                   {tok / chat_mb * 1e3:7.1f} ms/MB   ratio to the regex {tok / ref:.2f}x")
    print()
    print(f"adversarial text of {size_mb:g} MB, as ratios to the chat corpus timed alongside it:")
    print("per MB, per token, and the growth of the time when the text doubles (2.0 is linear,")
    print("4.0 would be quadratic)")
    print(f"  {'pattern':28s} {'ms/MB':>7s} {'per MB':>7s} {'tokens':>8s} {'per tok':>7s} {'x2 size':>7s}")
    worst = 0.0
    traps = (lambda n: {**adversarial(n), **chat_adversarial(n)}) if chat_profile else adversarial
    doubled = traps(2 * size)
    for name, text in traps(size).items():
        mb = len(text.encode()) / 1e6
        twice = doubled[name]
        t_chat, t, t2 = alternating([lambda: tokenize(chat), lambda: tokenize(text),
                                     lambda: tokenize(twice)], repeat)
        ratio = (t / mb) / (t_chat / chat_mb)
        worst = max(worst, ratio)
        n_tokens = len(tokenize(text))
        per_token = f"{(t / n_tokens) / (t_chat / n_chat):6.2f}x" if n_tokens >= 1000 else "      -"
        print(f"  {name:28s} {t / mb * 1e3:7.1f} {ratio:6.2f}x {n_tokens:8d} {per_token} {t2 / t:7.2f}")
    print(f"worst adversarial ratio per MB: {worst:.2f}x")


if __name__ == "__main__":
    main()
