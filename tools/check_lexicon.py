#!/usr/bin/env python3
"""Checks data/master.json: its layout and the figures the lexicon is built to.

    python3 tools/check_lexicon.py [path]     # prints the per-category table; exit status 1 on any failure
"""
import collections
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
LANGS = ("darija", "fr", "en", "es")

# category: readings per language (darija, fr, en, es)
CATEGORIES = {
    "technology_digital": (3, 110, 110, 3),
    "food_kitchen": (34, 100, 27, 37),
    "transportation_vehicles": (11, 110, 26, 10),
    "health_medicine": (47, 77, 21, 6),
    "common_descriptions": (137, 0, 0, 0),
    "administration_official": (26, 89, 4, 12),
    "home_household": (26, 68, 3, 27),
    "clothing_fashion": (19, 61, 23, 14),
    "adjectives_expressions": (16, 84, 1, 13),
    "sports_recreation": (18, 52, 26, 13),
    "functional_grammar": (106, 0, 0, 0),
    "time_weather": (26, 63, 2, 15),
    "family_relationships": (30, 44, 6, 21),
    "common_verbs": (100, 0, 0, 1),
    "education_school": (20, 67, 4, 8),
    "work_professions": (17, 60, 5, 15),
    "money_commerce": (16, 54, 14, 8),
    "nature_animals": (36, 41, 0, 10),
    "slang_fillers": (22, 24, 20, 17),
    "colors_descriptions": (26, 39, 8, 6),
    "numbers_quantities": (31, 0, 0, 9),
    "time_expressions": (32, 0, 0, 0),
    "common_despressions": (1, 0, 0, 0),
}

# Telling rows: headword -> [(lang, latin_word, prob, category), ...]
TELLING = {
    "آخر": [("darija", None, 100.0, "common_descriptions")],
    "آش": [("darija", None, 50.0, "slang_fillers"), ("darija", None, 50.0, "functional_grammar")],
    "أبليكاسيون": [("fr", "application", 50.0, "technology_digital"),
                   ("en", "application", 50.0, "technology_digital")],
    "أكطو": [("fr", "acteur", 50.0, "work_professions"), ("en", "actor", 50.0, "work_professions")],
    "أابوڭادو": [("es", "abogado", 100.0, "work_professions")],
    "بزاف": [("darija", None, 33.33, "slang_fillers"), ("darija", None, 33.33, "common_descriptions"),
             ("darija", None, 33.33, "functional_grammar")],
    "بون": [("fr", "bon", 25.0, "adjectives_expressions"), ("fr", "bonne", 25.0, "adjectives_expressions"),
            ("fr", "bon", 25.0, "money_commerce"), ("fr", "pont", 25.0, "transportation_vehicles")],
    "مطر": [("darija", None, 50.0, "time_weather"), ("darija", None, 50.0, "common_despressions")],
    "ݣيݣا": [("fr", "giga", 50.0, "technology_digital"), ("en", "giga", 50.0, "technology_digital")],
}

REQUIRED = ["آنـا", "بعد ما", "كي عرف", "واي فاي", "پور فابور", "ليه", "دار", "كار", "فلوس", "كتاب",
            "طوموبيل", "مطار", "مستشفى", "عيد", "حمام", "رقم", "مدرسة"]
# Every headword that the documented examples of the functions, the README, tools/demo.sh (the
# command on its sample corpus) and the tests find, directly or through a clitic: a swap that dropped one would change what they show.
EXAMPLE_HEADWORDS = """
    آخر آش آنـا أابوڭادو أبليكاسيون أستاذ أكطو ألف أنا أورو أولا إدارة إلا اشنو الاثنين
    البارح الجمعة الحد الخميس السبت الله اللي اليوم ب باب باش باشا بزاف بغيت بلا بلاد بلاصة
    بنان بنت بنك بون بونجور بيتزا تسعة تلاتة تلاتين تلت تمن تمنية تيليفون جا جامع جامعة جاو
    جديد جديدة جو جوج جيب جيتي حاج حاجة حانوت حتى حداش حفل حمام حي حيت خاصو خبز ختي خدام
    خطوبة خمسة خمسين خويا دابا دار دارك داك درس درهم دقيقة دوار دورو دوكتور دولار ديال
    ديالنا ديالو دير ديك ربع ربعين رقم زنقة زوين زوينة ساعة سبع سبعة سبيطار ستة سوري سوق
    سيدي سير سيمانة شارع شركة شفت شنو شهر شوف شي شيخ صاحب صباح صحاب صحة صغيرة صيدلية صيفط
    صينية طاكسي طبيب طوموبيل عام عرس عرف عشرة عشرين عشية عطيني علاش على عليك عمر عند عيادة
    عيد غادي غدا غير ف فابور فاكتورة فرنك فلوس فندق فين قال قهوة كار كان كاين كاينة كبير
    كبيرة كتاب كرا كسكس كلية كنت كور كوزينة كيفاش كيلو لا لاباس لالة ليا ليل ليلة ليه مؤسسة
    ما ماتش ماشي مايو محطة مدرسة مدينة مرحبا مريضة مزيان مستشفى مسجد مشى مشيت مصنع مطار مطر
    مع معلم معهد مقبرة مليون من منطقة مولاي مولود مية ميل ميناء نتا نتي نص نهار هاد هادي هنا
    هو هي و واحد واخا واش وحدة وزارة ولد ولكن يد يس يوم ݣيݣا
""".split()
# Chat spellings the lexicon is balanced for: a swap must not trade them away again.
CHAT_HEADWORDS = ["في", "انا", "انت", "يا", "لكن", "هذا", "هادشي", "داكشي", "فاش", "راني", "كاع",
                  "شكرا", "سلام", "امين", "يارب", "ربي", "احسن", "اختي", "اخويا", "كنبغي", "كيبغي",
                  "غانمشي", "مابغيتش", "ماعرفتش", "كندير", "كنديرو", "كنكون", "خود", "بورطابل",
                  "بيسي", "جيلول", "الما"]
FORBIDDEN = ["لية", "وليه", "ولية", "ية", "يةها", "ليةها", "بالطوموبيل", "دارها", "كارش", "ارش", "فلوسهم",
             "وفلوس", "وفلوسهم", "ولكتاب", "لكتاب", "ه", "ة", "ال", "الدار", ""]
LETTERS = set(map(chr, range(0x0621, 0x064B))) | set("\u0640پچژڢڤڥڭگڵݣ")


def check(path):
    errors = []
    raw = path.read_bytes()
    text = raw.decode("utf-8")
    data = json.loads(text, object_pairs_hook=lambda pairs: pairs)
    heads = [h for h, _ in data]
    lexicon = {h: [dict(r) for r in rs] for h, rs in data}
    if len(set(heads)) != len(heads):
        errors.append("repeated headword")
    if heads != sorted(heads):
        errors.append("headwords are not in ascending code-point order")
    expected_text = json.dumps(lexicon, ensure_ascii=False, indent=4).replace("\n", "\r\n")
    if text != expected_text:
        errors.append("layout differs from json.dumps(indent=4, ensure_ascii=False) with CR LF line ends")
    readings = [(h, r) for h, rs in lexicon.items() for r in rs]
    figures = {
        "headwords": (len(lexicon), 2187),
        "readings": (len(readings), 2488),
        "readings per headword": (dict(sorted(collections.Counter(map(len, lexicon.values())).items())),
                                  {1: 1899, 2: 279, 3: 5, 4: 4}),
        "lang": (dict(collections.Counter(r["lang"] for _, r in readings)),
                 {"fr": 1143, "darija": 800, "en": 300, "es": 245}),
        "prob": (dict(collections.Counter(r["prob"] for _, r in readings)),
                 {100.0: 1884, 50.0: 573, 25.0: 16, 33.33: 15}),
        "two-word headwords": (sum(1 for h in lexicon if " " in h), 17),
        "headword length range": ((min(map(len, lexicon)), max(map(len, lexicon))), (1, 13)),
    }
    for name, (got, want) in figures.items():
        if got != want:
            errors.append(f"{name}: {got}, expected {want}")
    per_cat = collections.Counter((r["category"], r["lang"]) for _, r in readings)
    print(f"{'category':28} {'readings':>8} " + " ".join(f"{l:>6}" for l in LANGS))
    for cat in sorted(set(CATEGORIES) | {c for c, _ in per_cat}, key=lambda c: -sum(per_cat[(c, l)] for l in LANGS)):
        got = tuple(per_cat[(cat, l)] for l in LANGS)
        print(f"{cat:28} {sum(got):8} " + " ".join(f"{n:6}" for n in got))
        if got != CATEGORIES.get(cat):
            errors.append(f"category {cat}: {got}, expected {CATEGORIES.get(cat)}")
    exceptions = 0
    for h, rs in lexicon.items():
        if list(rs[0]) != [] and any(list(r) != ["lang", "latin_word", "prob", "category"] for r in rs):
            errors.append(f"{h}: reading members are not lang, latin_word, prob, category")
        if any((r["latin_word"] is None) != (r["lang"] == "darija") for r in rs):
            errors.append(f"{h}: latin_word must be null exactly for darija readings")
        if any(r["latin_word"] is not None and r["latin_word"] != r["latin_word"].lower() for r in rs):
            errors.append(f"{h}: latin_word not lower case")
        if not 1 <= len(h) <= 13 or h != h.strip() or "  " in h or not set(h) - {" "} <= LETTERS:
            errors.append(f"{h!r}: length or letters out of range")
        if [r["prob"] for r in rs] != [round(100 / len(rs), 2)] * len(rs):
            exceptions += 1
    if exceptions != 17:
        errors.append(f"{exceptions} headwords depart from the 100/n rule, expected 17")
    for h, want in TELLING.items():
        got = [(r["lang"], r["latin_word"], r["prob"], r["category"]) for r in lexicon.get(h, [])]
        if got != want:
            errors.append(f"telling row {h}: {got}")
    errors += [f"required headword missing: {h}" for h in REQUIRED + EXAMPLE_HEADWORDS + CHAT_HEADWORDS
               if h not in lexicon]
    errors += [f"forbidden headword present: {h!r}" for h in FORBIDDEN if h in lexicon]
    if not any(len(rs) >= 2 and rs[0]["lang"] == "fr" and rs[1]["lang"] == "darija" for rs in lexicon.values()):
        errors.append("no headword with a French reading first and a Darija reading second")
    print(f"{len(lexicon)} headwords, {len(readings)} readings, {len(raw)} bytes")
    return errors


def main():
    path = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "data/master.json"
    errors = check(path)
    for e in errors:
        print("ERROR:", e)
    print("OK" if not errors else f"{len(errors)} error(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
