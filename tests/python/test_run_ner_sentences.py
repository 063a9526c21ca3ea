"""run_ner on short chat lines of the kind users feed it, each with the entities a reader expects.

Where the system returns something else, the row pins what it returns and says why, so that a
change of behaviour shows up here; a row whose pin is None meets the reader's expectation.
"""
import pytest

import lisanet


P, L, O, F, E, M = "PERSON", "LOC", "ORG", "FACILITY", "EVENT", "MISC"

# (line, what a reader expects, what the system returns when that differs, why)
SENTENCES = [
    ("شفت سيدي محمد ف الرباط", [(P, "سيدي محمد"), (L, "الرباط")], None, ""),
    ("مشيت مع خديجة لطنجة", [(P, "خديجة"), (L, "لطنجة")], None, ""),
    ("ساكن ف زنقة 12 حي السلام", [(L, "زنقة 12"), (L, "حي السلام")], None, ""),
    ("ساكنة فالزنقة 7", [(L, "فالزنقة 7")], None, ""),
    ("الأستاذ عمر جا اليوم", [(P, "الأستاذ عمر"), ("DATE", "اليوم")],
     [(P, "الأستاذ عمر جا"), ("DATE", "اليوم")],
     "a title takes up to two following words as names; the verb جا is not a boundary word"),
    ("خويا خدام ف شركة اتصالات المغرب", [(O, "شركة اتصالات المغرب")], None, ""),
    ("قرا ف المدرسة الوطنية للتجارة ف سطات", [(O, "المدرسة الوطنية للتجارة"), (L, "سطات")],
     [(O, "المدرسة الوطنية للتجارة")], "سطات is not in the place gazetteer"),
    ("بنتي مريضة ف سبيطار ابن سينا", [(F, "سبيطار ابن سينا")], None, ""),
    ("عرس ختي نهار السبت", [(E, "عرس ختي"), ("DATE", "نهار السبت")],
     [(E, "عرس ختي نهار"), ("DATE", "السبت")],
     "an event takes two unlabelled followers; نهار is not a date word"),
    ("عيد الأضحى جاي ف 2025", [(E, "عيد الأضحى"), ("DATE", "2025")],
     [(E, "عيد الأضحى جاي"), ("DATE", "2025")], "an event takes two unlabelled followers"),
    ("صاحبي المغربي كيهضر الفرنساوية", [(M, "المغربي"), (M, "الفرنساوية")], None, ""),
    ("عيط ليا ف 0612345678", [("PHONE", "0612345678")], None, ""),
    ("عيط ليا 06 12 34 56 78", [("PHONE", "06 12 34 56 78")], None, ""),
    ("الثمن 200 درهم", [("MONEY", "200 درهم")], None, ""),
    ("نتلاقاو الساعة 10 ف مراكش", [("TIME", "الساعة 10"), (L, "مراكش")], None, ""),
    ("الماتش غدا على 9:30", [("DATE", "غدا"), ("TIME", "9:30")], None, ""),
    ("مشينا من الدار البيضاء حتى أكادير", [(L, "الدار البيضاء"), (L, "أكادير")], None, ""),
    ("سافرت لفرنسا و إسبانيا", [(L, "لفرنسا"), (L, "إسبانيا")], None, ""),
    ("كنخدم ف وزارة الصحة", [(O, "وزارة الصحة")], None, ""),
    ("محمد و فاطمة جاو", [(P, "محمد"), (P, "فاطمة")], None, ""),
    ("يوسف أيوب صحابي", [(P, "يوسف أيوب")], None, ""),
    ("شديت الطاكسي من المطار", [(F, "المطار")], None, ""),
    ("صلينا ف مسجد الحسن الثاني", [(F, "مسجد الحسن الثاني")],
     [(F, "مسجد الحسن"), ("ORDINAL", "الثاني")],
     "الثاني is an ordinal word; a labelled token ends a facility"),
    ("الطوموبيل كلفاتني 5000 درهم", [("MONEY", "5000 درهم")], None, ""),
    ("صيفط ليا ف ali@mail.com", [("EMAIL", "ali@mail.com")], None, ""),
    ("شوف www.hespress.com", [("URL", "www.hespress.com")], None, ""),
    ("التخفيض 50% ف مرجان", [("PERCENT", "50%")], None, ""),
    ("الحاجة فاطمة ساكنة ف فاس", [(P, "الحاجة فاطمة"), (L, "فاس")],
     [(P, "الحاجة فاطمة ساكنة"), (L, "فاس")],
     "a title takes up to two following words as names"),
    ("مولاي علي الشريف", [(P, "مولاي علي الشريف")], None, ""),
    ("زرت سيدي قاسم البارح", [(L, "سيدي قاسم"), ("DATE", "البارح")],
     [(P, "سيدي قاسم البارح")],
     "titles run before places, and a title takes a DATE word as a name"),
    ("الجو فيه 30 درجة", [("MEASURE", "30 درجة")], None, ""),
    ("عندي 3 سنين ف ألمانيا", [("DATE", "3 سنين"), (L, "ألمانيا")], None, ""),
    ("كنقرا ف جامعة محمد الخامس", [(F, "جامعة محمد الخامس")],
     [(F, "جامعة محمد"), ("ORDINAL", "الخامس")],
     "الخامس is an ordinal word; a labelled token ends a facility"),
    ("خديت الترين من محطة الرباط", [(F, "محطة الرباط")], None, ""),
    ("المسلم خاصو يصلي", [(M, "المسلم")], None, ""),
    ("هي مغربية ولكن باها جزائري", [(M, "مغربية"), (M, "جزائري")], [],
     "the nationality list has only the masculine forms with the article"),
    ("لقيت كريم ف القنيطرة", [(P, "كريم"), (L, "القنيطرة")], None, ""),
    ("عيد ميلاد سلمى", [(E, "عيد ميلاد سلمى")], None, ""),
    ("mchit l casa m3a mohamed", [(L, "casa"), (P, "mohamed")], [],
     "the gazetteers hold Arabic-script names only"),
]


@pytest.mark.parametrize("line, expected, pinned, why", SENTENCES, ids=[s[0] for s in SENTENCES])
def test_chat_line(line, expected, pinned, why):
    got = [(e["entity_type"], e["text"]) for e in lisanet.run_ner(line)["entities"]]
    assert got == (expected if pinned is None else pinned)
