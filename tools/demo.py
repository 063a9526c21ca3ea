"""Prints what lisanet returns for a few Darija sentences in Arabic script, Arabizi and mixed French."""
import json

import lisanet

SENTENCES = [
    "واش نتا مزيان؟ الله يخليك صيفط ليا الرقم",
    "salam khoya, 3lach ma jitich lbare7?",
    "ana f la gare, le train t2khar bzaf",
    "كنت ف lycée مع صاحبي",
]

FUNCTIONS = ["detect_script", "normalize", "tokenize", "lookup", "run_codeswitch", "run_ner", "analyze"]


def show(name, sentence):
    try:
        value = getattr(lisanet, name)(sentence)
    except NotImplementedError:
        return
    print(f"  {name}: {json.dumps(value, ensure_ascii=False)}")


def main():
    print(f"lisanet {lisanet.__version__}")
    for sentence in SENTENCES:
        print(sentence)
        for name in FUNCTIONS:
            show(name, sentence)


if __name__ == "__main__":
    main()
