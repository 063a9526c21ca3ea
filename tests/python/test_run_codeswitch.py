"""run_codeswitch: per-token languages, spans, statistics, and the choice of the Arabizi reading."""
import pytest

import lisanet

STATS_KEYS = ["darija", "fr", "en", "es", "num", "punct", "other", "unknown"]


def langs(result):
    return [t["lang"] for t in result["tokens"]]


def test_result_layout():
    r = lisanet.run_codeswitch("واش, تيليفون")
    assert list(r) == ["spans", "tokens", "stats"]
    assert all(list(s) == ["text", "lang", "start", "end"] for s in r["spans"])
    assert all(list(t) == ["token", "index", "lang", "latin", "confidence"] for t in r["tokens"])
    assert list(r["stats"]) == STATS_KEYS
    assert all(type(v) is float for v in r["stats"].values())


@pytest.mark.parametrize("phrase", ["", "   ", "\n\t"])
def test_empty_phrase(phrase):
    assert lisanet.run_codeswitch(phrase) == {"spans": [], "tokens": [], "stats": dict.fromkeys(STATS_KEYS, 0.0)}


def test_token_languages_confidences_and_latin():
    r = lisanet.run_codeswitch("واش زربوط باش تيليفون 20 درهم 10:30 , www.site.ma")
    got = [(t["token"], t["lang"], t["latin"], t["confidence"]) for t in r["tokens"]]
    assert got == [
        ("واش", "darija", None, 1.0),
        ("زربوط", "darija", None, 0.5),           # Arabic script, not in the lexicon
        ("باش", "darija", "bâche", 1.0),           # French and Darija readings: Darija wins, latin from the first
        ("تيليفون", "fr", "téléphone", 1.0),
        ("20", "num", None, 1.0),                  # MONEY without entries
        ("درهم", "darija", None, 1.0),             # MONEY with an entry: the entry's language
        ("10:30", "darija", None, 0.0),            # TIME without entries and without Arabic script
        (",", "punct", None, 1.0),
        ("www.site.ma", "other", None, 1.0),
    ]
    assert [t["index"] for t in r["tokens"]] == list(range(9))


def test_stripped_hit_keeps_the_lookup_confidence():
    t, = lisanet.run_codeswitch("بالطوموبيل")["tokens"]
    assert (t["lang"], t["latin"], t["confidence"]) == ("fr", "automobile", 0.85)


def test_latin_word_without_evidence_is_unknown():
    r = lisanet.run_codeswitch("hello")
    assert [(t["token"], t["lang"], t["confidence"]) for t in r["tokens"]] == [("hello", "unknown", 0.0)]


def test_spans_are_maximal_runs_joined_by_single_spaces():
    r = lisanet.run_codeswitch("واش  تيليفون ماتش, زوين")
    assert [(s["text"], s["lang"], s["start"], s["end"]) for s in r["spans"]] == [
        ("واش", "darija", 0, 3),
        ("تيليفون ماتش", "fr", 5, 17),         # two spaces before, none between the last two
        (",", "punct", 17, 18),
        ("زوين", "darija", 19, 23),
    ]


def test_stats_round_to_two_decimals():
    r = lisanet.run_codeswitch("واش تيليفون ,")
    assert langs(r) == ["darija", "fr", "punct"]
    assert r["stats"] == {"darija": 33.33, "fr": 33.33, "en": 0.0, "es": 0.0, "num": 0.0,
                          "punct": 33.33, "other": 0.0, "unknown": 0.0}
    assert lisanet.run_codeswitch("واش hello")["stats"]["unknown"] == 50.0


def test_arabic_phrase_is_never_converted():
    # Two ASCII letters against fifteen Arabic ones: "arabic", so 3la stays as written.
    r = lisanet.run_codeswitch("واش نتا مزيان بزاف 3la")
    assert [t["token"] for t in r["tokens"]][-1] == "3la"


@pytest.mark.parametrize("phrase, tokens", [
    # A digit 2..9 and a strictly larger found share: the converted reading, offsets in it.
    ("3la", ["على"]),
    ("wach 3la", ["واش", "على"]),
    # No digit: the converted reading needs a share of at least 0.5 while the phrase's is below 0.2.
    ("wach nta mzyan", ["واش", "نتا", "مزيان"]),
    ("wach hello world again", ["wach", "hello", "world", "again"]),
    # Both shares 0.0: the phrase, even with a digit.
    ("x9z q7q", ["x9z", "q7q"]),
    ("10", ["10"]),
])
def test_choice_of_the_arabizi_reading(phrase, tokens):
    assert [t["token"] for t in lisanet.run_codeswitch(phrase)["tokens"]] == tokens


def test_offsets_count_the_converted_text():
    r = lisanet.run_codeswitch("3lach khoya")
    assert [(s["text"], s["start"], s["end"]) for s in r["spans"]] == [("علاش خويا", 0, 9)]


def test_analyze_codeswitch_mode_returns_the_same_value():
    for phrase in ["wach nta mzyan?", "كنت ف lycée مع صاحبي"]:
        assert lisanet.analyze(phrase, mode="codeswitch") == lisanet.run_codeswitch(phrase)


# Real chat lines, with what the system returns (token/lang). The third column records whether every
# token reads as a Darija speaker would expect; the others show the limits of an Arabic-script lexicon
# (French and English written in Latin letters are not in it, and Arabizi spellings of loanwords
# convert to unusual Arabic spellings).
CHAT_LINES = [
    ('واش نتا مزيان؟', 'واش/darija نتا/darija مزيان/darija ؟/punct', True),
    ('عندي موعد مع الطبيب غدا', 'عندي/darija موعد/darija مع/darija الطبيب/darija غدا/darija', True),
    ('شريت تيليفون جديد', 'شريت/darija تيليفون/fr جديد/darija', True),
    ('الماتش كان زوين بزاف', 'الماتش/fr كان/darija زوين/darija بزاف/darija', True),
    ('كنت ف الطوموبيل', 'كنت/darija ف/darija الطوموبيل/fr', True),
    ('خويا خدام ف البنك', 'خويا/darija خدام/darija ف/darija البنك/darija', True),
    ('سير جيب الخبز من الحانوت', 'سير/darija جيب/darija الخبز/darija من/darija الحانوت/darija', True),
    ('بغيت نشري بيتزا', 'بغيت/darija نشري/darija بيتزا/fr', True),
    ('عطيني الفاكتورة دابا', 'عطيني/darija الفاكتورة/es دابا/darija', True),
    ('الكوزينة ديالنا صغيرة', 'الكوزينة/es ديالنا/darija صغيرة/darija', True),
    ('عندي 20 درهم', 'عندي/darija 20/num درهم/darija', True),
    ('صيفط ليا message', 'صيفط/darija ليا/darija message/unknown', False),
    ('شفت le match البارح', 'شفت/darija le/unknown match/unknown البارح/darija', False),
    ('كنت ف lycée مع صاحبي', 'كنت/darija ف/darija lycée/unknown مع/darija صاحبي/darija', False),
    ('wach nta mzyan?', 'واش/darija نتا/darija مزيان/darija ؟/punct', True),
    ('3lach ma jitich lbare7?', 'علاش/darija ما/darija جيتيش/darija لباريح/darija ؟/punct', True),
    ('ana ghadi l dar', 'أنا/darija غادي/darija ل/darija دار/darija', True),
    ('khoya 3endo tomobil jdida', 'خويا/darija عيندو/darija توموبيل/darija جديدة/darija', False),
    ('bghit nakol chi haja', 'بغيت/darija ناكول/darija شي/darija هاجا/darija', True),
    ('sahbi mcha l sbitar', 'صاحبي/darija مشى/darija ل/darija سبيطار/es', True),
    ('daba ghadi nji', 'دابا/darija غادي/darija نجي/darija', True),
    ('labas 3lik?', 'لاباس/darija عليك/darija ؟/punct', True),
    ('chno bghiti?', 'اشنو/darija بغيتي/darija ؟/punct', True),
    ('wakha, nchoufo ghda', 'واخا/darija ،/punct نشوفو/darija غدا/darija', True),
    ('l9ahwa dyal sba7 zwina', 'لقاهوا/darija ديال/darija صباح/darija زوينة/darija', True),
    ('had sa3a kayn bzaf dyal nas', 'هاد/darija ساعة/darija كاين/darija بزاف/darija ديال/darija ناس/darija', True),
    ('3afak 3tini telephone dyalk', 'عافاك/darija عطيني/darija تيليفون/fr ديالك/darija', True),
    ('ana f la gare', 'أنا/darija ف/darija لا/darija قاري/darija', False),
    ('I love you bzaf', 'I/unknown love/unknown you/unknown bzaf/unknown', False),
    ('the meeting is at 10:30', 'ثي/darija ميتينق/darija يس/en ات/darija 10:30/darija', False),
    ('appel moi 0612345678', 'appel/unknown moi/unknown 0612345678/other', False),
    ('rdv ghda m3a doctor f 9:30', 'ردف/darija غدا/darija مع/darija دوكتور/fr ف/darija 9:30/darija', False),
]


@pytest.mark.parametrize("phrase, expected, as_a_reader_expects", CHAT_LINES)
def test_chat_lines(phrase, expected, as_a_reader_expects):
    r = lisanet.run_codeswitch(phrase)
    assert " ".join(f"{t['token']}/{t['lang']}" for t in r["tokens"]) == expected

