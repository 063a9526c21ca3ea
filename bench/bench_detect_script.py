"""Cost of one detect_script call against a trivial built-in call, measured in the same run."""
import timeit

import lisanet

TEXTS = {
    "short arabic": "واش نتا مزيان؟",
    "short arabizi": "wach nta mzyan?",
    "mixed line": "كنت ف lycée مع صاحبي, c'était bien",
}


def best(stmt, number=200_000, repeat=7):
    return min(timeit.repeat(stmt, number=number, repeat=repeat)) / number


def main():
    floor = best(lambda: "".isascii())
    print(f"reference ''.isascii(): {floor * 1e9:.1f} ns/call")
    for name, text in TEXTS.items():
        t = best(lambda: lisanet.detect_script(text))
        print(f"detect_script({name}, {len(text)} chars): {t * 1e9:.1f} ns/call, ratio {t / floor:.2f}x")


if __name__ == "__main__":
    main()
