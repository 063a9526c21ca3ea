"""The knowledge generator (tools/gen_knowledge.py): which documents it refuses, with which placed
message, and what it makes of the documents it accepts."""
import json
import pathlib
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import gen_knowledge as gen  # noqa: E402

LEXICON_PREFIX = "Failed to parse embedded master.json: "


def error_of(name, document):
    if isinstance(document, str):
        document = document.encode()
    with pytest.raises(gen.DocumentError) as refused:
        gen.read_document(name, document)
    return str(refused.value)


def lexicon(document):
    return gen.read_document("master.json", document.encode())


# Columns count code points from 1 and point at the last character read: the closing quote of a
# key, the closing bracket of a reading, the value itself, the first trailing character.
@pytest.mark.parametrize("document, message", [
    ('{"a": [{"lang": "darija", "lang": "fr", "prob": 1, "category": "c"}]}',
     "duplicate field `lang` at line 1 column 32"),
    ('{"a": [{"latin_word": null, "lang": "x", "latin_word": "y"}]}',
     "duplicate field `latin_word` at line 1 column 53"),
    ('{"a": [{"prob": 1, "prob": 2}]}', "duplicate field `prob` at line 1 column 25"),
    ('{"a": [{}]}', "missing field `lang` at line 1 column 9"),
    ('{"a": [{"prob": 1, "category": "c"}]}', "missing field `lang` at line 1 column 35"),
    ('{"a": [{"lang": "x"}]}', "missing field `prob` at line 1 column 20"),
    ('{"a": [{"lang": "x", "latin_word": null, "prob": 1}]}',
     "missing field `category` at line 1 column 51"),
    ('{"a": [["x", null, 1]]}',
     "invalid length 3, expected struct Entry with 4 elements at line 1 column 21"),
    ('{"a": [[]]}', "invalid length 0, expected struct Entry with 4 elements at line 1 column 9"),
    ('{"a": [["x", null, 1, "c", {"k": [1]}]]}',
     "invalid length 5, expected struct Entry with 4 elements at line 1 column 38"),
    ("{} x", "trailing characters at line 1 column 4"),
    ("{}\r\n{}", "trailing characters at line 2 column 1"),
    ("[]", "invalid type: array, expected an object mapping headwords to readings at line 1 column 1"),
    ('{"a": 5 }', 'invalid type: number, expected an array of readings for headword "a" at line 1 column 7'),
    ('{"a": ["x"]}', "invalid type: string, expected struct Entry (an object or an array of 4 values) "
                     "at line 1 column 10"),
    ('{"a": [{"lang": 5, "prob": 1, "category": "c"}]}',
     "invalid type for field `lang`: number, expected a string at line 1 column 17"),
    ('{"a": [["x", null, "50", "c"]]}',
     "invalid type for field `prob`: string, expected a number at line 1 column 23"),
    ('{"a": [{"category": {}}]}',
     "invalid type for field `category`: object, expected a string at line 1 column 21"),
    ('{"a": [["x", true, 1, "c"]]}',
     "invalid type for field `latin_word`: boolean, expected a string or null at line 1 column 17"),
    ('{"a": [{"lang": null}]}', "invalid type for field `lang`: null, expected a string at line 1 column 20"),
    # Columns count code points on the error's own line.
    ('{\r\n  "سلام": [{"lang": "x",\r\n   "lang": 1}]}', "duplicate field `lang` at line 3 column 9"),
    # The first error in document order wins, even when a syntax error follows it: a rule of a key
    # before the key's separator, a number whose end counts the next character before that character
    # is read as a token.
    ('{"a": 5, x', 'invalid type: number, expected an array of readings for headword "a" at line 1 column 7'),
    ('{"a": [{"lang": "x", "lang" x', "duplicate field `lang` at line 1 column 27"),
    ('{"a": 01}', 'invalid type: number, expected an array of readings for headword "a" at line 1 column 8'),
    # A rule that finds something missing where a syntax error cut the document short loses to it.
    ('{"a": [{"lang": "x", "prob": 1', "syntax error while parsing object - unexpected end of input; "
                                      "expected '}' at line 1 column 30"),
    ('{"a": [["x", null, 1, "c" x', "syntax error while parsing array - invalid literal; last read: "
                                    "'\"c\" x'; expected ']' at line 1 column 27"),
])
def test_refused_lexicon_names_the_rule_and_its_position(document, message):
    assert error_of("master.json", document) == LEXICON_PREFIX + message


# Syntax errors say where in the grammar they stand, what was read since the last string or number
# began, and what was expected there.
@pytest.mark.parametrize("document, message", [
    ("", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal "
         "at line 1 column 0"),
    ('{"a": [', "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal "
                "at line 1 column 7"),
    ('{\n"a": [{"lang" "x"}]}', "syntax error while parsing object separator - unexpected string literal; "
                                "expected ':' at line 2 column 17"),
    ('{"a": [{"lang": "x", "prob": 1e999, "category": "c"}]}', "number overflow parsing '1e999' at line 1 column 34"),
    (b'{"\xc3": []}', "syntax error while parsing object key - invalid string: ill-formed UTF-8 byte; "
                      "last read: '\"\ufffd\"'; expected string literal at line 1 column 4"),
    ('{"a": [{"lang": "x\ny"}]}', "syntax error while parsing value - invalid string: control character "
                                  "U+000A (LF) must be escaped to \\u000A or \\n; last read: '\"x<U+000A>' "
                                  "at line 1 column 19"),
    ('{"a": tru}', "syntax error while parsing value - invalid literal; last read: '\"a\": tru}' at line 1 column 10"),
    ('{"a": [-]}', "syntax error while parsing value - invalid number; expected digit after '-'; last read: '-]' "
                   "at line 1 column 9"),
    ('{"\\ud800": []}', "syntax error while parsing object key - invalid string: surrogate U+D800..U+DBFF must be "
                        "followed by U+DC00..U+DFFF; last read: '\"\\ud800\"'; expected string literal at line 1 column 9"),
    ('{"a": [],}', "syntax error while parsing object key - unexpected '}'; expected string literal at line 1 column 10"),
    (b"\xef\xbb{}", "syntax error while parsing value - invalid BOM; must be 0xEF 0xBB 0xBF if given; "
                    "last read: '\ufffd{' at line 1 column 2"),
])
def test_syntax_errors_are_described_and_placed(document, message):
    assert error_of("master.json", document) == LEXICON_PREFIX + message


def test_object_and_array_forms_read_the_same():
    read = lexicon("""{
      "obj": [{"lang": "fr", "latin_word": "car", "prob": 100, "category": "transport"}],
      "arr": [["fr", "car", 100.0, "transport"]],
      "mixed": [{"category": "c", "prob": 33.33, "lang": "darija"}, ["es", null, 5e1, "d"]]
    }""")
    as_tuples = {h: [(e.lang, e.latin_word, e.prob, e.category) for e in r] for h, r in read.items()}
    assert as_tuples == {
        "obj": [("fr", "car", 100.0, "transport")],
        "arr": [("fr", "car", 100.0, "transport")],
        "mixed": [("darija", None, 33.33, "c"), ("es", None, 50.0, "d")],
    }


def test_unknown_members_are_skipped_whatever_their_value():
    # A nested "lang" inside a skipped value is no duplicate.
    read = lexicon('{"a": [{"note": {"lang": ["x", {"lang": 1}]}, "lang": "x", "Lang": 2, "prob": -1,'
                   ' "extra": [[[]]], "category": "c", "latin_word": null, "more": null}]}')
    assert [(e.lang, e.latin_word, e.prob, e.category) for e in read["a"]] == [("x", None, -1.0, "c")]


def test_repeated_headword_replaces_the_earlier_one_and_empty_readings_stay():
    read = lexicon('{"a": [["x", null, 1, "first"], ["y", null, 2, "first"]], "b": [], '
                   '"a": [["z", null, 3, "second"]]}')
    assert {h: [e.lang for e in r] for h, r in read.items()} == {"a": ["z"], "b": []}


def test_white_space_bom_and_exact_keys():
    read = gen.read_document("master.json", "\ufeff\r\n\t{ \"بعد ما\" :\t[ ] ,\r\n\"x \":[]}\r\n\t ".encode())
    assert list(read) == ["بعد ما", "x "]
    assert lexicon("{}") == {}


@pytest.mark.parametrize("document", [
    "", " \r\n", '{"3la": "على", "wach": ', '{"3la": "على"} x', '{"3la": "على"}{"wach": "واش"}',
    '{"3la": "على",}', '["3la", "على"]', '"3la"', b'{"3la": "\xc3\x28"}',
])
def test_broken_arabizi_document_is_a_build_error(document):
    message = error_of("arabizi.json", document)
    assert message.startswith("Failed to parse embedded arabizi.json: ")
    assert " at line " in message


def test_arabizi_document_keeps_strings_and_the_last_value_of_a_word():
    read = gen.read_document("arabizi.json", '{"a": "ا", "n": 3, "o": {"x": "y"}, "l": ["ل"], "z": null, '
                                             '"b": true, "w": "و", "wach": "x", "wach": "واش", '
                                             '"d": "x", "d": 1}\r\n \t'.encode())
    assert read == {"a": "ا", "w": "و", "wach": "واش"}


@pytest.mark.parametrize("name", ["person_names.json", "place_names.json"])
@pytest.mark.parametrize("document, message", [
    ("", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal "
         "at line 1 column 0"),
    ('{"names": ["فاس"]}', "invalid type: object, expected an array of strings at line 1 column 1"),
    ('["فاس", 3]', "invalid type: number, expected a string at line 1 column 9"),
    ('"فاس"', "invalid type: string, expected an array of strings at line 1 column 5"),
    ('["فاس"', "syntax error while parsing array - unexpected end of input; expected ']' at line 1 column 6"),
    # Syntax errors come first in the documents that were read whole.
    ('[1, x]', "syntax error while parsing value - invalid literal; last read: '1, x' at line 1 column 5"),
])
def test_bad_name_document_is_a_build_error(name, document, message):
    assert error_of(name, document) == f"Failed to parse embedded {name}: {message}"


@pytest.mark.parametrize("document, message", [
    ('["مسلم"]', "invalid type: array, expected an object with the keys nationalities, languages and "
                "religions at line 1 column 1"),
    ('{"nationalities": ["المغربي"], "languages": ["العربية"]}', "missing field `religions` at line 1 column 56"),
    ('{"nationalities": [], "languages": [], "religions": "مسلم"}',
     "invalid type: string, expected an array of strings at line 1 column 58"),
    ('{"nationalities": [1], "languages": [], "religions": []}',
     "invalid type: number, expected a string at line 1 column 20"),
])
def test_bad_nationality_document_is_a_build_error(document, message):
    assert error_of("nationalities.json", document) == f"Failed to parse embedded nationalities.json: {message}"


def test_nationality_document_ignores_other_keys_and_keeps_the_last_value():
    read = gen.read_document("nationalities.json", '{"nationalities": 1, "nationalities": ["المغربي"], '
                             '"languages": [], "religions": ["مسلم"], "x": {"y": [1]}}'.encode())
    assert read == {"nationalities": ["المغربي"], "languages": [], "religions": ["مسلم"]}


@pytest.mark.parametrize("document, message", [
    ('[]', "invalid type: array, expected an object with the member `lists` at line 1 column 1"),
    ('{"about": "x"}', "missing field `lists` at line 1 column 14"),
    ('{"lists": ["A"]}', "invalid type: array, expected an object mapping list names to arrays of strings "
                         "at line 1 column 11"),
    # The names become C++ names.
    ('{"lists": {"A": [], "b": []}}', 'invalid list name "b", expected UPPER_CASE letters, digits and '
                                      "underscores at line 1 column 23"),
    ('{"lists": {"A": [], "A": ["x"]}}', "duplicate field `A` at line 1 column 23"),
    ('{"lists": {"A": ["x", 1]}}', "invalid type: number, expected a string at line 1 column 23"),
])
def test_bad_word_lists_are_a_build_error(document, message):
    assert error_of("semantic_words.json", document) == f"Failed to parse embedded semantic_words.json: {message}"


def test_semantic_lists_keep_their_order_and_each_word_names_its_lists():
    lists = gen.read_document("semantic_words.json", '{"lists": {"B_WORDS": ["x", "y x"], "A_WORDS": ["x"], '
                              '"C_WORDS": []}, "lists2": 1}'.encode())
    assert list(lists) == ["B_WORDS", "A_WORDS", "C_WORDS"]
    out = gen.Output()
    gen.emit_semantic_words(lists, out)
    text = "\n".join(out.lines)
    # The bit of a list is its place in the document, under the name knowledge.h gives it.
    assert "static_assert(kBWords == 1u << 0);" in text and "static_assert(kAWords == 1u << 1);" in text
    values = text[text.index("kSemanticWordValues[] = {"):].split("};")[0].splitlines()[1:]
    assert [v.strip() for v in values] == ["kBWords | kAWords,", "kBWords,"]


def trigger_document(**lists):
    return json.dumps({"lists": {name: lists.get(name, []) for name in gen.TRIGGER_LISTS}}, ensure_ascii=False)


def test_trigger_lists_are_the_known_ones():
    unknown = error_of("trigger_words.json", '{"lists": {"TITLE_WORDS": [], "TITLES": []}}')
    assert unknown.startswith("Failed to parse embedded trigger_words.json: unknown field `TITLES`, expected one "
                              "of `BOUNDARY_WORDS`, `CONJUNCTIONS`, ")
    assert unknown.endswith(" at line 1 column 38")
    assert error_of("trigger_words.json", '{"lists": {"TITLE_WORDS": []}}') == (
        "Failed to parse embedded trigger_words.json: missing field `BOUNDARY_WORDS` at line 1 column 29")


def test_trigger_table_holds_every_form_a_list_matches():
    lists = gen.read_document("trigger_words.json", trigger_document(
        TITLE_WORDS=["الشيخ"], BUILDING_WORDS=["باب"], BOUNDARY_WORDS=["في"], FACILITY_PREPOSITIONS=["في"],
        QUALIFIER_WORDS=["الوطني"]).encode())
    out = gen.Output()
    gen.emit_trigger_words(lists, out)
    text = "\n".join(out.lines)
    keys = text[text.index("kTriggerWordKeys[] = {"):].split("};")[0].splitlines()[1:]
    values = text[text.index("kTriggerWordValues[] = {"):].split("};")[0].splitlines()[1:]
    table = {k.strip()[1:-4]: set(v.strip(" ,").split(" | ")) for k, v in zip(keys, values)}
    assert table == {
        # "ال" or "و" added, the article dropped; only the entry itself is exact.
        "الشيخ": {"kTitleTolerant", "kTitleExact"}, "الالشيخ": {"kTitleTolerant"}, "والشيخ": {"kTitleTolerant"},
        "شيخ": {"kTitleTolerant"},
        "باب": {"kBuildingTolerant"}, "الباب": {"kBuildingTolerant"}, "وباب": {"kBuildingTolerant"},
        "في": {"kBoundaryWord", "kFacilityPreposition"},
        "الوطني": {"kQualifier", "kQualifierForm"}, "الالوطني": {"kQualifierForm"}, "وطني": {"kQualifierForm"},
    }


def test_gazetteer_index_holds_the_derived_forms():
    out = gen.Output()
    gen.add_persons(["محمد", "محمد", "الطيب"], out)
    gen.add_places(["فاس", "المغرب", "الدار البيضاء", "فاس"], out)
    gen.add_terms({"nationalities": ["المغربي"], "languages": ["العربية", "محمد"], "religions": ["مسلم"]}, out)
    g = out.gazetteers
    assert g.bits == {
        "محمد": gen.PERSON | gen.LANGUAGE, "الطيب": gen.PERSON,  # no article form for names of persons
        "فاس": gen.PLACE, "المغرب": gen.PLACE, "مغرب": gen.PLACE_AFTER_ARTICLE,
        "الدار البيضاء": gen.PLACE, "دار البيضاء": gen.PLACE_AFTER_ARTICLE, "الدار": gen.PLACE_HEAD,
        "المغربي": gen.NATIONALITY, "العربية": gen.LANGUAGE, "مسلم": gen.RELIGION,
    }
    assert g.counts == {gen.PERSON: 2, gen.PLACE: 3, gen.NATIONALITY: 1, gen.LANGUAGE: 2, gen.RELIGION: 1}
    assert g.longest_place_bytes == len("الدار البيضاء".encode())


def copy_data(tmp_path):
    data = tmp_path / "data"
    shutil.copytree(ROOT / "data", data)
    return data


def run_generator(data, out):
    return subprocess.run([sys.executable, str(ROOT / "tools" / "gen_knowledge.py"), str(data), str(out)],
                          capture_output=True, text=True)


def test_shipped_documents_generate_the_same_tables_every_time(tmp_path):
    first, second = tmp_path / "a.cc", tmp_path / "b.cc"
    assert run_generator(ROOT / "data", first).returncode == 0
    assert run_generator(ROOT / "data", second).returncode == 0
    text = first.read_text(encoding="utf-8")
    assert text == second.read_text(encoding="utf-8")
    assert text.startswith("// GENERATED by tools/gen_knowledge.py from ")
    assert "DO NOT EDIT" in text.splitlines()[0]
    # No literal comes near the 64 KB that MSVC allows for one.
    assert max(len(line.encode()) for line in text.splitlines()) < 4096


def test_the_build_depends_on_every_document_and_checks_the_tables(tmp_path):
    listed = subprocess.run([sys.executable, str(ROOT / "tools" / "gen_knowledge.py"), "--documents"],
                            capture_output=True, text=True, check=True).stdout.split()
    assert listed == [d.name for d in gen.DOCUMENTS if d.part == gen.REFERENCE]
    assert all((ROOT / "data" / name).is_file() for name in listed)
    data = copy_data(tmp_path)
    tables = tmp_path / "tables.cc"
    assert run_generator(data, tables).returncode == 0
    check = [sys.executable, str(ROOT / "tools" / "gen_knowledge.py"), "--check", str(data), str(tables)]
    assert subprocess.run(check).returncode == 0
    (data / "person_names.json").write_text('["سلمى"]', encoding="utf-8")
    stale = subprocess.run(check, capture_output=True, text=True)
    assert stale.returncode == 1 and "rebuild" in stale.stderr


def test_broken_document_fails_the_build_and_writes_nothing(tmp_path):
    data = copy_data(tmp_path)
    (data / "place_names.json").write_text('["فاس", 3]', encoding="utf-8")
    out = tmp_path / "tables.cc"
    run = run_generator(data, out)
    assert run.returncode == 1
    assert run.stderr.strip() == ("Failed to parse embedded place_names.json: invalid type: number, "
                                  "expected a string at line 1 column 9")
    assert not out.exists()


def test_missing_document_fails_the_build(tmp_path):
    data = copy_data(tmp_path)
    (data / "master.json").unlink()
    run = run_generator(data, tmp_path / "tables.cc")
    assert run.returncode == 1
    assert run.stderr.startswith("Failed to load embedded master.json: ")


# Keys no chat text holds, to see that the emitted literals carry every byte and that the build's
# layout is where the C++ probe looks: compiled with the library's own header and read back.
ODD_KEYS = ['"', "\\", "a\nb", "\x00", "x\x00y", "??=", "\x7f", "😂", "tab\there", "\\u0041", "",
            "eight by", "sixteen bytes ab", "seventeen bytes a", "الدار البيضاء"]

PROBE = r"""
#include <cstdio>
#include "common/knowledge.h"
int main(int argc, char** argv) {
  const lisanet::Knowledge& k = lisanet::shipped_knowledge();
  for (int i = 1; i < argc; ++i) {
    std::string_view key(argv[i]);
    std::string bytes;
    for (std::size_t j = 0; j + 1 < key.size(); j += 2) {
      bytes += static_cast<char>(std::stoi(std::string(key.substr(j, 2)), nullptr, 16));
    }
    const std::string_view* spelling = k.arabizi.find(bytes);
    std::printf("%s\n", spelling ? std::string(*spelling).c_str() : "-");
  }
  return 0;
}
"""


@pytest.mark.skipif(shutil.which("c++") is None, reason="needs a C++ compiler")
def test_odd_keys_survive_the_trip_into_cpp(tmp_path):
    data = copy_data(tmp_path)
    words = {key: f"v{i}" for i, key in enumerate(ODD_KEYS)}
    (data / "arabizi.json").write_text(json.dumps(words), encoding="utf-8")
    tables = tmp_path / "tables.cc"
    assert run_generator(data, tables).returncode == 0
    probe = tmp_path / "probe.cc"
    probe.write_text("#include <string>\n" + PROBE, encoding="utf-8")
    exe = tmp_path / "probe"
    subprocess.run(["c++", "-std=c++20", "-I", str(ROOT / "src"), str(tables), str(probe), "-o", str(exe)],
                   check=True)
    asked = ODD_KEYS + ["x", "a\n", "\x00\x00"]
    run = subprocess.run([str(exe)] + [k.encode().hex() or "" for k in asked], capture_output=True, text=True,
                         check=True)
    assert run.stdout.splitlines() == [words.get(k, "-") for k in asked]
