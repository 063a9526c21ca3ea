"""arabizi_to_arabic per chat line, against a pure-Python converter with the same rules.

The reference below is what a user would write today in Python: the same dictionary (read from
data/arabizi.json), the same doubled-letter, digraph and single-letter rules, the same collapse of
repeated Arabic letters and the same joining, with a regular expression for the tokenizing. It
is written to be fast in Python (dict look-ups, one compiled regex per step), so the ratio is
fair. Both are run on the same Arabizi chat lines (bench/corpus.py) in the same run, and the
share of lines on which they agree is printed as a check that they do the same work.
"""
import json
import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import corpus  # noqa: E402
import lisanet  # noqa: E402

SHADDA = "\u0651"
LETTERS = {
    "3": "ع", "4": "ض", "5": "خ", "6": "ط", "7": "ح", "8": "ق", "9": "ق",
    "a": "ا", "b": "ب", "c": "ك", "d": "د", "e": "ي", "f": "ف", "g": "ق", "h": "ه", "i": "ي",
    "j": "ج", "k": "ك", "l": "ل", "m": "م", "n": "ن", "o": "و", "q": "ق", "r": "ر", "s": "س",
    "t": "ت", "u": "و", "v": "ف", "w": "و", "y": "ي", "z": "ز",
}
SINGLE = dict(LETTERS, x="كس", **{"2": "ء"})
DOUBLED = {c: letter + SHADDA for c, letter in LETTERS.items() if c not in "aeiou"}
DIGRAPHS = {"kh": "خ", "sh": "ش", "ch": "ش", "gh": "غ", "th": "ث", "dh": "ذ", "aa": "ا", "ii": "ي",
            "ee": "ي", "uu": "و", "oo": "و", "ou": "و"}
PUNCT = set("!\"'(),-./:;?[\\]`{}«»،؛؟")
ARABIC_PUNCT = {",": "،", ";": "؛", "?": "؟"}

_P = r"\s!\"'(),\-./:;?\[\\\]`{}«»،؛؟"
TOKEN = re.compile(rf"https?://\S+|www\.[^{_P}]+\.\S+|[^{_P}@]+@[^{_P}@]+\.\w+(?:\.\w+)*"
                   rf"|(?:[^{_P}]|(?<=\d)[.:](?=\d))+|\S")
COLLAPSE = re.compile(r"([\u0600-\u064a\u066a-\u06ff\u0750-\u077f\u08a0-\u08ff\ufb50-\ufdff\ufe70-\ufeff])\1+| {2,}")
# Numbers, decimals, and the phone numbers, clock times and percentages the converter keeps.
NUMBER = re.compile(r"\d+|\d*\.\d*|[\d +\-():]*\d[\d +\-():]*%?")


def load_dictionary():
    with open(os.path.join(HERE, "..", "data", "arabizi.json"), encoding="utf-8") as f:
        return {k: v for k, v in json.load(f).items() if isinstance(v, str)}


def py_transliterate(word):
    out = []
    i, n = 0, len(word)
    while i < n:
        c = word[i]
        if i + 1 < n:
            pair = word[i:i + 2]
            if pair[1] == c and c in DOUBLED:
                out.append(DOUBLED[c])
                i += 2
                continue
            letter = DIGRAPHS.get(pair)
            if letter:
                out.append(letter)
                i += 2
                continue
        out.append(SINGLE.get(c, c))
        i += 1
    return COLLAPSE.sub(lambda m: m.group(0)[0], "".join(out)).strip()


def make_py_arabizi_to_arabic():
    dictionary = load_dictionary()

    def convert(text):
        pieces = []
        for token in TOKEN.findall(text.lower()):
            if token in PUNCT:
                piece = ARABIC_PUNCT.get(token, token)
            elif token in dictionary:
                piece = dictionary[token]
            elif token.startswith(("http://", "https://", "www.")) or ("@" in token and "." in token and len(token) >= 6):
                piece = token
            elif NUMBER.fullmatch(token):
                piece = token
            else:
                piece = py_transliterate(token)
            if pieces and not (len(piece) == 1 and piece in PUNCT):
                pieces.append(" ")
            pieces.append(piece)
        return "".join(pieces)

    return convert


def per_line(functions, lines, repeat=7):
    """Best time per line of each function; the runs alternate so that a busy moment of the
    machine does not fall on one side only."""
    best = [float("inf")] * len(functions)
    for _ in range(repeat):
        for k, fn in enumerate(functions):
            start = time.perf_counter()
            for line in lines:
                fn(line)
            best[k] = min(best[k], time.perf_counter() - start)
    return [b / len(lines) for b in best]


def main():
    lines = corpus.lines(20_000, kind="arabizi")
    py_convert = make_py_arabizi_to_arabic()
    lisanet.arabizi_to_arabic("warm up")  # builds the dictionary once, outside the timing
    same = sum(py_convert(line) == lisanet.arabizi_to_arabic(line) for line in lines)
    t_py, t_c = per_line([py_convert, lisanet.arabizi_to_arabic], lines)
    avg = sum(map(len, lines)) / len(lines)
    print(f"{len(lines)} Arabizi chat lines (bench/corpus.py), {avg:.0f} characters on average")
    print(f"  pure-Python converter, same rules: {t_py * 1e6:7.2f} us/line")
    print(f"  lisanet.arabizi_to_arabic:         {t_c * 1e6:7.2f} us/line")
    print(f"  speed-up: {t_py / t_c:.1f}x   (outputs identical on {same / len(lines):.1%} of the lines)")


if __name__ == "__main__":
    main()
