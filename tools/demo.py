"""Prints what lisanet returns for a few Darija sentences in Arabic script, Arabizi and mixed French."""
import json

import lisanet

SENTENCES = [
    "واش نتا مزيان؟ صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء",
    "salam khoya, 3lach ma jitich lbare7?",
    "ana f la gare, le train t2khar bzaf, nchoufk 3la 10:30",
    "كنت ف lycée مع صاحبي، خلصت 20 درهم ف القهوة",
]


def show(label, value):
    print(f"  {label:16} {json.dumps(value, ensure_ascii=False)}")


def main():
    print(f"lisanet {lisanet.__version__}")
    for sentence in SENTENCES:
        print(sentence)
        show("detect_script", lisanet.detect_script(sentence))
        show("normalize", lisanet.normalize(sentence)["normalized"])
        show("tokenize", [t["text"] for t in lisanet.tokenize(sentence)])
        show("analyze compact", [(d["token"], d["lang"]) for d in lisanet.analyze(sentence, mode="compact")])
        switch = lisanet.run_codeswitch(sentence)
        show("run_codeswitch", [(s["text"], s["lang"]) for s in switch["spans"]])
        show("language shares", {k: v for k, v in switch["stats"].items() if v})
        show("run_ner", [(e["text"], e["entity_type"]) for e in lisanet.run_ner(sentence)["entities"]])
    show("lookup بالطوموبيل", lisanet.lookup("بالطوموبيل"))


if __name__ == "__main__":
    main()
