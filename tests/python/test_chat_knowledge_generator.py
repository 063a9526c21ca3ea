"""The knowledge generator on the chat profile's documents (data/chat/): which documents it refuses,
with which placed message, and what tables it makes of the ones it accepts."""
import json
import pathlib
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import gen_knowledge as gen  # noqa: E402

HEADER = '"about": "a", "source": "s", "licence": "l"'


def document(body):
    """A chat document: the header, then the body's members."""
    return "{" + HEADER + ", " + body + "}"


def error_of(name, text):
    with pytest.raises(gen.DocumentError) as refused:
        gen.read_document(name, text.encode())
    prefix = f"Failed to parse embedded {name}: "
    assert str(refused.value).startswith(prefix)
    return str(refused.value)[len(prefix):]


def read(name, text):
    return gen.read_document(name, text.encode())


def entry(**fields):
    fields = {"label": "LOC", "kind": "city", "arabic": ["فاس"], "latin": ["fes"], **fields}
    return json.dumps(fields, ensure_ascii=False)


ENTITIES = "chat/entities_places.json"


# Every list of the context words but the last, empty.
_CONTEXT_LISTS = ", ".join(f'"{name}": []' for name in (
    "PERSON_TITLES", "NAME_CONNECTORS", "NAME_ANDS", "TITLE_ARTICLES", "KUNYA_WORDS",
    "KINSHIP_TERMS", "VOCATIVES", "GOD_NAMES", "GOD_ATTRIBUTES", "PLACE_HEADS", "PLACE_NAME_HEADS",
    "MEDIA_HEADS", "CLUB_HEADS", "PLACE_PREPOSITIONS", "REGNAL_ORDINALS"))


@pytest.mark.parametrize("name, text, message", [
    # The header comes first, in its order, and holds non-empty strings.
    (ENTITIES, '[]', "invalid type: array, expected an object with the header fields `about`, "
                     "`source` and `licence` first at line 1 column 1"),
    (ENTITIES, '{"source": "s", "about": "a", "licence": "l", "entries": []}',
     "expected the header field `about` here, found `source` at line 1 column 9"),
    (ENTITIES, '{"about": "a", "source": "s"}', "missing field `licence` at line 1 column 29"),
    (ENTITIES, '{"about": "a", "source": "s", "licence": 4, "entries": []}',
     "invalid type: number, expected a string at line 1 column 42"),
    (ENTITIES, '{"about": " ", "source": "s", "licence": "l", "entries": []}',
     "empty header field `about` at line 1 column 13"),
    (ENTITIES, document('"entries": [], "entries": []'), "duplicate field `entries` at line 1 column 70"),
    (ENTITIES, document('"entry": []'), "missing field `entries` at line 1 column 58"),
    # Gazetteer entries: closed fields, labels and kinds from their sets, spellings as looked up.
    (ENTITIES, document(f'"entries": [{entry(lable="LOC")}]'),
     "unknown field `lable`, expected one of `label`, `kind`, `arabic`, `latin`, `common_word` "
     "at line 1 column 135"),
    (ENTITIES, document(f'"entries": [{entry(label="CITY")}]'),
     "invalid label `CITY`, expected one of `PERSON`, `LOC`, `ORG` at line 1 column 74"),
    (ENTITIES, document(f'"entries": [{entry(label="PERSON")}]'),
     "invalid kind `city` for the label `PERSON`, expected one of `first_name`, `family_name`, "
     "`public_figure` at line 1 column 92"),
    (ENTITIES, document(f'"entries": [{entry(latin=["Fes"])}]'),
     '"Fes" is not in lower case at line 1 column 125'),
    (ENTITIES, document(f'"entries": [{entry(latin=["fe"])}]'),
     'Latin spelling "fe" is shorter than three characters: too many words look like it at line 1 '
     "column 124"),
    (ENTITIES, document(f'"entries": [{entry(arabic=["فـاس"])}]'),
     '"فـاس" has a tatweel or harakat at line 1 column 108'),
    (ENTITIES, document(f'"entries": [{entry(arabic=["fas"])}]'), '"fas" has no Arabic letter at line 1 column 107'),
    (ENTITIES, document(f'"entries": [{entry(arabic=["فاس  الجديد"])}]'),
     '"فاس  الجديد" has outer or double spaces at line 1 column 115'),
    (ENTITIES, document('"entries": [' + entry(arabic=["ف\u0627\u0653س"]) + ']'),
     '"\u0641\u0627\u0653\u0633" is not in NFC at line 1 column 108'),
    (ENTITIES, document(f'"entries": [{entry(latin=["fes", "fes"])}]'), 'duplicate spelling "fes" at line 1 '
                                                                         "column 132"),
    (ENTITIES, document(f'"entries": [{entry(arabic=[], latin=[])}]'),
     "an entry without any spelling at line 1 column 117"),
    (ENTITIES, document(f'"entries": [{entry(common_word=1)}]'),
     "invalid type: number, expected a boolean at line 1 column 144"),
    # Word lists: the file's language, one word each, each once.
    ("chat/words_fr.json", document('"lang": "en", "words": []'),
     "invalid language `en`, expected `fr` (the file's) at line 1 column 58"),
    ("chat/words_fr.json", document('"lang": "fr", "words": ["de", "la", "de"]'),
     'duplicate word "de" at line 1 column 86'),
    ("chat/words_en.json", document('"lang": "en", "words": ["don\'t"]'),
     "\"don't\" is not one word: the tokenizer cuts at its spaces or punctuation at line 1 column 77"),
    ("chat/words_es.json", document('"lang": "es", "words": [], "apostrophe_parts": ["L"]'),
     '"L" is not in lower case at line 1 column 97'),
    ("chat/chat_forms.json", document('"forms": {"fr": ["bcp"], "de": ["lol"]}'),
     "unknown field `de`, expected one of `fr`, `en`, `es` at line 1 column 75"),
    ("chat/ambiguous_latin.json", document('"words": [{"word": "la", "darija": "لا", "other": {"fr": "la"}}, '
                                           '{"word": "la", "darija": null, "other": {}}]'),
     'duplicate form "la" at line 1 column 154'),
    ("chat/ambiguous_latin.json", document('"words": [{"word": "la", "darija": "لا", "other": {"it": "la"}}]'),
     "unknown field `it`, expected one of `fr`, `en`, `es` at line 1 column 101"),
    ("chat/ambiguous_latin.json", document('"words": [{"word": "la", "darija": "la", "other": {}}]'),
     '"la" has no Arabic letter at line 1 column 85'),
    # The chat Arabizi dictionary: words as typed, each once.
    ("chat/arabizi.json", document('"words": {"Wach": "واش"}'), 'invalid Arabizi word "Wach", expected '
                                                              "lower-case ASCII letters and digits at line 1 column 62"),
    ("chat/arabizi.json", document('"words": {"wach": "واش", "wach": "واش"}'),
     "duplicate field `wach` at line 1 column 77"),
    ("chat/arabizi.json", document('"words": {"wach": ""}'), "empty string at line 1 column 66"),
    # The Darija list: [word, band] pairs, most frequent first.
    ("chat/darija_words.json", document('"words": [["واش", 1], ["ديال", 6]]'),
     "invalid band, expected an integer from 1 to 5 at line 1 column 78"),
    ("chat/darija_words.json", document('"words": [["واش", 2], ["ديال", 1]]'),
     "band 1 after band 2: the list is most frequent first at line 1 column 78"),
    ("chat/darija_words.json", document('"words": [["واش", 1, "x"]]'),
     "invalid length 3, expected a [word, band] pair at line 1 column 71"),
    ("chat/darija_words.json", document('"words": [["واش", 1.5]]'),
     "invalid band, expected an integer from 1 to 5 at line 1 column 67"),
    ("chat/darija_words.json", document('"words": [["واش", 1], ["واش", 2]]'),
     'duplicate word "واش" at line 1 column 74'),
    # Loans: readings of a known language, closed fields, Arabic-script keys.
    ("chat/loans.json", document('"words": {"طوموبيل": {"lang": "de", "latin_word": "auto", "category": "c"}}'),
     "invalid language `de`, expected one of `fr`, `es`, `en` at line 1 column 80"),
    ("chat/loans.json", document('"words": {"طوموبيل": {"lang": "fr", "latin_word": "auto"}}'),
     "missing field `category` at line 1 column 103"),
    ("chat/loans.json", document('"words": {"auto": {"lang": "fr", "latin_word": "auto", "category": "c"}}'),
     '"auto" has no Arabic letter at line 1 column 62'),
    ("chat/msa_words.json", document('"words": ["الذي", "الذي"]'), 'duplicate word "الذي" at line 1 column 70'),
    # The context words: the lists by their names, each word one lower-case token.
    ("chat/context_words.json", document('"lists": {"TITLES": []}'),
     "unknown field `TITLES`, expected one of `PERSON_TITLES`, `NAME_CONNECTORS`, `NAME_ANDS`, "
     "`TITLE_ARTICLES`, `KUNYA_WORDS`, `KINSHIP_TERMS`, `VOCATIVES`, `GOD_NAMES`, `GOD_ATTRIBUTES`, "
     "`PLACE_HEADS`, `PLACE_NAME_HEADS`, `MEDIA_HEADS`, `CLUB_HEADS`, `PLACE_PREPOSITIONS`, "
     "`REGNAL_ORDINALS`, `INDEFINITE_NUMBERS` at line 1 column 64"),
    ("chat/context_words.json", document(f'"lists": {{{_CONTEXT_LISTS}}}'),
     "missing field `INDEFINITE_NUMBERS` at line 1 column 363"),
    ("chat/context_words.json", document(f'"lists": {{{_CONTEXT_LISTS}, "INDEFINITE_NUMBERS": ["Wahed"]}}'),
     '"Wahed" is not in lower case at line 1 column 394'),
    ("chat/context_words.json", document(f'"lists": {{{_CONTEXT_LISTS}, "INDEFINITE_NUMBERS": ["le roi"]}}'),
     '"le roi" is not one word: the tokenizer cuts at its spaces or punctuation at line 1 column 395'),
    ("chat/common_word_spellings.json", document('"spellings": ["دبى"]'),
     "invalid type: array, expected an object mapping spellings to the ordinary word each also is "
     "at line 1 column 60"),
    ("chat/common_word_spellings.json", document('"spellings": {"Vienne": "fr"}'),
     '"Vienne" is not a spelling as a gazetteer writes one (NFC, lower case, single inner spaces) '
     "at line 1 column 68"),
    # Syntax errors still come first and are placed.
    ("chat/msa_words.json", document('"words": ["الذي",]'),
     "syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal at line 1 column 64"),
])
def test_refused_chat_document_names_the_rule_and_its_position(name, text, message):
    assert error_of(name, text) == message


def test_accepted_documents_read_as_written():
    names = read(ENTITIES, document(f'"entries": [{entry(common_word=True)}, '
                                    f'{entry(label="PERSON", kind="first_name", arabic=[], latin=["sofia"])}], '
                                    '"note": {"skipped": [1]}'))
    assert [(n.label, n.kind, n.arabic, n.latin, n.common_word) for n in names] == [
        ("LOC", "city", ("فاس",), ("fes",), True), ("PERSON", "first_name", (), ("sofia",), False)]
    words = read("chat/words_en.json", document('"lang": "en", "words": ["the", "to"], "apostrophe_parts": ["s"], '
                                                '"removed": {}'))
    assert (words.words, words.apostrophe_parts) == (("the", "to"), ("s",))
    assert read("chat/words_es.json", document('"lang": "es", "words": []')).apostrophe_parts == ()
    forms = read("chat/ambiguous_latin.json", document(
        '"words": [{"word": "la", "darija": "لا", "other": {"fr": "la", "en": null, "es": "la"}, "note": "n"}]'))
    assert [(f.word, f.darija, f.other) for f in forms] == [("la", "لا", ("fr", "es"))]
    assert read("chat/darija_words.json", document('"words": [["واش", 1], ["ديال", 1.0], ["تقاشر", 5]]')) == [
        ("واش", 1), ("ديال", 1), ("تقاشر", 5)]


def emitted_table(out, name):
    """{key: value text} of one StringTable the emitter wrote."""
    text = "\n".join(out.lines)
    keys = text[text.index(f"{name}Keys[] = {{"):].split("};")[0].splitlines()[1:]
    values = text[text.index(f"{name}Values[] = {{"):].split("};")[0].splitlines()[1:]
    return {k.strip()[1:-4]: v.strip().rstrip(",") for k, v in zip(keys, values)}


@pytest.mark.parametrize("spelling, key", [
    ("real madrid", "real madrid"), ("tan-tan", "tan - tan"), ("parti de l'istiqlal", "parti de l ' istiqlal"),
    ("st. louis", "st . louis"), ("2.0 fm", "2.0 fm"), ("at&t", "at&t"), ("الدار البيضاء", "الدار البيضاء"),
])
def test_gazetteer_keys_are_cut_as_the_chat_tokenizer_cuts_text(spelling, key):
    assert gen.token_key(spelling) == key


def test_gazetteer_index_holds_each_spelling_its_heads_and_article_forms():
    out = gen.Output(gen.CHAT)
    loc = gen.chat.Name("LOC", "city", ("الدار البيضاء", "كازا"), ("dar lbida", "casa"), False)
    person = gen.chat.Name("PERSON", "first_name", ("رياض",), ("casa",), True)
    town = gen.chat.Name("LOC", "town", ("رياض",), (), False)
    gen.add_chat_names([loc, person, town, town], out)
    g = out.chat_gazetteer
    assert g.bits == {"الدار البيضاء": 1, "الدار": 2, "دار البيضاء": 4, "دار": 8, "كازا": 1,
                      "dar lbida": 1, "dar": 2, "casa": 1, "رياض": 1}
    # A spelling of several names keeps each once, in the order the documents give them.
    assert list(g.names["رياض"]) == [("PERSON", "first_name", True), ("LOC", "town", False)]
    assert list(g.names["casa"]) == [("LOC", "city", False), ("PERSON", "first_name", True)]
    assert g.longest_tokens == 2
    member = g.member(out)
    assert member == "ChatGazetteer(kChatGazetteer, kChatNames, /*longest_tokens=*/2)"
    table = emitted_table(out, "kChatGazetteer")
    # Keys that are only heads or article-less forms have no names.
    assert table["الدار"] == "{0, 0, 2}" and table["رياض"].endswith(", 2, 1}")
    assert "    {NameLabel::kPerson, NameKind::kFirstName, true}," in out.lines


def test_a_common_word_spelling_marks_only_itself_in_every_gazetteer_after_it():
    out = gen.Output(gen.CHAT)
    common = read("chat/common_word_spellings.json", document('"spellings": {"دبى": "now"}'))
    gen.set_common_spellings(common, out)
    gen.add_chat_names([gen.chat.Name("LOC", "city", ("دبى", "دبي"), ("dubai",), False)], out)
    names = out.chat_gazetteer.names
    assert (list(names["دبى"]), list(names["دبي"])) == (
        [("LOC", "city", True)], [("LOC", "city", False)])


def test_latin_words_carry_a_rank_per_language_and_their_bits():
    out = gen.Output(gen.CHAT)
    fr = gen.chat.ForeignWords("fr", ("de", "la", "bien"), ("l", "qu"))
    es = gen.chat.ForeignWords("es", ("de", "la"), ())
    gen.add_foreign_words(fr, out)
    gen.add_foreign_words(es, out)
    gen.add_chat_forms({"fr": ["bcp", "la"], "en": ["lol"]}, out)
    assert out.latin_words.member(out) == "kChatLatinWord"
    assert emitted_table(out, "kChatLatinWord") == {
        "de": "{{1, 0, 1}, 0, 0}", "la": "{{2, 0, 2}, 1, 0}", "bien": "{{3, 0, 0}, 0, 0}",
        "l": "{{0, 0, 0}, 0, 1}", "qu": "{{0, 0, 0}, 0, 1}", "bcp": "{{0, 0, 0}, 1, 0}",
        "lol": "{{0, 0, 0}, 2, 0}"}


def copy_data(tmp_path):
    data = tmp_path / "data"
    shutil.copytree(ROOT / "data", data)
    return data


def generator(*args):
    return subprocess.run([sys.executable, str(ROOT / "tools" / "gen_knowledge.py"), *map(str, args)],
                          capture_output=True, text=True)


def test_every_chat_document_is_declared_and_the_build_depends_on_it():
    listed = generator("--chat", "--documents").stdout.split()
    assert listed == [d.name for d in gen.DOCUMENTS if d.part == gen.CHAT]
    on_disk = sorted(f"chat/{p.name}" for p in (ROOT / "data" / "chat").glob("*.json"))
    assert sorted(listed) == on_disk  # a new document is compiled, not silently left out
    assert not set(listed) & set(generator("--documents").stdout.split())


def test_shipped_chat_documents_make_the_same_tables_every_time(tmp_path):
    first, second = tmp_path / "a.cc", tmp_path / "b.cc"
    assert generator("--chat", ROOT / "data", first).returncode == 0
    assert generator("--chat", ROOT / "data", second).returncode == 0
    text = first.read_text(encoding="utf-8")
    assert text == second.read_text(encoding="utf-8")
    head = text.splitlines()
    assert head[0] == ("// GENERATED by tools/gen_knowledge.py from the documents of data/chat/; "
                       "DO NOT EDIT.")
    assert "--chat" in head[1] and "chat/loans.json" in text[:2000]
    assert "const Knowledge& shipped_chat_knowledge()" in text
    assert "kShipped{" not in text  # the reference tables are the other unit's
    assert max(len(line.encode()) for line in text.splitlines()) < 4096


def test_a_changed_chat_document_makes_the_chat_tables_stale(tmp_path):
    data = copy_data(tmp_path)
    tables = tmp_path / "chat.cc"
    assert generator("--chat", data, tables).returncode == 0
    assert generator("--chat", "--check", data, tables).returncode == 0
    msa = data / "chat" / "msa_words.json"
    msa.write_text(msa.read_text("utf-8").replace('"الذي",', "", 1), "utf-8")
    stale = generator("--chat", "--check", data, tables)
    assert stale.returncode == 1 and "rebuild" in stale.stderr


def test_a_broken_chat_document_fails_the_build_and_writes_nothing(tmp_path):
    data = copy_data(tmp_path)
    (data / "chat" / "msa_words.json").write_text(document('"words": ["الذي", 3]'), "utf-8")
    out = tmp_path / "chat.cc"
    run = generator("--chat", data, out)
    assert run.returncode == 1
    assert run.stderr.strip() == ("Failed to parse embedded chat/msa_words.json: invalid type: number, "
                                  "expected a string at line 1 column 65")
    assert not out.exists()
    # The reference tables do not read the chat documents.
    assert generator(data, tmp_path / "reference.cc").returncode == 0
