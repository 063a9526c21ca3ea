"""The Arabizi dictionary document: its keys, their order, and the shape of every spelling."""
import json
import pathlib
import re

import pytest

DOCUMENT = pathlib.Path(__file__).resolve().parents[2] / "data" / "arabizi.json"

KEYS = """
    3achra 3adi 3adyan 3end 3endek 3endi 3endou 3la 3la7ssab 3lach 3lash 3lih 3liha 3lihom 3lik
    3likom 3lsh 3nd 3ndek 3ndha 3ndhom 3ndi 3ndna 3ndo 3rf 3rft 3ti 3tih 3tiha 3tini 3tit 3tito
    3yal 3yd 3ziz 3ziza 3zizi 3zizti 7a99 7a99o 7ada 7aja 7atta 7bab 7biba 7bibti 7chna 7d 7it
    7itma 7lawan 7lawna 7mam 7ob 7or 7orra 7ta 9adam 9add 9adiya 9ahwa 9alb 9albi 9anoun 9dar
    9der 9dial 9dim 9dima 9lb 9lbi 9sir 9sira a7bib allah ana arb3a ash ashkoun ashno atay b7al
    b7alhom b7alk bach bacha baghi baghih baghiha baghihom balek bare7 bari7 behi behima bghi
    bghina bghit bghitou bhid bi2a bikhir bka bkat bl3ks bla blak bnadm bndm bslama bsllama
    bzaaaaf bzaaf bzaf bzaff bzzaf ch7al chems chkoun chno chwiya daba daba3 dak dar daz dazat
    dazo ddar ddkh de9ay9 de9i9a dik dika dinya dir dirha dirhom diro dkhol dkholt drari dyal
    dyalha dyalhom dyalk dyalna dyalo dyl dylk fa2ida fham fhem fhm fhma fhmt fin fyn gadi galo
    galt gda ghadi ghda ghdda glat glt glto gol goli golo had hadi hado hadok hbt hia hit hna
    homa hot hoti hoto howa huma i3tiraf ila imt9a imta ja jat jaw jbt jdid jdida jebt jib jibha
    jibo jit jiti jouj jrb jrbt kandir kandiro kankun katb kayn kayna kaynin kbar kbir kbira
    kbiran khaib khamsa khasak khasna khasni khaso khasohom khass khobz khouiti khouya khouz
    khoya khrb khrj khrjt khti kifach kifash kifsh kli klo kol kollo ktab ktba l2ab l2um l3alam
    l3am l3in l3ros l3rossa l3shiya l3yal l7aja l7al l7lib l7obz l9alb l9dim l9lb la3aks la7ssen
    laazem labas labass lash lazem lazm lbab lbara7 lblad lblasa le3bed le3ziz lekbir lhob lih
    liha lihom lik likom lina lma lmakla lmghrib lmgrib lmra lsh lwalid lwalida lwalidin lwatan
    lwilda lyom lyoum lyouma m3a m3a9ed m3ah m3aha m3ak m3akom m3ana m3yon m9ad ma3ndamash
    ma3rfa mada makayn makaynash makaynch mas2ul mcha mlli mn mnin mochkil mochkila mra mshat
    mshaw mzyan mzyana n9adro n9adrou n9der n9i nmout nmouto nsa nsit nsito nt3a nta nta3 nti
    ntoma ntouma ntuma qahwa qlbi ra2i ra2s radi radiya rah raha rahoum rajel rajla rasso rbh
    rbht rbob rjal rjli roh rohi roho s7ab s9ar sa2al sa3a sa3b sa7a sa7bi sahb sahbi sahbti
    sahla sba3a sba7 sbitar sghir sghira sghiran sh7al shkoun shno shof shofi shofo shwiya sken
    skhkh sknt skot so2al stta t3rafo t3rf t9der ta2sir tawil tbark tbarke telephone tilfon
    tiliphon tleta tlfon tmnya tmshi tri9 ts3a twila w3ar wach wahda wahed wakha wakhaa walakin
    walo walou welad wla wld wldt wsh y9der y9ollik ydi ydiro yed yedha yemken ymshi zwin zwina
""".split()

# Arabic letters U+0621..U+064A (hamza forms, ta marbuta and alef maqsura included) and the shadda.
SPELLING = re.compile(r"[\u0621-\u063a\u0641-\u064a][\u0621-\u063a\u0641-\u064a\u0651]*")
SHADDA = "\u0651"


@pytest.fixture(scope="module")
def raw():
    return DOCUMENT.read_bytes()


@pytest.fixture(scope="module")
def members(raw):
    return json.loads(raw.decode("utf-8"), object_pairs_hook=list)


def test_exactly_the_keys_in_order(members):
    assert len(KEYS) == 427 and len(set(KEYS)) == 427
    assert [key for key, _ in members] == KEYS


def test_keys_are_lower_case_arabizi(members):
    for key, _ in members:
        assert re.fullmatch(r"[a-z2379]{2,10}", key), key


def test_every_value_is_one_arabic_word(members):
    for key, value in members:
        assert isinstance(value, str) and SPELLING.fullmatch(value), (key, value)
        assert not re.search(r"[A-Za-z0-9\u0660-\u0669\u06f0-\u06f9]", value), (key, value)
        # a shadda sits on a letter, never first and never twice
        assert SHADDA * 2 not in value, (key, value)


def test_crlf_line_ends(raw):
    assert b"\r\n" in raw
    assert raw.count(b"\n") == raw.count(b"\r\n")


@pytest.mark.parametrize("keys, value", [
    (["3la"], "على"),
    (["3lach", "3lash", "3lsh"], "علاش"),
    (["3la7ssab"], "علىحساب"),
    (["bzaf", "bzzaf"], "بزاف"),
    (["wach"], "واش"),
    (["chno"], "اشنو"),
    (["kifach"], "كيفاش"),
    (["labas"], "لاباس"),
    (["daba"], "دابا"),
    (["mzyan"], "مزيان"),
    (["khoya"], "خويا"),
    (["sahbi"], "صاحبي"),
    (["ana"], "أنا"),
    (["allah"], "الله"),
    (["kayna"], "كاينة"),
    (["7a99"], "حق\u0651"),
    (["telephone"], "تيليفون"),
])
def test_telling_rows(members, keys, value):
    table = dict(members)
    for key in keys:
        assert table[key] == value, key
