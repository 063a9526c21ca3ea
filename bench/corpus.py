"""Deterministic generator of chat lines as Moroccans write them, for the benchmarks.

    from corpus import lines, text
    lines(1000, kind="mixed", seed=0)   # list of str
    text(1 << 20, kind="arabizi")       # one str of about 1 MB (UTF-8), lines joined by "\\n"

kind:
- "arabic":  Darija in Arabic script, with French and English loanwords in Arabic letters, emoji,
             elongated letters (بزااااف, ههههه), Arabic punctuation, prices, times and numbers.
- "arabizi": Darija in Latin letters with digits (3la, wach, 7ta, 9alb), code-switched with French
             and English, the way it is typed on a phone.
- "mixed":   both scripts in one stream: Arabic-script lines, Arabizi lines and lines that switch
             script in the middle, plus now and then a phone number, a web address or an e-mail.

The same (n, kind, seed) always gives the same lines (random.Random(seed), no global state).
"""
import random

_AR_OPENERS = ["السلام", "سلام", "اهلا", "صباح الخير", "مساء الخير", "واش", "عافاك", "خويا", "ختي",
               "صاحبي", "الله يخليك", "يا ودي", "شوف", "والله", "ايوا"]
_AR_SUBJECTS = ["انا", "نتا", "نتي", "هو", "هي", "حنا", "نتوما", "هوما", "الدراري", "الوالدة",
                "الوالد", "خويا", "ختي", "صاحبي", "الجيران", "الأستاذ", "البوليس", "الطوبيس"]
_AR_VERBS = ["كنبغي", "بغيت", "مشيت", "جيت", "كنقرا", "خدمت", "شريت", "كليت", "شفت", "قلت ليك",
             "عييت", "نسيت", "كنتسنى", "غادي نمشي", "مابغيتش", "ماعرفتش", "كيدير", "كتخدم",
             "تصيفط", "عيط ليا", "دوز", "خلص", "تلفت"]
_AR_OBJECTS = ["الخبز", "أتاي", "القهوة", "الماكلة", "الدار", "السوق", "الطوموبيل", "البورطابل",
               "الفلوس", "الكارطة", "الميساج", "الماتش", "الفيلم", "الكونكور", "البلاصة", "الطاكسي",
               "الكراء", "الويكاند", "الفاكتورة", "الريزو", "الواي فاي", "البطاقة", "الطران"]
_AR_TAILS = ["بزاف", "بزااااف", "شوية", "دابا", "غدا", "البارح", "مزيان", "ماشي مشكل", "ان شاء الله",
             "الحمد لله", "فالصباح", "فالعشية", "مع الستة", "قبل الغدا", "هادشي", "كاع", "صافي",
             "واخا", "يالاه", "ديما", "عاد", "بلا ما", "حيت", "ولكن"]
_AR_PLACES = ["الدار البيضاء", "كازا", "الرباط", "فاس", "مراكش", "طنجة", "أكادير", "وجدة", "مكناس",
              "تطوان", "المحمدية", "سلا", "القنيطرة"]
_AR_LAUGH = ["هههه", "ههههههه", "ههه", "😂😂", "😂", "🤣", "😅"]
_AR_ENDS = ["؟", "!", "؟؟؟", "!!", ".", "", "", "...", "،"]

_AZ_OPENERS = ["salam", "slm", "cc", "wa", "wach", "sahbi", "khoya", "a khti", "allo", "ahlan",
               "bonjour", "hey", "wesh", "yo", "3afak", "lah ykhlik", "dakchi", "ewa"]
_AZ_SUBJECTS = ["ana", "nta", "nti", "howa", "hiya", "7na", "ntoma", "homa", "drari", "lwalida",
                "lwalid", "khoya", "sahbi", "jiran", "lprof", "chef", "lbatron"]
_AZ_VERBS = ["kanbghi", "bghit", "mchit", "jit", "kan9ra", "khdmt", "chrit", "klit", "chft", "glt lik",
             "3yit", "nsit", "kantsna", "ghadi nmchi", "mabghitch", "ma3rftch", "kaydir", "katkhdem",
             "sift", "3iyet lia", "dowz", "khlss", "tlfet", "9alha", "7ta", "sme3t"]
_AZ_OBJECTS = ["lkhobz", "atay", "l9ahwa", "lmakla", "dar", "souk", "tomobil", "portable", "flous",
               "lcarte", "message", "match", "film", "concours", "blassa", "taxi", "lkra", "weekend",
               "facture", "réseau", "wifi", "train", "rendez-vous", "examen", "stage", "lbac"]
_AZ_TAILS = ["bzaf", "bzzaaaf", "chwiya", "daba", "ghda", "lbare7", "mzyan", "machi mochkil",
             "nchallah", "hamdoulah", "f sba7", "f l3chiya", "m3a 6", "9bel lghda", "hadchi", "ga3",
             "safi", "wakha", "yallah", "dima", "3ad", "bla ma", "7it", "walakin", "tbarkellah"]
_AZ_PLACES = ["casa", "rbat", "fes", "marrakech", "tanja", "agadir", "oujda", "meknes", "tetouan",
              "mohammedia", "sla", "kenitra"]
_AZ_LAUGH = ["hhhh", "hhhhhhh", "mdr", "lol", "xD", "😂😂", "😂", "🤣", "haha"]
_AZ_ENDS = ["?", "!", "???", "!!", ".", "", "", "...", " :)", " :p", ","]

_FR_EN = ["c'est pas grave", "franchement", "en tout cas", "bref", "par contre", "du coup",
          "c'était trop bien", "je sais pas", "à demain", "bon courage", "merci bcp", "ça marche",
          "anyway", "seriously", "what's up", "no way", "see you", "good luck", "ok", "trop cher",
          "la réunion", "le dossier", "on verra", "vraiment", "pas de souci"]


def _number(rng):
    kind = rng.randrange(6)
    if kind == 0:
        return f"{rng.randrange(1, 24)}:{rng.randrange(0, 60):02d}"
    if kind == 1:
        return f"{rng.randrange(5, 2000)} dh"
    if kind == 2:
        return f"{rng.randrange(1, 100)}.{rng.randrange(0, 100)}"
    if kind == 3:
        return f"{rng.randrange(1, 100)}%"
    if kind == 4:
        return "".join(chr(0x660 + int(d)) for d in str(rng.randrange(1, 500)))
    return str(rng.randrange(1, 31))


def _phone(rng):
    digits = "0" + rng.choice("567") + "".join(rng.choice("0123456789") for _ in range(8))
    style = rng.randrange(3)
    if style == 0:
        return digits
    if style == 1:
        return " ".join([digits[:2]] + [digits[k:k + 2] for k in range(2, 10, 2)])
    return "+212 " + digits[1] + " " + " ".join(digits[k:k + 2] for k in range(2, 10, 2))


def _address(rng):
    name = rng.choice(["ali", "sara", "yassine", "imane", "hamza", "salma", "contact", "info"])
    host = rng.choice(["gmail.com", "hotmail.fr", "yahoo.fr", "menara.ma", "site.test"])
    if rng.randrange(2):
        return f"{name}.{rng.randrange(80, 99)}@{host}"
    path = rng.choice(["", "/", "/annonces", "/watch?v=a8Xk2", "/p/12345", "/fr/offre.html"])
    return rng.choice(["https://", "http://", "www."]) + rng.choice(["avito.ma", "hespress.com", "youtu.be", "site.test"]) + path


def _elongate(rng, word):
    if len(word) > 2 and rng.randrange(8) == 0:
        k = rng.randrange(len(word) // 2 + 1, len(word) + 1)  # people stretch the end of a word
        return word[:k] + word[k - 1] * rng.randrange(2, 6) + word[k:]
    return word


def _arabic_line(rng):
    parts = []
    if rng.randrange(3):
        parts.append(rng.choice(_AR_OPENERS) + rng.choice(["", "،", " !"]))
    parts += [rng.choice(_AR_SUBJECTS), rng.choice(_AR_VERBS), _elongate(rng, rng.choice(_AR_OBJECTS))]
    if rng.randrange(3) == 0:
        parts.append("ف" + rng.choice(_AR_PLACES) if rng.randrange(2) else "من " + rng.choice(_AR_PLACES))
    if rng.randrange(3) == 0:
        parts.append(_number(rng))
    parts.append(_elongate(rng, rng.choice(_AR_TAILS)))
    if rng.randrange(4) == 0:
        parts.append(rng.choice(_AR_LAUGH))
    return " ".join(parts) + rng.choice(_AR_ENDS)


def _arabizi_line(rng):
    parts = []
    if rng.randrange(3):
        parts.append(rng.choice(_AZ_OPENERS) + rng.choice(["", ",", " !"]))
    parts += [rng.choice(_AZ_SUBJECTS), rng.choice(_AZ_VERBS), rng.choice(_AZ_OBJECTS)]
    if rng.randrange(3) == 0:
        parts.append(rng.choice(["f ", "l ", "mn "]) + rng.choice(_AZ_PLACES))
    if rng.randrange(3) == 0:
        parts.append(rng.choice(_FR_EN))
    if rng.randrange(4) == 0:
        parts.append(_number(rng))
    parts.append(_elongate(rng, rng.choice(_AZ_TAILS)))
    if rng.randrange(4) == 0:
        parts.append(rng.choice(_AZ_LAUGH))
    line = " ".join(parts) + rng.choice(_AZ_ENDS)
    return line.capitalize() if rng.randrange(5) == 0 else line


def _switched_line(rng):
    first, second = (_arabic_line, _arabizi_line) if rng.randrange(2) else (_arabizi_line, _arabic_line)
    a, b = first(rng).split(" "), second(rng).split(" ")
    return " ".join(a[: max(1, len(a) // 2)] + [rng.choice(_FR_EN)] + b[len(b) // 2:])


def _mixed_line(rng):
    roll = rng.randrange(20)
    if roll < 8:
        line = _arabic_line(rng)
    elif roll < 15:
        line = _arabizi_line(rng)
    else:
        line = _switched_line(rng)
    extra = rng.randrange(25)
    if extra == 0:
        line += " " + rng.choice(["3ayet 3la", "عيط ل", "tel:", "numero dyali"]) + " " + _phone(rng)
    elif extra == 1:
        line += " " + rng.choice(["chouf", "شوف", "regarde", "lien:"]) + " " + _address(rng)
    return line


_MAKERS = {"arabic": _arabic_line, "arabizi": _arabizi_line, "mixed": _mixed_line}


def lines(n, kind="mixed", seed=0):
    """n chat lines of the given kind ("mixed", "arabic" or "arabizi")."""
    make = _MAKERS[kind]
    rng = random.Random(f"{kind}:{seed}")
    return [make(rng) for _ in range(n)]


def text(size_bytes, kind="mixed", seed=0):
    """Lines joined by line feeds, about size_bytes long in UTF-8."""
    make = _MAKERS[kind]
    rng = random.Random(f"{kind}:{seed}")
    out, size = [], 0
    while size < size_bytes:
        line = make(rng)
        out.append(line)
        size += len(line.encode()) + 1
    return "\n".join(out)


if __name__ == "__main__":
    for k in ("arabic", "arabizi", "mixed"):
        print(f"--- {k}")
        for line in lines(6, kind=k):
            print(line)
